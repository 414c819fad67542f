// The in-process server libraries the process has loaded for activation: each is loaded once,
// kept while it may hold objects, and unloaded when its DllCanUnloadNow answers S_OK.
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

// Loads the library at `path` (once per process) and asks its DllGetClassObject for the class
// object. CO_E_DLLNOTFOUND when there is no such file, CO_E_ERRORINDLL when it cannot be loaded
// or does not export DllGetClassObject; else the library's own answer. *ppv is NULL on failure.
HRESULT GetInprocClassObject(const std::string& path, REFCLSID clsid, REFIID riid, void** ppv);

// Unloads every library whose DllCanUnloadNow answers S_OK (a library without it stays).
void FreeUnusedInprocLibraries();
