// StringHandler: strings in the properties of the bound object and in any stream. The contract
// is IStringHandler's (store/interfaces/TypedHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/TypedHandlers.h"

class StringHandler final : public PelHandler<IStringHandler> {
 public:
  explicit StringHandler(IUnknown* outer) : PelHandler(outer) {}

  HRESULT StrFromProp(GUID PropID, LPSTR* IntoHere) override;
  HRESULT StrToProp(GUID PropID, LPSTR FromHere) override;
  HRESULT StrFromStream(IStream* Stm, LPSTR* IntoHere) override;
  HRESULT StrToStream(IStream* Stm, LPSTR FromHere) override;
};
