// BTreeRoot: a whole B-tree, represented by its root node. The root is embedded in its owner and
// never replaced: the tree grows by moving the root's content into a new child and splitting
// it, and shrinks by moving the root's only child back into the root.
//
// Keys are unique in the index's use (the index looks a key up before it inserts it); the tree
// itself keeps equal keys side by side, and Find and Remove then meet one of them.
#pragma once

#include "Common/btree/BTreeNode.h"
#include "Common/btree/BTreeStoredForm.h"

template <class Traits>
class BTreeRoot : public BTreeNode<Traits> {
  using Node = BTreeNode<Traits>;
  using Entry = typename Node::Entry;

 public:
  using typename Node::Key;
  using typename Node::Record;

  BTreeRoot() = default;

  // Inserts (key, value); the tree takes over the reference that value holds. value must hold a
  // record. When memory runs out (std::bad_alloc) the tree is sound and unchanged but for
  // restructuring, and the reference is released.
  void Insert(const Key& key, FacePtr<Record> value) {
    Entry entry{key, std::move(value)};
    if (this->entries_.size() == Node::kMaxEntries) {
      auto grown = std::make_unique<Node>();
      auto sibling = std::make_unique<Node>();
      grown->entries_.swap(this->entries_);
      grown->children_.swap(this->children_);
      this->children_.push_back(std::move(grown));
      this->SplitChild(0, std::move(sibling));
    }
    this->InsertDescending(std::move(entry));
  }

  // Removes the key's entry, if any, and releases its record. Never throws.
  void Remove(const Key& key) {
    this->RemoveEntry(key);
    if (this->entries_.empty() && this->children_.size() == 1) {
      std::unique_ptr<Node> only = std::move(this->children_.front());
      this->children_.clear();
      this->entries_.swap(only->entries_);
      this->children_.swap(only->children_);
    }
  }

  bool IsEmpty() const { return this->entries_.empty(); }

  // Discards every entry (releasing the records) and every child.
  void Clear() {
    this->entries_.clear();
    this->children_.clear();
  }

  // Exchanges the content of two trees.
  void Swap(BTreeRoot& other) noexcept {
    this->entries_.swap(other.entries_);
    this->children_.swap(other.children_);
  }

  // Writes the tree in its stored form at the stream's position. S_OK; STG_E_WRITEFAULT when
  // the stream failed (reported by StateStream), E_FAIL when an entry cannot be stored,
  // E_OUTOFMEMORY. After a failure the stream holds a partial image.
  HRESULT WriteNode(IStream* stream) const { return BTreeStoredForm<Traits>::Write(*this, stream); }

  // Reads a tree in its stored form from the stream's position and, only when the whole tree
  // was read and found sound, replaces this tree's content with it. Any failure leaves this
  // tree exactly as it was: STG_E_DOCFILECORRUPT for an image that is truncated, damaged or not
  // of this format (wrong degree, counts out of range, children that do not fit their node,
  // leaves at different depths, nesting deeper than the image's size allows, keys out of order
  // or differing from their records, lengths beyond the end of the stream); STG_E_READFAULT when
  // the stream failed; E_OUTOFMEMORY. The stream is then left somewhere inside the image.
  HRESULT ReadNode(IStream* stream) {
    BTreeRoot loaded;
    HRESULT hr = BTreeStoredForm<Traits>::Read(loaded, stream);
    if (SUCCEEDED(hr)) Swap(loaded);
    return hr;
  }
};
