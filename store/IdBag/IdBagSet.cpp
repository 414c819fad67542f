/*
 * Keeps the GUIDs in a std::set and moves them to and from a stream. The changed flag follows real
 * changes only: adding a held GUID, removing an absent one or clearing an empty set leaves it
 * alone.
 */
#include "store/IdBag/IdBagSet.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "stored forms are written from the memory image of little-endian fields");

bool IdBagSet::Insert(const GUID& id) {
  bool added = ids_.insert(id).second;
  if (added) changed_ = true;
  return added;
}

bool IdBagSet::Remove(const GUID& id) {
  bool removed = ids_.erase(id) != 0;
  if (removed) changed_ = true;
  return removed;
}

void IdBagSet::Clear() {
  if (ids_.empty()) return;
  ids_.clear();
  changed_ = true;
}

// Three GUIDs take 4 + 4 + 3 * 16 = 56 bytes. The flag is cleared last, so a stream that throws
// leaves the set marked as changed.
void IdBagSet::Write(StateStream& out) {
  const LONG version = kVersion;
  const LONG count = static_cast<LONG>(ids_.size());
  out.Write(&version, sizeof version);
  out.Write(&count, sizeof count);
  for (const GUID& id : ids_) out.Write(&id, sizeof id);
  changed_ = false;
}

void IdBagSet::Read(StateStream& in) {
  ids_.clear();
  changed_ = false;
  LONG version = 0;
  in.Read(&version, sizeof version);
  if (version != kVersion) return;
  LONG count = 0;
  in.Read(&count, sizeof count);
  for (LONG i = 0; i < count; ++i) {
    GUID id;
    in.Read(&id, sizeof id);
    // The end is only a hint: GUIDs out of order still go to their sorted place, and repeated ones
    // are dropped.
    ids_.insert(ids_.end(), id);  // constant time for GUIDs that come in order
  }
}
