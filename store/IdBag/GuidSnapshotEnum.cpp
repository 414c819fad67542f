/*
 * Walks a private copy of GUIDs by an index that only GetNext moves on, so HasMore and HasObject
 * can be called at any point without changing what comes next.
 */
#include "store/IdBag/GuidSnapshotEnum.h"

#include <algorithm>

HRESULT GuidSnapshotEnum::GetNext(GUID* next) {
  if (!next) return E_INVALIDARG;
  if (position_ >= ids_.size()) return PEL_E_ENDOFENUM;
  *next = ids_[position_++];
  return S_OK;
}

HRESULT GuidSnapshotEnum::HasMore() { return position_ < ids_.size() ? S_OK : S_FALSE; }

HRESULT GuidSnapshotEnum::HasObject(GUID withId) {
  return std::find(ids_.begin(), ids_.end(), withId) != ids_.end() ? S_OK : S_FALSE;
}

// Borrows GetNext and then puts the position back, so the same GUID is yielded again.
HRESULT GuidSnapshotEnum::PeekAhead(GUID* peek) {
  if (!peek) return E_INVALIDARG;
  const size_t position = position_;
  HRESULT hr = GetNext(peek);
  position_ = position;
  return hr;
}

HRESULT GuidSnapshotEnum::IsFinite() { return S_FALSE; }
