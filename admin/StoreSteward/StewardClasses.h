// The classes of the StoreSteward library beside SimpleStoreSteward (client/StoreSteward.h):
// LocalDBHub, which hands out stewards by database id, and two placeholders. All are in-process
// and apartment-threaded.
#pragma once

#include "client/StoreSteward.h"
#include "platform/base/guid.h"
#include "platform/com/unknown.h"

inline constexpr CLSID CLSID_LocalDBHub = MakeGuid("{80907761-11F8-11D4-9EF4-00C0F01C8614}");
inline constexpr CLSID CLSID_SimpleDBInfo = MakeGuid("{E1D7B342-1378-11D4-9EF4-00C0F01C8614}");
inline constexpr CLSID CLSID_LocalDBEnum = MakeGuid("{E1D7B341-1378-11D4-9EF4-00C0F01C8614}");

struct ILocalDBHub : IUnknown {
  virtual HRESULT Reserved1(GUID unused, IUnknown** out) = 0;  // E_NOTIMPL
  // A new steward of the database with that id (name, description and path empty).
  virtual HRESULT GetSteward(GUID databaseId, IStoreSteward** out) = 0;
  virtual HRESULT Reserved3(GUID unused) = 0;       // E_NOTIMPL
  virtual HRESULT Reserved4(IUnknown* unused) = 0;  // E_NOTIMPL
};
TAMSEL_INTERFACE(ILocalDBHub, "{80907764-11F8-11D4-9EF4-00C0F01C8614}")

struct ISimpleDBInfo : IUnknown {
  virtual HRESULT Reserved1(void* unused) = 0;  // each E_NOTIMPL
  virtual HRESULT Reserved2(void* unused) = 0;
  virtual HRESULT Reserved3(void* unused) = 0;
  virtual HRESULT Reserved4(void* unused) = 0;
};
TAMSEL_INTERFACE(ISimpleDBInfo, "{E1D7B343-1378-11D4-9EF4-00C0F01C8614}")

struct ILocalDBEnum : IUnknown {
  virtual HRESULT Reserved1(void* unused) = 0;  // each E_NOTIMPL
  virtual HRESULT Reserved2() = 0;
  virtual HRESULT Reserved3(GUID unused) = 0;
};
TAMSEL_INTERFACE(ILocalDBEnum, "{E1D7B340-1378-11D4-9EF4-00C0F01C8614}")
