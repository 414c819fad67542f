/*
 * Writes one object's GUID and names from head to tail and reads them back by appending, so a
 * round trip keeps the list's order.
 */
#include "Common/btree/ObjectRecord.h"

#include <algorithm>

#include "Common/btree/IndexTypes.h"

// Erases one occurrence, the one nearest the head: removing a from the list a, b, a leaves b, a.
bool ObjectRecord::RemoveName(std::string_view name) {
  auto at = std::find(names_.begin(), names_.end(), name);
  if (at == names_.end()) return false;
  names_.erase(at);
  return true;
}

void ObjectRecord::Write(StoredWriter& out) const {
  out.WriteGuid(id_);
  out.WriteInt32(static_cast<int32_t>(names_.size()));
  for (const std::string& name : names_) WriteStoredString(out, name);
}

void ObjectRecord::Read(StoredReader& in) {
  names_.clear();
  id_ = in.ReadGuid();
  const int32_t count = in.ReadInt32();
  if (count < 0) throw StoredFormatError("an object's name count is negative");
  // Every stored string takes at least its 4-byte length.
  in.Require(static_cast<uint64_t>(count) * 4,
             "an object's name count exceeds the rest of the image");
  for (int32_t i = 0; i < count; ++i) names_.push_back(ReadStoredString(in));
}
