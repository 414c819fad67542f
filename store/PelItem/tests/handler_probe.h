// A handler class for the item's tests, served by the library pelitem_probe: it answers
// IHandlerProbe and IPelPersist, and (so that a test can tell that the item never asks for them)
// the interfaces of the marshalling machinery. It records how it was made and bound.
#pragma once

#include "platform/base/guid.h"
#include "platform/com/unknown.h"

struct IHandlerProbe : IUnknown {
  // The object this handler is bound to (GUID_NULL while unbound), and 1 when it holds a set.
  virtual HRESULT GetBinding(GUID* objectID, LONG* hasSet) = 0;
  // What the outer object answered when the handler, being made aggregated, asked it for
  // IHandlerProbe; S_FALSE when made alone.
  virtual HRESULT GetSelfQuery(HRESULT* answer) = 0;
  // In this process so far: handlers made aggregated, and IPelPersist::Commit calls.
  virtual HRESULT GetCounts(LONG* aggregated, LONG* commits) = 0;
};
TAMSEL_INTERFACE(IHandlerProbe, "{6C1E0A11-42B7-4B0E-9C55-70B1E2A0F001}")

inline constexpr CLSID CLSID_HandlerProbe = MakeGuid("{6C1E0A12-42B7-4B0E-9C55-70B1E2A0F001}");
inline constexpr IID IID_IMarshalForTests = MakeGuid("{00000003-0000-0000-C000-000000000046}");
