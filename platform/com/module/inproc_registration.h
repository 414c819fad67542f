// Registration of the in-process classes of the module that compiles this in, for its
// DllRegisterServer and DllUnregisterServer:
//
//   HKEY_CLASSES_ROOT\CLSID\{clsid}                  (default) = description
//       InprocServer32                               (default) = this module's full path
//                                                    ThreadingModel = threadingModel
//       ProgID                                       (default) = progId
//   HKEY_CLASSES_ROOT\<progId>                       (default) = description
//       CLSID                                        (default) = {clsid}
//
// The ProgID keys are written only when progId is given. Writes through HKEY_CLASSES_ROOT land
// in the user's classes, so registering needs no privileges.
#pragma once

#include <string>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

struct InprocClass {
  CLSID clsid;
  const char* description;
  const char* threadingModel;  // "Apartment", "Free" or "Both"; NULL writes no value
  const char* progId;          // NULL: no ProgID
};

// S_OK, or SELFREG_E_CLASS when a key or value cannot be written.
HRESULT RegisterInprocClass(const InprocClass& c);
// Removes the class key with everything below it, and the ProgID key when it still names this
// class. S_OK also when nothing was registered; SELFREG_E_CLASS when a key cannot be removed.
HRESULT UnregisterInprocClass(const InprocClass& c);

// The full path of the module (component library or program) that compiles this in.
std::string ThisModulePath();
