/*
 * Keeps one name's GUIDs as a sorted vector, so Contains, Insert and Remove each find their place
 * by binary search. Write stores the GUIDs in that order. Read rebuilds the vector and checks the
 * order as it goes, because an unsorted set would make the searches miss GUIDs it holds.
 */
#include "Common/btree/NameRecord.h"

#include <algorithm>

#include "Common/btree/IndexTypes.h"

NameRecord::NameRecord(std::string name, const GUID& id) : name_(std::move(name)), ids_{id} {}

bool NameRecord::Contains(const GUID& id) const {
  return std::binary_search(ids_.begin(), ids_.end(), id, GuidLess());
}

bool NameRecord::Insert(const GUID& id) {
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id, GuidLess());
  if (at != ids_.end() && *at == id) return false;
  ids_.insert(at, id);
  return true;
}

bool NameRecord::Remove(const GUID& id) {
  auto at = std::lower_bound(ids_.begin(), ids_.end(), id, GuidLess());
  if (at == ids_.end() || !(*at == id)) return false;
  ids_.erase(at);
  return true;
}

void NameRecord::Write(StoredWriter& out) const {
  WriteStoredString(out, name_);
  out.WriteInt32(kSetVersion);
  out.WriteInt32(static_cast<int32_t>(ids_.size()));
  for (const GUID& id : ids_) out.WriteGuid(id);
}

void NameRecord::Read(StoredReader& in) {
  name_ = ReadStoredString(in);
  ids_.clear();
  if (in.ReadInt32() != kSetVersion)
    throw StoredFormatError("a name's GUID set has another version");
  const int32_t count = in.ReadInt32();
  if (count < 0) throw StoredFormatError("a name's GUID count is negative");
  // Checked before reserve, so a false count fails without an allocation: 0x10000000 GUIDs would
  // otherwise ask for 4 GiB.
  in.Require(static_cast<uint64_t>(count) * sizeof(GUID),
             "a name's GUID count exceeds the rest of the image");
  ids_.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    GUID id = in.ReadGuid();
    // The >= also refuses a GUID equal to the last one, so a loaded set has no duplicates.
    if (!ids_.empty() && CompareGuids(ids_.back(), id) >= 0)
      throw StoredFormatError("a name's GUIDs are not in ascending order");
    ids_.push_back(id);
  }
}
