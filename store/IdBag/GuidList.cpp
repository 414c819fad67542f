/*
 * Keeps an ordered list of distinct GUIDs in two containers that must hold the same GUIDs: ids_
 * gives the order, index_ answers membership. Single additions pass through AddBefore, and bulk
 * additions through AddFromEnum; both drop GUIDs already held and end in InsertAt. Single removals
 * end in RemoveAt, while DeleteGuids and Clear update both containers themselves. Bulk calls first
 * drain the enumerator and only then touch the list.
 */
#include "store/IdBag/GuidList.h"

#include <algorithm>

#include "Common/COM/Face.h"
#include "store/IdBag/GuidSnapshotEnum.h"

// Any LONG becomes a valid position: with two GUIDs held, -5 gives 0, 1 gives 1 and 9 gives 2.
size_t GuidList::InsertionPoint(LONG index) const {
  if (index < 0) return 0;
  return std::min(static_cast<size_t>(index), ids_.size());
}

// The hash lookup answers for absent GUIDs at once; only a held one costs the linear search for
// its position.
LONG GuidList::Find(const GUID& id) const {
  if (!index_.count(id)) return -1;
  return static_cast<LONG>(std::find(ids_.begin(), ids_.end(), id) - ids_.begin());
}

// Callers must have filtered out held and repeated GUIDs, because the rollback below erases from
// the index whatever this call put there.
void GuidList::InsertAt(size_t pos, const GUID* ids, size_t count) {
  if (count == 0) return;
  ids_.insert(ids_.begin() + static_cast<ptrdiff_t>(pos), ids, ids + count);
  size_t indexed = 0;
  try {
    // indexed counts the GUIDs already in the index, so that a throw from the insertion undoes
    // exactly those and then takes the whole block out of ids_ again.
    for (; indexed < count; ++indexed) index_.insert(ids[indexed]);
  } catch (...) {
    for (size_t i = 0; i < indexed; ++i) index_.erase(ids[i]);
    auto first = ids_.begin() + static_cast<ptrdiff_t>(pos);
    ids_.erase(first, first + static_cast<ptrdiff_t>(count));
    throw;
  }
  changed_ = true;
}

void GuidList::RemoveAt(size_t pos) {
  // The index entry goes first, since after the erase ids_[pos] is the following GUID or lies past
  // the end.
  index_.erase(ids_[pos]);
  ids_.erase(ids_.begin() + static_cast<ptrdiff_t>(pos));
  changed_ = true;
}

HRESULT GuidList::IsEmpty() { return ids_.empty() ? S_OK : S_FALSE; }

HRESULT GuidList::IsDirty() { return changed_ ? S_OK : S_FALSE; }

// Only the value 1 marks the list changed; any other value, 2 for example, clears the flag.
HRESULT GuidList::SetDirty(char setTo) {
  changed_ = setTo == 1;
  return S_OK;
}

HRESULT GuidList::GetLength(LONG* numElm) {
  if (!numElm) return E_INVALIDARG;
  *numElm = static_cast<LONG>(ids_.size());
  return S_OK;
}

HRESULT GuidList::InSet(GUID ID) { return index_.count(ID) ? S_OK : S_FALSE; }

// An index out of range leaves *itsID as it was.
HRESULT GuidList::GetAt(LONG index, GUID* itsID) {
  if (!itsID) return E_INVALIDARG;
  if (index < 0 || static_cast<size_t>(index) >= ids_.size()) return PEL_E_ENDOFENUM;
  *itsID = ids_[static_cast<size_t>(index)];
  return S_OK;
}

HRESULT GuidList::IndexOf(GUID ID, LONG* itsIndex) {
  if (!itsIndex) return E_INVALIDARG;
  *itsIndex = Find(ID);
  return *itsIndex < 0 ? S_FALSE : S_OK;
}

// An index past the end is cut down to the list's size by InsertionPoint, so the GUID lands last.
HRESULT GuidList::AddTail(GUID ID) { return AddBefore(static_cast<LONG>(ids_.size()) + 2, ID); }

HRESULT GuidList::AddHead(GUID ID) { return AddBefore(-1, ID); }

HRESULT GuidList::AddBefore(LONG index, GUID ID) {
  try {
    if (index_.count(ID)) return S_FALSE;
    InsertAt(InsertionPoint(index), &ID, 1);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidList::AddList(LONG index, IGuidList* iToInsert) {
  return AddEnumerated(index, iToInsert);
}

HRESULT GuidList::AddSet(LONG index, IIdBag* iToInsert) { return AddEnumerated(index, iToInsert); }

template <class Source>
HRESULT GuidList::AddEnumerated(LONG index, Source* source) {
  if (!source) return E_INVALIDARG;
  try {
    Face<IObjectEnum> enumerator;
    // A source that fails to list its GUIDs, or gives no enumerator, counts as empty: nothing is
    // added and the answer is S_OK.
    if (FAILED(source->ListGuids(&enumerator.p)) || enumerator.IsEmpty()) {
      enumerator.p = nullptr;
      return S_OK;
    }
    return AddFromEnum(index, enumerator);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidList::AddFromEnum(LONG index, IObjectEnum* iToInsert) {
  if (!iToInsert) return E_INVALIDARG;
  HRESULT result = S_OK;
  // The position is fixed before the enumerator is called and holds for the whole block.
  const size_t pos = InsertionPoint(index);
  // Gathered first and inserted at once, so that adding k GUIDs moves the list's tail once.
  std::vector<GUID> added;
  try {
    std::unordered_set<GUID, GuidHash> seen;
    // Ends at any answer but S_OK, and when the enumerator yields nothing although it said more.
    while (iToInsert->HasMore() == S_OK) {
      GUID id;
      if (iToInsert->GetNext(&id) != S_OK) break;
      // Drops GUIDs the list holds and repeats within the enumeration. Adding X, A, Y, X at 1 to
      // the list A, B gathers X, Y and gives A, X, Y, B.
      if (index_.count(id) || !seen.insert(id).second) continue;
      added.push_back(id);
    }
  } catch (...) {
    result = E_UNEXPECTED;
  }
  try {
    // Runs even when the enumeration threw: the GUIDs gathered until then are still added, and
    // result keeps E_UNEXPECTED. With nothing gathered the changed flag stays as it is.
    InsertAt(pos, added.data(), added.size());
  } catch (...) {
    result = E_UNEXPECTED;
  }
  return result;
}

HRESULT GuidList::MoveGuid(GUID ID, LONG beforeIndex) {
  HRESULT result = S_OK;
  try {
    const LONG at = Find(ID);
    // Moving a GUID before itself or before its follower leaves the order as it is, so the list is
    // not marked changed. An absent GUID has position -1, so -1 and 0 return here without adding
    // it. The sum is made in 64 bits so that it cannot overflow.
    if (beforeIndex == at || static_cast<int64_t>(beforeIndex) == static_cast<int64_t>(at) + 1)
      return S_OK;
    if (at >= 0) RemoveAt(static_cast<size_t>(at));
    // The index applies to the list without the GUID: moving A before 2 in A, B, C, D first leaves
    // B, C, D and then gives B, C, A, D.
    result = AddBefore(beforeIndex, ID);
  } catch (...) {
  }
  return result;
}

HRESULT GuidList::DeleteHead() { return DeleteAt(0); }

// On an empty list this passes -1, which DeleteAt would take for the head, were it not for its
// test for an empty list.
HRESULT GuidList::DeleteTail() { return DeleteAt(static_cast<LONG>(ids_.size()) - 1); }

HRESULT GuidList::DeleteAt(LONG index) {
  try {
    if (ids_.empty()) return S_OK;
    // Zero and every negative index remove the head; an index past the end removes nothing and
    // leaves the changed flag alone.
    if (index <= 0)
      RemoveAt(0);
    else if (static_cast<size_t>(index) < ids_.size())
      RemoveAt(static_cast<size_t>(index));
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidList::DeleteGuids(IObjectEnum* iSet) {
  if (!iSet) return S_OK;
  HRESULT result = S_OK;
  // Gathered first and removed in one pass over the list.
  std::unordered_set<GUID, GuidHash> doomed;
  try {
    while (iSet->HasMore() == S_OK) {
      GUID id;
      if (iSet->GetNext(&id) != S_OK) break;
      // Only held GUIDs are gathered, so an empty doomed means that the list does not change and
      // must not be marked.
      if (index_.count(id)) doomed.insert(id);
    }
  } catch (...) {
    result = E_UNEXPECTED;
  }
  if (doomed.empty()) return result;
  ids_.erase(std::remove_if(ids_.begin(), ids_.end(),
                            [&doomed](const GUID& id) { return doomed.count(id) != 0; }),
             ids_.end());
  for (const GUID& id : doomed) index_.erase(id);
  changed_ = true;
  return result;
}

HRESULT GuidList::DeleteGuid(GUID ID) {
  try {
    const LONG at = Find(ID);
    if (at >= 0) RemoveAt(static_cast<size_t>(at));
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidList::Clear() {
  // Swapping with empty containers also gives up their memory, which clear() on the vector would
  // keep. The flag is set even when the list was empty.
  std::vector<GUID>().swap(ids_);
  std::unordered_set<GUID, GuidHash>().swap(index_);
  changed_ = true;
  return S_OK;
}

HRESULT GuidList::Reverse() {
  std::reverse(ids_.begin(), ids_.end());
  return S_OK;
}

HRESULT GuidList::ListGuids(IObjectEnum** iEnumer) {
  if (!iEnumer) return E_INVALIDARG;
  *iEnumer = nullptr;
  try {
    // The enumerator gets its own copy of ids_ and a reference to this list. The reference taken
    // on the next line keeps it alive through QueryInterface; after the Release, only the caller's
    // reference remains.
    IUnknown* enumerator = (new GuidSnapshotEnum(ids_, this))->NonDelegatingUnknown();
    enumerator->AddRef();
    HRESULT hr = enumerator->QueryInterface(IID_OF(IObjectEnum), reinterpret_cast<void**>(iEnumer));
    enumerator->Release();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
