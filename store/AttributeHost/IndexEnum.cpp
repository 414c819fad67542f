/*
 * Walks the list with one forward position, which GetNext advances and PeekAhead leaves alone;
 * past the last GUID both return PEL_E_ENDOFENUM without writing to the caller's GUID.
 */
#include "store/AttributeHost/IndexEnum.h"

HRESULT IndexEnum::GetNext(GUID* next) {
  if (!next) return E_INVALIDARG;
  if (position_ >= ids_.size()) return PEL_E_ENDOFENUM;
  *next = ids_[position_++];
  return S_OK;
}

HRESULT IndexEnum::HasMore() { return position_ < ids_.size() ? S_OK : S_FALSE; }

HRESULT IndexEnum::HasObject(GUID) { return E_NOTIMPL; }

HRESULT IndexEnum::PeekAhead(GUID* peek) {
  if (!peek) return E_INVALIDARG;
  if (position_ >= ids_.size()) return PEL_E_ENDOFENUM;
  *peek = ids_[position_];
  return S_OK;
}

HRESULT IndexEnum::IsFinite() { return S_FALSE; }
