// The component runtime's entry points: initialisation, activation by class id, class factories,
// ProgIDs. Implemented in libtamsel_com (platform/com).
#pragma once

#include "platform/com/unknown.h"

// Class contexts.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER |
                             CLSCTX_REMOTE_SERVER;

// Apartment kinds for CoInitializeEx.
constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) = 0;
  virtual HRESULT LockServer(BOOL lock) = 0;
};
TAMSEL_INTERFACE(IClassFactory, "{00000001-0000-0000-C000-000000000046}")

// Enters the calling thread into an apartment (see apartment.h): S_OK the first time, S_FALSE
// for each further call of the same kind, RPC_E_CHANGED_MODE when the thread is in the other
// kind. CoUninitialize balances one successful call; the last one leaves the apartment.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD coInit);
void CoUninitialize();

// Activation by class id from HKEY_CLASSES_ROOT\CLSID\{clsid}: InprocServer32, then
// InprocHandler32, then LocalServer32, as far as clsctx allows. Each library is loaded once per
// process (with its symbols kept local) and asked through its DllGetClassObject. *ppv is NULL on
// failure: CO_E_NOTINITIALIZED (the thread is in no apartment), REGDB_E_CLASSNOTREG (no class key
// or no usable server), CO_E_DLLNOTFOUND (no such library), CO_E_ERRORINDLL (the library does not
// load or lacks DllGetClassObject), or what the library and its factory answer
// (CLASS_E_CLASSNOTAVAILABLE, CLASS_E_NOAGGREGATION, E_NOINTERFACE ...). serverInfo is ignored.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD clsctx, REFIID riid, void** ppv);
HRESULT CoGetClassObject(REFCLSID clsid, DWORD clsctx, void* serverInfo, REFIID riid, void** ppv);
// Unloads the libraries whose DllCanUnloadNow answers S_OK.
void CoFreeUnusedLibraries();

// ProgIDs (Pellin.<Name>) to class ids and back; the text out-parameter is task-allocated.
// CLSIDFromProgID reads HKEY_CLASSES_ROOT\<progId>\CLSID (CO_E_CLASSSTRING and CLSID_NULL when
// there is none); ProgIDFromCLSID reads HKEY_CLASSES_ROOT\CLSID\{clsid}\ProgID
// (REGDB_E_CLASSNOTREG and NULL when there is none).
HRESULT CLSIDFromProgID(LPCSTR progId, CLSID* clsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPSTR* progId);

// The entry points every in-process component library exports (see module/class_factory.h and
// module/inproc_registration.h for the helpers that implement them).
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

#define TAMSEL_EXPORT extern "C" __attribute__((visibility("default")))
