// ValueSpace: a placeholder handler; CloneFrom does nothing. The contract is IValueSpace's
// (store/interfaces/NamingHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/NamingHandlers.h"

class ValueSpace final : public PelHandler<IValueSpace> {
 public:
  explicit ValueSpace(IUnknown* outer) : PelHandler(outer) {}

  HRESULT CloneFrom(IValueSpace*) override { return S_OK; }
};
