// EmptyObjectEnum: an enumerator with the shape of IObjectEnum that yields nothing.
#pragma once

#include "platform/com/module/com_object.h"
#include "store/interfaces/PersistenceManager.h"

class EmptyObjectEnum final : public ComObject<IEmptyObjectEnum> {
 public:
  HRESULT GetNext(GUID*) override { return PEL_E_ENDOFENUM; }
  HRESULT HasMore() override { return S_FALSE; }
  HRESULT HasObject(GUID) override { return S_FALSE; }
  HRESULT PeekAhead(GUID*) override { return PEL_E_ENDOFENUM; }
  HRESULT IsFinite() override { return S_FALSE; }
};
