// Activation by class id from HKEY_CLASSES_ROOT\CLSID\{clsid}: the in-process server first, then
// the in-process handler, then the local server, as far as the class context allows. A class the
// registry does not name is looked for among the classes running programs publish.
#include "platform/com/apartment.h"
#include "platform/com/class_keys.h"
#include "platform/com/com.h"
#include "platform/com/inproc_libraries.h"
#include "platform/com/local_server.h"
#include "platform/com/remote/builtin_classes.h"
#include "platform/com/remoting.h"

HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void*, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (CurrentApartmentKind() == ApartmentKind::None) return CO_E_NOTINITIALIZED;
  if (!(clsctx & (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)))
    return E_INVALIDARG;

  // The runtime's own classes, then class objects this process registered, then the registry.
  HRESULT hr = tamsel::remote::GetBuiltinClassObject(clsid, riid, ppv);
  if (hr != REGDB_E_CLASSNOTREG) return hr;
  hr = tamsel::remote::GetRegisteredClassObject(clsid, clsctx, riid, ppv);
  if (hr != REGDB_E_CLASSNOTREG) return hr;

  ClassServers servers;
  hr = ReadClassServers(clsid, &servers);
  // A class that only a running program offers is not in the registry.
  if (hr == REGDB_E_CLASSNOTREG && (clsctx & CLSCTX_LOCAL_SERVER))
    return tamsel::remote::GetRunningServerObject(clsid, riid, ppv);
  if (FAILED(hr)) return hr;
  // In-process objects are used directly by the apartment that creates them, whatever their
  // ThreadingModel; a proxy for an object that belongs in another apartment would be made here.
  if ((clsctx & CLSCTX_INPROC_SERVER) && !servers.inprocServer.empty())
    return GetInprocClassObject(servers.inprocServer, clsid, riid, ppv);
  if ((clsctx & CLSCTX_INPROC_HANDLER) && !servers.inprocHandler.empty())
    return GetInprocClassObject(servers.inprocHandler, clsid, riid, ppv);
  if ((clsctx & CLSCTX_LOCAL_SERVER) && !servers.localServer.empty())
    return GetLocalServerClassObject(clsid, servers, riid, ppv);
  return REGDB_E_CLASSNOTREG;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = CoGetClassObject(clsid, clsctx, nullptr, IID_OF(IClassFactory),
                                reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  hr = factory->CreateInstance(outer, riid, ppv);
  factory->Release();
  if (hr == CO_E_SERVER_STOPPING && (clsctx & CLSCTX_LOCAL_SERVER)) {
    // The local server began to stop between handing out its class object and this request:
    // the next activation finds or starts a server that is not on its way out.
    hr = CoGetClassObject(clsid, clsctx, nullptr, IID_OF(IClassFactory),
                          reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(outer, riid, ppv);
    factory->Release();
  }
  if (FAILED(hr)) *ppv = nullptr;
  return hr;
}

HRESULT CoGetRunningClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (CurrentApartmentKind() == ApartmentKind::None) return CO_E_NOTINITIALIZED;
  return tamsel::remote::GetRunningServerObject(clsid, riid, ppv);
}

void CoFreeUnusedLibraries() { FreeUnusedInprocLibraries(); }
