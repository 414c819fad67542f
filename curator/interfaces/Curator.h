// The server object: the entry through which every client reaches categories. Created by
// CLSID_Curator (curator/interfaces/CuratorIds.h); one object per server process.
#pragma once

#include "curator/interfaces/Category.h"

struct ICurator : IUnknown {
  // The category with that id, one reference for the caller. E_INVALIDARG (*out untouched) for a
  // NULL out or an id that names no stored category; E_UNEXPECTED when the lookup failed.
  virtual HRESULT GetCategoryIDed(GUID id, ICategory** out) = 0;
  // GetCategoryIDed(ArkID_Root, out); a store without a root gets one.
  virtual HRESULT GetRootCategory(ICategory** out) = 0;
  // *out = NULL, E_NOTIMPL.
  virtual HRESULT MakeAggregatable(IUnknown* outer, IUnknown** out) = 0;
  // *out = NULL, E_NOTIMPL.
  virtual HRESULT CreateBaseCategory(GUID id, ICategory** out) = 0;
};
TAMSEL_INTERFACE(ICurator, "{4D346AC0-37A9-11D2-95BF-00006E248512}")

// The server's administrative interface, on the same object as ICurator.
struct ICuratorAdmin : IUnknown {
  // Commits the store, disconnects every session and stops the server. S_OK, E_UNEXPECTED.
  virtual HRESULT ForceShutdown() = 0;
};
TAMSEL_INTERFACE(ICuratorAdmin, "{1CA21EF0-2BDE-4474-9969-4A85BDEDF262}")
