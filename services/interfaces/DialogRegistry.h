// The per-thread dialog registry PanelExchange: components on one user-interface thread find the
// object that stands for the dialogs of that thread. One registry per apartment: every
// single-threaded apartment has its own, shared by all components created on that thread.
#pragma once

#include "platform/com/unknown.h"

struct IPanelExchange : IUnknown {
  // Stores rep under key (in practice the thread id), with a reference added when rep is not
  // NULL; the representative stored before under key is released. S_OK, E_UNEXPECTED.
  virtual HRESULT Register(IUnknown* rep, LONG key) = 0;
  // Removes the entry and releases its representative; S_OK also when key is absent.
  virtual HRESULT Unregister(LONG key) = 0;
  // *rep receives the representative with a reference added, S_OK. Key absent: *rep is NULL and
  // E_INVALIDARG; key registered with NULL: *rep is NULL and E_UNEXPECTED.
  virtual HRESULT Lookup(LONG key, IUnknown** rep) = 0;
};
TAMSEL_INTERFACE(IPanelExchange, "{0F5235D0-507A-4EE0-8674-06F850456506}")

// ProgID "Greyfen.PanelExchange"; in-process, threading model "Apartment". Create it with
// CLSCTX_INPROC_SERVER for IPanelExchange.
inline constexpr CLSID CLSID_PanelExchange = MakeGuid("{D36DAD39-4DF0-4103-A895-EFAA8C228B86}");
