// IndexContent: the two directions of the string-to-GUID index in memory. The name tree maps each
// name to the set of the objects mapped to it; the object tree maps each object to its list of
// names, newest first. Every change updates both. A name is in the name tree while its set is not
// empty, an object in the object tree while its list is not empty.
//
// Stored form: the object tree, then the name tree, each in the B-tree's stored form
// (Common/btree/BTreeStoredForm.h) with ObjectRecord and NameRecord entries.
//
// Not locked: one thread at a time. Failed allocations throw std::bad_alloc and leave both trees
// as they were.
#pragma once

#include <vector>

#include "Common/btree/IndexTrees.h"
#include "platform/com/stream.h"

class IndexContent {
 public:
  // Adds id to name's set (nothing when it is there) and name at the head of id's list (also
  // when the list holds it).
  void Map(const StringKey& name, const GUID& id);
  // Removes id from name's set and the first name equal to name from id's list (the empty name
  // like any other). True when anything changed.
  bool Unmap(const StringKey& name, const GUID& id);

  // The records, or NULL; no reference is added. A record may be empty when a stored index
  // held it so.
  NameRecord* FindName(const StringKey& name) const { return names_.Find(name); }
  ObjectRecord* FindObject(const GUID& id) const { return objects_.Find(id); }

  // Every record, in key order, one reference each.
  std::vector<FacePtr<NameRecord>> AllNames() const;
  std::vector<FacePtr<ObjectRecord>> AllObjects() const;

  bool IsEmpty() const { return names_.IsEmpty() && objects_.IsEmpty(); }
  void Clear();

  // Writes the stored form at the stream's position. The failure of BTreeRoot::WriteNode.
  HRESULT Write(IStream* stream) const;
  // Reads a stored form from the stream's position and replaces the content with it only when
  // both trees were read whole and sound; any failure (that of BTreeRoot::ReadNode) leaves the
  // content exactly as it was.
  HRESULT Read(IStream* stream);

 private:
  GuidTree objects_;
  NameTree names_;
};
