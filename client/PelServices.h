// Creation of in-process components with a report on failure, as the server and the store
// components use it.
#pragma once

#include "Common/COM/Interface.h"
#include "platform/com/com.h"
#include "store/interfaces/TypedHandlers.h"

namespace PelServices {

// CoCreateInstance(clsid, no outer object, CLSCTX_INPROC_SERVER, iid). A failure is reported
// ("PelServices::CoCreateA: failed to CoCreate CLSID %s.") and gives NULL; otherwise the interface,
// one reference for the caller.
void* CoCreateA(REFCLSID clsid, REFIID iid);

template <class I>
I* CoCreateA(REFCLSID clsid) {
  return static_cast<I*>(CoCreateA(clsid, IID_OF(I)));
}

// A new GuidHandler, unbound. Empty (status 0x80009900) when it could not be created.
Interface<IGuidHandler> CreateGuidHandler();

}  // namespace PelServices
