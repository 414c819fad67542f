// IServiceProvider: how an object finds a service of its container by the service's id, whatever
// object of the container offers it (a band asks its site for the web browser that hosts it).
#pragma once

#include "platform/com/unknown.h"

struct IServiceProvider : IUnknown {
  // The service's interface riid into *ppv (NULL on failure): E_NOINTERFACE when the provider
  // offers no such service or the service no such interface; E_POINTER for a NULL ppv.
  virtual HRESULT QueryService(REFGUID service, REFIID riid, void** ppv) = 0;
};
TAMSEL_INTERFACE(IServiceProvider, "{6D5140C1-7436-11CE-8034-00AA006009FA}")
