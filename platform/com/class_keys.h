// What the registry says about a class: HKEY_CLASSES_ROOT\CLSID\{clsid} and the servers below it.
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// The ThreadingModel value of an in-process server or handler: which apartments its objects may
// live in. No value means the process's main single-threaded apartment only.
enum class ThreadingModel { Unspecified, Apartment, Free, Both, Neutral };

struct ClassServers {
  std::string inprocServer;  // InprocServer32 default value: the library's path
  ThreadingModel inprocServerModel = ThreadingModel::Unspecified;
  std::string inprocHandler;  // InprocHandler32 default value
  ThreadingModel inprocHandlerModel = ThreadingModel::Unspecified;
  std::string localServer;  // LocalServer32 default value: the program's command line
};

// Fills `out` from the class key; REGDB_E_CLASSNOTREG when there is no class key. Servers that
// are not registered (or registered with an empty value) are left empty. What was read is kept
// until the registry changes (RegistryChangeCount): activation does not read the registry again
// for a class while nothing changed.
HRESULT ReadClassServers(REFCLSID clsid, ClassServers* out);

ThreadingModel ParseThreadingModel(const std::string& text);
