/*
 * Finds its place afresh in the live set on each call, so no iterator is kept that a removal could
 * invalidate. Only GetNext moves passed_ on.
 */
#include "store/IdBag/IdBagEnum.h"

const GUID* IdBagEnum::Current() const {
  if (!set_) return nullptr;
  // With 5 yielded from {3, 5, 9}, removing 5 and adding 7 makes 7 the next one.
  auto it = passed_ ? set_->After(*passed_) : set_->begin();
  return it == set_->end() ? nullptr : &*it;
}

HRESULT IdBagEnum::GetNext(GUID* next) {
  if (!next) return E_INVALIDARG;
  const GUID* current = Current();
  if (!current) return PEL_E_ENDOFENUM;
  *next = *current;
  passed_ = *current;
  return S_OK;
}

HRESULT IdBagEnum::HasMore() { return Current() ? S_OK : S_FALSE; }

HRESULT IdBagEnum::HasObject(GUID) { return E_NOTIMPL; }

HRESULT IdBagEnum::PeekAhead(GUID* peek) {
  if (!peek) return E_INVALIDARG;
  const GUID* current = Current();
  if (!current) return PEL_E_ENDOFENUM;
  *peek = *current;
  return S_OK;
}

HRESULT IdBagEnum::IsFinite() { return S_FALSE; }
