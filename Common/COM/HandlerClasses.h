// Handler classes: the COM classes that categories and stored objects may aggregate as handlers.
// A category's stored handler list can name any class id (a handler may be installed before its
// component registers), so only a class whose own registration marks it as a handler class is
// ever created from one. The mark is the
// component category CATID_PellinHandlers under the class key:
//
//   HKEY_CLASSES_ROOT\CLSID\{clsid}\Implemented Categories\{7DCE52E7-50EE-4A49-911A-4E63637954F8}
//
// A handler class writes it in its DllRegisterServer (ClassRegistration::RegisterHandlerClass,
// or the `handler` field of a StoreClass); unregistration removes it with the class key.
#pragma once

#include "Common/RegistryKey.h"
#include "platform/base/guid.h"

inline constexpr GUID CATID_PellinHandlers = MakeGuid("{7DCE52E7-50EE-4A49-911A-4E63637954F8}");

// Marks the class whose key is open (with KEY_CREATE_SUB_KEY access) as a handler class.
// Throws RegKeyError.
void MarkHandlerClass(RegistryKey& classKey);
// Marks the class as a handler class, creating its class key when missing. Throws RegKeyError.
void MarkHandlerClass(REFCLSID clsid);

// Whether the class's registration marks it as a handler class; false for GUID_NULL and on any
// failure to read the registry.
bool IsHandlerClass(REFCLSID clsid);

// Whether a new instance of the handler class, made on its own in `context`, answers iid: S_OK, or
// E_NOINTERFACE, or the failure that making one gave. Searches ask this of every class a
// category names, for every interface: the two answers are kept while the registry stays the
// same, and a class that failed otherwise is made again at the next question.
HRESULT HandlerClassAnswers(REFCLSID clsid, DWORD context, REFIID iid);
