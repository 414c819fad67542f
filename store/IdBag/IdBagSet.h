// IdBagSet: a set of GUIDs in ascending GUID order (CompareGuids), each at most once, with the
// version and the changed flag of its stored form. The IdBag class keeps one; components that
// store GUID sets of their own (the string index's names, an object's aggregated handlers) use
// it directly. Insertion, removal and lookup take O(log n); reading a stored set of n GUIDs
// takes O(n) when they come in ascending order and O(n log n) otherwise.
//
// Stored form (little-endian): 32-bit version (always 1), 32-bit count k, then k GUIDs of 16
// bytes each (Data1, Data2, Data3, Data4) in ascending order.
#pragma once

#include <cstddef>
#include <set>

#include "Common/StateStream.h"
#include "platform/base/guid.h"

class IdBagSet {
 public:
  static constexpr LONG kVersion = 1;

  using const_iterator = std::set<GUID, GuidLess>::const_iterator;

  // Adds id at its place; false (and nothing changes) when it is there. Marks changed.
  bool Insert(const GUID& id);
  // Removes id; false when it is absent. Marks changed.
  bool Remove(const GUID& id);
  // Removes everything; marks changed when there was anything.
  void Clear();

  bool Contains(const GUID& id) const { return ids_.count(id) != 0; }
  size_t Size() const { return ids_.size(); }
  bool IsEmpty() const { return ids_.empty(); }
  const_iterator begin() const { return ids_.begin(); }
  const_iterator end() const { return ids_.end(); }
  // The smallest GUID greater than id, or end(): the next one for a walk that has passed id.
  const_iterator After(const GUID& id) const { return ids_.upper_bound(id); }

  // Set by a change; cleared when the set is written or read.
  bool changed() const { return changed_; }

  // Writes the stored form and clears changed. StateStreamError when the stream fails.
  void Write(StateStream& out);
  // Replaces the content with the stored form read from in and clears changed. A version other
  // than 1 leaves the set empty with nothing more read; a count of 0 or less gives an empty set.
  // StateStreamError when the stream fails or ends early (the GUIDs read so far stay).
  void Read(StateStream& in);

 private:
  std::set<GUID, GuidLess> ids_;
  bool changed_ = false;
};
