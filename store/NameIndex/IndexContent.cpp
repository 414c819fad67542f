/*
 * Keeps two trees in step that are linked only by equal keys, so each change looks up both sides.
 * Map undoes the name side when the object side throws, and Unmap drops a record from its tree
 * once it is empty. Read fills two local trees and swaps them in only after both succeed.
 */
#include "store/NameIndex/IndexContent.h"

namespace {

// The records of the subtree in key order.
template <class Traits>
void CollectInOrder(const BTreeNode<Traits>& node,
                    std::vector<FacePtr<typename Traits::Record>>& out) {
  const size_t n = node.EntryCount();
  // An inner node has one child more than entries, hence the bound of n inclusive: two entries are
  // visited as child 0, entry 0, child 1, entry 1, child 2.
  for (size_t i = 0; i <= n; ++i) {
    if (!node.IsLeaf()) CollectInOrder(node.ChildAt(i), out);
    if (i < n) out.emplace_back(node.ValueAt(i));
  }
}

}  // namespace

void IndexContent::Map(const StringKey& name, const GUID& id) {
  // The name side first; undone when the object side cannot be completed.
  NameRecord* named = names_.Find(name);
  bool addedToSet = false;
  if (named) {
    // Remembers whether id was new, so that the undo does not remove a mapping that existed before
    // this call.
    addedToSet = named->Insert(id);
  } else {
    names_.Insert(name, FacePtr<NameRecord>(new NameRecord(name, id)));
  }
  try {
    if (ObjectRecord* object = objects_.Find(id)) {
      object->AddName(name);
    } else {
      FacePtr<ObjectRecord> record(new ObjectRecord(id));
      // Named before it enters the tree, so a throw here leaves no empty record behind.
      record->AddName(name);
      objects_.Insert(id, std::move(record));
    }
  } catch (...) {
    if (!named)
      names_.Remove(name);
    else if (addedToSet)
      named->Remove(id);
    throw;
  }
}

bool IndexContent::Unmap(const StringKey& name, const GUID& id) {
  bool changed = false;
  if (NameRecord* named = names_.Find(name)) {
    changed = named->Remove(id);
    // Tested even when nothing was removed: a record that was read in empty is dropped here and
    // counts as a change.
    if (named->IsEmpty()) {
      names_.Remove(name);
      changed = true;
    }
  }
  if (ObjectRecord* object = objects_.Find(id)) {
    if (object->RemoveName(name)) changed = true;
    if (object->IsEmpty()) {
      objects_.Remove(id);
      changed = true;
    }
  }
  return changed;
}

std::vector<FacePtr<NameRecord>> IndexContent::AllNames() const {
  std::vector<FacePtr<NameRecord>> records;
  CollectInOrder(names_, records);
  return records;
}

std::vector<FacePtr<ObjectRecord>> IndexContent::AllObjects() const {
  std::vector<FacePtr<ObjectRecord>> records;
  CollectInOrder(objects_, records);
  return records;
}

void IndexContent::Clear() {
  objects_.Clear();
  names_.Clear();
}

HRESULT IndexContent::Write(IStream* stream) const {
  HRESULT hr = objects_.WriteNode(stream);
  if (SUCCEEDED(hr)) hr = names_.WriteNode(stream);
  return hr;
}

HRESULT IndexContent::Read(IStream* stream) {
  GuidTree objects;
  NameTree names;
  HRESULT hr = objects.ReadNode(stream);
  if (SUCCEEDED(hr)) hr = names.ReadNode(stream);
  if (FAILED(hr)) return hr;
  objects_.Swap(objects);
  names_.Swap(names);
  return S_OK;
}
