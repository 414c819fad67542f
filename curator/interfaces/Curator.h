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
  // Takes a commit point now, between calls, as the commit timer does (the handlers store their
  // state first). S_OK once everything the server changed before this call is in the store's
  // journal and flushed, so that a crash from then on keeps it; otherwise the store's failure
  // (what was not stored is tried again at the next commit point), or E_UNEXPECTED when the
  // server holds no database. A client that must know its changes are stored holds the server
  // from before its first change to this call: a server that died in between answers
  // RPC_E_DISCONNECTED, and what it held is lost.
  virtual HRESULT TakeCommitPoint() = 0;
};
TAMSEL_INTERFACE(ICuratorAdmin, "{1CA21EF0-2BDE-4474-9969-4A85BDEDF262}")

// The making of many objects in one call, on the same object as ICurator: the server finds or
// makes the objects of a batch in its own process, where the calls of each cost no round trip,
// the way an import's readers would one at a time (client/ObjectMaking.h), and answers one record.
// The caller holds the find-or-create lock ("objects", client/FindOrCreateLock.h) for the call.
struct IObjectMaking : IUnknown {
  // The orders of the request (EncodeObjectOrders, at most kMaxObjectOrders) carried out in
  // order; *record gets what became of each (EncodeMadeObjects), task-allocated. An order that
  // cannot be carried out ends only itself. E_INVALIDARG for a NULL out, or a request that does
  // not parse whole or holds too many orders (nothing is made then); E_UNEXPECTED on an exception.
  virtual HRESULT MakeObjects(const char* request, char** record) = 0;
};
TAMSEL_INTERFACE(IObjectMaking, "{06AA5FE1-C37F-43E2-87C8-90D00A2ED747}")

// The most orders one MakeObjects call carries out (its records stay far below a message's limit).
inline constexpr size_t kMaxObjectOrders = 1000;
