/*
 * Wraps the dynamic loader and finds the path or handle of a module from a handle or an address. A
 * null handle stands for the running program throughout, and its path is read from /proc/self/exe.
 * Load and symbol lookup failures leave their text in a per-thread string.
 */
#include "platform/base/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {
// A later success does not clear this, so it is meaningful only right after a failed call on the
// same thread.
thread_local std::string lastError;
}

HMODULE LoadLibrary(const char* path) {
  if (!path) return nullptr;
  void* h = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!h) {
    const char* e = dlerror();
    lastError = e ? e : "unknown error";
  }
  return h;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  // Discards any older loader error, so that the text read after a failed lookup belongs to this
  // dlsym call.
  dlerror();
  void* p = dlsym(module, name);
  if (!p) {
    const char* e = dlerror();
    lastError = e ? e : "symbol not found";
  }
  return p;
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0 ? TRUE : FALSE; }

std::string LastModuleError() { return lastError; }

std::string ModuleFileName(HMODULE module) {
  if (!module) {
    char buf[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
  }
  link_map* map = nullptr;
  if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  if (map->l_name[0] == '\0') return ModuleFileName(nullptr);  // the program's own handle
  return map->l_name;
}

DWORD GetModuleFileName(HMODULE module, LPSTR out, DWORD size) {
  if (!out || size == 0) return 0;
  std::string path = ModuleFileName(module);
  if (path.empty()) {
    out[0] = '\0';
    return 0;
  }
  // One byte is kept for the terminator: a path of 10 characters with size 5 copies 4 and returns
  // 4.
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(out, path.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

std::string ModulePathOfAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return {};
  std::string path = info.dli_fname;
  // The program itself may be reported by the name it was started with.
  if (path.find('/') == std::string::npos || path == ModuleFileName(nullptr)) return ModuleFileName(nullptr);
  char resolved[PATH_MAX];
  if (realpath(path.c_str(), resolved)) return resolved;
  return path;
}

HMODULE ModuleHandleOfAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info) || !info.dli_fname) return nullptr;
  if (ModulePathOfAddress(address) == ModuleFileName(nullptr)) return nullptr;
  // The lookup takes no lasting reference: the library is loaded, since the address is in it.
  void* handle = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle;
}
