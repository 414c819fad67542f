// GuidList: the COM class of an ordered GUID list (IGuidList), aggregatable, apartment-threaded.
// The GUIDs sit in a vector in list order beside a hash index of the same GUIDs, so membership
// tests and appends take constant time and loading a list of n GUIDs takes O(n); positional
// insertions and removals move the GUIDs behind them.
#pragma once

#include <unordered_set>
#include <vector>

#include "platform/com/module/com_object.h"
#include "store/interfaces/GuidCollections.h"

class GuidList final : public Aggregatable<IGuidList> {
 public:
  // outer: the controlling unknown when made aggregated, else NULL.
  explicit GuidList(IUnknown* outer) : Aggregatable(outer) {}

  HRESULT IsEmpty() override;
  HRESULT IsDirty() override;
  HRESULT SetDirty(char setTo) override;
  HRESULT GetLength(LONG* numElm) override;
  HRESULT InSet(GUID ID) override;
  HRESULT GetAt(LONG index, GUID* itsID) override;
  HRESULT IndexOf(GUID ID, LONG* itsIndex) override;
  HRESULT AddTail(GUID ID) override;
  HRESULT AddHead(GUID ID) override;
  HRESULT AddBefore(LONG index, GUID ID) override;
  HRESULT AddList(LONG index, IGuidList* iToInsert) override;
  HRESULT AddSet(LONG index, IIdBag* iToInsert) override;
  HRESULT AddFromEnum(LONG index, IObjectEnum* iToInsert) override;
  HRESULT MoveGuid(GUID ID, LONG beforeIndex) override;
  HRESULT DeleteHead() override;
  HRESULT DeleteTail() override;
  HRESULT DeleteAt(LONG index) override;
  HRESULT DeleteGuids(IObjectEnum* iSet) override;
  HRESULT DeleteGuid(GUID ID) override;
  HRESULT Clear() override;
  HRESULT Reverse() override;
  HRESULT ListGuids(IObjectEnum** iEnumer) override;

 private:
  // Adds what a set or a list enumerates (AddSet, AddList); nothing from one that cannot list.
  template <class Source>
  HRESULT AddEnumerated(LONG index, Source* source);
  // Where AddBefore(index) inserts: the head for a negative index, the GUID at index, else the
  // tail.
  size_t InsertionPoint(LONG index) const;
  // The position of id, or -1.
  LONG Find(const GUID& id) const;
  // Inserts count GUIDs (none of them held) at pos, all or none; marks changed when any.
  void InsertAt(size_t pos, const GUID* ids, size_t count);
  void RemoveAt(size_t pos);

  std::vector<GUID> ids_;
  std::unordered_set<GUID, GuidHash> index_;
  bool changed_ = false;
};
