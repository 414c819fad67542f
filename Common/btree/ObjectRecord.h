// ObjectRecord: the value of the index's object tree. One object's GUID and the list of the
// names mapped to it, newest first. The list may hold a name twice (each mapping adds one).
//
// Stored form: the GUID (16 bytes), the 32-bit name count m, then m stored strings, head first.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "Common/COM/RefCounted.h"
#include "Common/btree/StoredFields.h"
#include "platform/base/guid.h"

class ObjectRecord : public RefCounted {
 public:
  ObjectRecord() : id_(GUID_NULL) {}
  // An object with no names yet.
  explicit ObjectRecord(const GUID& id) : id_(id) {}

  const GUID& Id() const { return id_; }
  // Head first: the most recently added name is at index 0.
  const std::deque<std::string>& Names() const { return names_; }
  bool IsEmpty() const { return names_.empty(); }
  // Adds the name at the head, without looking whether the list already holds it.
  void AddName(std::string name) { names_.push_front(std::move(name)); }
  // Removes the first name equal to name (byte for byte); false when there is none.
  bool RemoveName(std::string_view name);

  // Throws StateStreamError when the stream fails.
  void Write(StoredWriter& out) const;
  // Replaces the content with a stored record. A negative count or one beyond the rest of the
  // image throws StoredFormatError; the record is then to be discarded.
  void Read(StoredReader& in);

 private:
  GUID id_;
  std::deque<std::string> names_;
};
