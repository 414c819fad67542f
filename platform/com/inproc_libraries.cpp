#include "platform/com/inproc_libraries.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/base/module.h"
#include "platform/com/com.h"

namespace {

struct InprocLibrary {
  HMODULE module = nullptr;
  DllGetClassObjectFn getClassObject = nullptr;
  DllCanUnloadNowFn canUnloadNow = nullptr;
  int callsInProgress = 0;  // DllGetClassObject calls running outside the table's lock
};

std::mutex tableMutex;
using LibraryTable = std::map<std::string, InprocLibrary>;
LibraryTable& Table() {
  static auto* table = new LibraryTable;  // kept to the process's end
  return *table;
}

// How each path named a loaded library: resolved once while the library stays loaded, and then
// found with one look-up at every activation.
std::unordered_map<std::string, LibraryTable::iterator>& EntriesOfPaths() {
  static auto* entries =
      new std::unordered_map<std::string, LibraryTable::iterator>;  // kept to the process's end
  return *entries;
}

// One key per file, however the registry spells its path.
std::string CanonicalPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

HRESULT LoadInprocLibrary(const std::string& path, InprocLibrary* out) {
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) {
    // A file that is there but does not load is faulty; a bare name was searched for.
    struct stat st {};
    bool there = path.find('/') != std::string::npos && stat(path.c_str(), &st) == 0;
    return there ? CO_E_ERRORINDLL : CO_E_DLLNOTFOUND;
  }
  out->module = module;
  out->getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  out->canUnloadNow =
      reinterpret_cast<DllCanUnloadNowFn>(GetProcAddress(module, "DllCanUnloadNow"));
  if (!out->getClassObject) {
    FreeLibrary(module);
    return CO_E_ERRORINDLL;
  }
  return S_OK;
}

}  // namespace

HRESULT GetInprocClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** ppv) {
  *ppv = nullptr;
  // The entry stays in the table while a call is in progress.
  std::optional<LibraryTable::iterator> entry;
  {
    std::lock_guard<std::mutex> lock(tableMutex);
    auto known = EntriesOfPaths().find(path);
    if (known != EntriesOfPaths().end()) {
      entry = known->second;
      ++(*entry)->second.callsInProgress;
    }
  }
  if (!entry) {
    const std::string key = CanonicalPath(path);
    {
      std::lock_guard<std::mutex> lock(tableMutex);
      auto it = Table().find(key);
      if (it != Table().end()) {
        entry = it;
        ++it->second.callsInProgress;
      }
    }
    if (!entry) {
      // Loaded outside the lock: a library's initialisers may use the runtime themselves.
      InprocLibrary loaded;
      HRESULT hr = LoadInprocLibrary(key, &loaded);
      if (FAILED(hr)) return hr;
      std::lock_guard<std::mutex> lock(tableMutex);
      auto [it, added] = Table().try_emplace(key, loaded);
      if (!added) FreeLibrary(loaded.module);  // another thread was first; drop our reference
      entry = it;
      ++it->second.callsInProgress;
    }
  }
  HRESULT hr = (*entry)->second.getClassObject(clsid, riid, ppv);
  if (FAILED(hr)) *ppv = nullptr;
  std::lock_guard<std::mutex> lock(tableMutex);
  --(*entry)->second.callsInProgress;
  EntriesOfPaths().emplace(path, *entry);
  return hr;
}

void FreeUnusedInprocLibraries() {
  std::vector<HMODULE> unload;
  {
    std::lock_guard<std::mutex> lock(tableMutex);
    for (auto it = Table().begin(); it != Table().end();) {
      InprocLibrary& lib = it->second;
      if (lib.callsInProgress == 0 && lib.canUnloadNow && lib.canUnloadNow() == S_OK) {
        unload.push_back(lib.module);
        std::erase_if(EntriesOfPaths(), [&](const auto& known) { return known.second == it; });
        it = Table().erase(it);
      } else {
        ++it;
      }
    }
  }
  // A library activated again meanwhile was loaded anew and holds its own reference.
  for (HMODULE module : unload) FreeLibrary(module);
}
