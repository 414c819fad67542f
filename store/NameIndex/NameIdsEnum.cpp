/*
 * Searches the record's live set anew on each call and keeps no iterator, so changes to the set
 * between calls cannot invalidate the position.
 */
#include "store/NameIndex/NameIdsEnum.h"

#include <algorithm>

const GUID* NameIdsEnum::Current() const {
  const std::vector<GUID>& ids = record_->Ids();
  // Works even when the last GUID yielded is gone: after 2, a set of 1 and 4 continues with 4.
  auto at = passed_ ? std::upper_bound(ids.begin(), ids.end(), *passed_, GuidLess()) : ids.begin();
  return at == ids.end() ? nullptr : &*at;
}

HRESULT NameIdsEnum::GetNext(GUID* next) {
  if (!next) return E_INVALIDARG;
  const GUID* current = Current();
  if (!current) return PEL_E_ENDOFENUM;
  *next = *current;
  passed_ = *current;
  return S_OK;
}

HRESULT NameIdsEnum::HasMore() { return Current() ? S_OK : S_FALSE; }

HRESULT NameIdsEnum::HasObject(GUID withId) { return record_->Contains(withId) ? S_OK : S_FALSE; }

HRESULT NameIdsEnum::PeekAhead(GUID* peek) {
  if (!peek) return E_INVALIDARG;
  const GUID* current = Current();
  if (!current) return PEL_E_ENDOFENUM;
  *peek = *current;
  return S_OK;
}

HRESULT NameIdsEnum::IsFinite() { return S_FALSE; }
