// The module object of a store component library: a KivModule started by the library's first
// entry-point call and ended when the library is unloaded, so the start and end of every store
// library are logged as for every module.
#pragma once

#include <dlfcn.h>

#include "Common/KivModule.h"

inline void StartStoreModule() {
  struct LibraryModule : KivModule {
    LibraryModule() {
      // The library's own handle; the lookup leaves its reference count as it was.
      Dl_info info{};
      if (dladdr(reinterpret_cast<void*>(&StartStoreModule), &info) && info.dli_fname) {
        m_hInstance = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (m_hInstance) dlclose(m_hInstance);
      }
      InitInstance();
    }
    ~LibraryModule() override { ExitInstance(); }
  };
  static LibraryModule module;
}
