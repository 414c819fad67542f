// The class objects and registration of the store libraries. Each library keeps its own answers
// (the status of a failed creation, its class's description and ProgID, its report texts) and
// passes them in:
//
//   TAMSEL_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
//     return GetStoreClassObject<StoreClassFactory<Handler, E_NOINTERFACE>>(CLSID_Handler, clsid,
//                                                                         riid, ppv);
//   }
//   TAMSEL_EXPORT HRESULT DllRegisterServer() { return RegisterStoreClass(kHandlerClass); }
//   TAMSEL_EXPORT HRESULT DllUnregisterServer() { return UnregisterStoreClass(CLSID_Handler); }
#pragma once

#include <source_location>

#include "Common/COM/ClassRegistration.h"
#include "Common/COM/NewClassObject.h"
#include "Common/DebugReports.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/module/module_lock.h"
#include "store/StoreModule.h"

// The class object of a class T made from its controlling unknown (NULL when not aggregated).
// Made aggregated, the object must be asked for IUnknown (else E_INVALIDARG); an exception while
// making it gives kMakeFailure. *ppv is NULL on failure. The factory keeps the module loaded.
template <class T, HRESULT kMakeFailure = E_UNEXPECTED>
class StoreClassFactory final : public ComObject<IClassFactory> {
 public:
  // A new factory, QueryInterface'd for riid (NewClassObject).
  static HRESULT GetClassObject(REFIID riid, void** ppv) {
    return NewClassObject<StoreClassFactory>(riid, ppv);
  }

  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (outer && riid != IID_IUnknown) return E_INVALIDARG;
    try {
      IUnknown* object = (new T(outer))->NonDelegatingUnknown();
      object->AddRef();
      HRESULT hr = object->QueryInterface(riid, ppv);
      object->Release();
      return hr;
    } catch (...) {
      *ppv = nullptr;
      return kMakeFailure;
    }
  }

  HRESULT LockServer(BOOL lock) override { return ModuleLockServer(lock); }
};

// DllGetClassObject of a library that serves one class: E_INVALIDARG for a NULL ppv; starts the
// library's module; CLASS_E_CLASSNOTAVAILABLE for any class but `served`; otherwise a new Factory
// queried for riid (NewClassObject). *ppv is NULL on failure.
template <class Factory>
HRESULT GetStoreClassObject(REFCLSID served, REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  StartStoreModule();
  if (clsid != served) return CLASS_E_CLASSNOTAVAILABLE;
  return NewClassObject<Factory>(riid, ppv);
}

// What a library registers for its one class.
struct StoreClass {
  CLSID clsid;
  const char* description;  // the class key's default value
  const char* progId;       // the default value of the class key's "ProgID" subkey; NULL: none
  const char* undescribedReport;  // reported when registering throws something not a CException
  bool handler = false;           // marked as a handler class that categories may name
};

// DllRegisterServer of a library that serves one class: starts the library's module, writes the
// class key with its description (and ProgID subkey) and InprocServer32 with this library's path,
// apartment-threaded, and for a handler class its mark (Common/COM/HandlerClasses.h). S_OK;
// E_UNEXPECTED when that throws, after a report made at the caller's site (the exception's text, or
// undescribedReport).
inline HRESULT RegisterStoreClass(const StoreClass& c,
                                  std::source_location site = std::source_location::current()) {
  StartStoreModule();
  try {
    ClassRegistration registration(c.clsid, KEY_ALL_ACCESS);
    registration.ClassKey().SetString(nullptr, c.description);
    if (c.progId) {
      RegistryKey progId;
      progId.Create(registration.ClassKey(), "ProgID", KEY_ALL_ACCESS);
      progId.SetString(nullptr, c.progId);
    }
    registration.RegisterServer(ClassRegistration::kInprocServer, ClassRegistration::kApartment);
    if (c.handler) registration.RegisterHandlerClass();
    return S_OK;
  } catch (const CException& e) {
    ReportSite reportSite{site.file_name(), static_cast<LONG>(site.line()), kReportFailure,
                          kCategoryCExceptionCaught};
    DebugReports::ReportException(&reportSite, e);
  } catch (...) {
    ReportSite reportSite{site.file_name(), static_cast<LONG>(site.line()), kReportFailure,
                          kCategoryCaught};
    DebugReports::Report(&reportSite, "%s", c.undescribedReport);
  }
  return E_UNEXPECTED;
}

// DllUnregisterServer of a library's class: removes the class key with everything below it.
// S_OK; E_FAIL when that throws.
inline HRESULT UnregisterStoreClass(REFCLSID clsid) {
  try {
    ClassRegistration(clsid, KEY_ALL_ACCESS).Unregister();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
