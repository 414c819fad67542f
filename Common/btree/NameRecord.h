// NameRecord: the value of the index's name tree. One name (or path, or URI) and the set of the
// objects mapped to it, kept in ascending GUID order without duplicates.
//
// Stored form: the name as a stored string, the 32-bit set version (always 1), the 32-bit GUID
// count k, then k GUIDs of 16 bytes in ascending order.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/RefCounted.h"
#include "Common/btree/StoredFields.h"
#include "platform/base/guid.h"

class NameRecord : public RefCounted {
 public:
  static constexpr int32_t kSetVersion = 1;

  NameRecord() = default;
  // The name mapped to one object.
  NameRecord(std::string name, const GUID& id);

  const std::string& Name() const { return name_; }
  // Ascending GUID order, no GUID twice.
  const std::vector<GUID>& Ids() const { return ids_; }
  bool IsEmpty() const { return ids_.empty(); }
  bool Contains(const GUID& id) const;
  // Adds id at its place in the order; false (and nothing changes) when it is already there.
  bool Insert(const GUID& id);
  // Removes id; false when it was not there.
  bool Remove(const GUID& id);

  // Throws StateStreamError when the stream fails.
  void Write(StoredWriter& out) const;
  // Replaces the content with a stored record. A version other than 1, a negative count, a
  // count beyond the rest of the image or GUIDs out of ascending order throw StoredFormatError;
  // the record's content is then unspecified and the record is to be discarded.
  void Read(StoredReader& in);

 private:
  std::string name_;
  std::vector<GUID> ids_;
};
