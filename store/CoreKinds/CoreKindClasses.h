// The COM classes this library serves, with what their registration writes. A handler class
// slots in with one row of the table in CoreKindClasses.cpp; DllGetClassObject, DllRegisterServer
// and DllUnregisterServer follow the table.
#pragma once

#include <span>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"

struct CoreKindClass {
  CLSID clsid;
  const char* progId;       // version-independent; the versioned ProgID adds ".1"
  const char* description;  // default value of the class and ProgID keys
  GUID typeLib;             // the class key's TypeLib value
  // The class object (ClassFactory of the class), QueryInterface'd for riid.
  HRESULT (*getClassObject)(REFIID riid, void** ppv);
};

std::span<const CoreKindClass> CoreKindClasses();
// The row of clsid; NULL when the library does not serve it.
const CoreKindClass* FindCoreKindClass(REFCLSID clsid);

// Writes the class's registration under HKEY_CLASSES_ROOT (the class key is replaced whole):
//   <progId>.1            (default) description, CLSID
//   <progId>              (default) description, CLSID, CurVer = <progId>.1
//   CLSID\{clsid}         (default) description, ProgID, VersionIndependentProgID,
//                         InprocServer32 = this library, ThreadingModel "Apartment", TypeLib,
//                         the handler-class mark (Common/COM/HandlerClasses.h)
// S_OK, or SELFREG_E_CLASS when a key or value cannot be written.
HRESULT RegisterCoreKindClass(const CoreKindClass& c);
// Removes the class key and the ProgID keys that still name the class. S_OK or SELFREG_E_CLASS.
HRESULT UnregisterCoreKindClass(const CoreKindClass& c);
