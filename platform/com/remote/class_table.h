// The class objects this process registered with CoRegisterClassObject.
#pragma once

#include <string>

#include "platform/com/remote/apartment_calls.h"

namespace tamsel::remote {

// The class object registered for clsid in `clsctx`, with a reference, and its apartment.
// CO_E_SERVER_STOPPING when the process's class objects are suspended, REGDB_E_CLASSNOTREG when
// there is none.
HRESULT FindClassObject(REFCLSID clsid, DWORD clsctx, IUnknown** object, ApartmentId* apartment);

// True when obj is a class object this process published and its class objects are suspended:
// new instances are refused with CO_E_SERVER_STOPPING.
bool IsSuspendedClassObject(IUnknown* identity);

// The name of the socket a local server publishes a class at.
std::string ClassSocketName(REFCLSID clsid);

}  // namespace tamsel::remote
