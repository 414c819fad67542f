// The identity of a host, the only thing a hosted control learns about it.
#pragma once

#include "platform/com/unknown.h"
#include "store/interfaces/GuidCollections.h"

struct IHostIdentity : IUnknown {
  // The identity's 32-bit value (0 unless the host sets it); E_INVALIDARG for NULL.
  virtual HRESULT GetValue(DWORD* out) = 0;
  // The id of the object the hosted action is about; E_INVALIDARG for NULL.
  virtual HRESULT GetObjectID(GUID* out) = 0;
  // Always sets NULL and answers S_FALSE.
  virtual HRESULT QueryExtension(IUnknown** out) = 0;
  // The identity's list of context GUIDs (made on first use); the caller receives a reference.
  virtual HRESULT GetContextList(IGuidList** out) = 0;
};
TAMSEL_INTERFACE(IHostIdentity, "{893C8C20-5234-11D3-BD4B-00C0F01CA6A0}")
