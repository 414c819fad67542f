// Name: the object's name in PropID_Name, stored through the object's string handler, and kept
// in the server's "Named Objects" index. The contract is IName's
// (store/interfaces/NamingHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/NamingHandlers.h"

class Name final : public PelHandler<IName> {
 public:
  explicit Name(IUnknown* outer) : PelHandler(outer) {}

  // The string handler's StrFromProp(PropID_Name); E_UNEXPECTED without a string handler.
  HRESULT ReadName(LPSTR* ObjName) override;
  // Stores the name; only when that succeeded is it made the object's only name in the index.
  // A failed store is reported and answered; a failed index update is only reported.
  HRESULT WriteName(LPSTR ObjName) override;
};
