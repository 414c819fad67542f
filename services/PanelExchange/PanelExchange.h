// PanelExchange: the dialog registry of one apartment, from a 32-bit key (in practice a thread
// id) to the object that stands for that thread's dialogs. Each entry holds one reference (none
// when registered with NULL). Used only by its own thread; nothing is locked.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/SingletonFactory.h"
#include "Common/ValMap.h"
#include "services/interfaces/DialogRegistry.h"

class PanelExchange final : public SingletonObject<PanelExchange, IPanelExchange> {
 public:
  HRESULT Register(IUnknown* rep, LONG key) override;
  HRESULT Unregister(LONG key) override;
  HRESULT Lookup(LONG key, IUnknown** rep) override;

 private:
  ~PanelExchange() override;  // releases every representative

  ValMap<LONG, Face<IUnknown>> representatives_;
};
