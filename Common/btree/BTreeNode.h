// BTreeNode: one node of the index's B-trees, of minimum degree t = 3. A node holds 0..2t-1
// entries in ascending key order and, unless it is a leaf, one child more than entries; child i
// holds the keys between entry i-1 and entry i. Every node but the root holds at least t-1
// entries, and all leaves are at the same depth.
//
// A tree is its root (BTreeRoot), which adds insertion, removal and the stored form; this class
// holds what every node does: lookup, collection and the restructuring steps the root drives.
//
// Traits names the key and the record type and how keys compare and are stored:
//   using Key; using Record;                 // Record derives from RefCounted
//   static int Compare(const Key&, const Key&);
//   static void WriteKey(StoredWriter&, const Key&);
//   static Key ReadKey(StoredReader&);
//   static bool KeyMatches(const Key&, const Record&);  // a stored entry's key repeats its
//   record's static constexpr uint64_t kMinEntryBytes;           // fewest bytes a stored entry
//   takes
// Record: default-constructible, void Write(StoredWriter&) const, void Read(StoredReader&).
//
// Each entry holds one reference to its record, released when the entry is removed or the tree
// destroyed. Not locked: one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/ValMap.h"

template <class Traits>
class BTreeRoot;
template <class Traits>
class BTreeStoredForm;

template <class Traits>
class BTreeNode {
 public:
  using Key = typename Traits::Key;
  using Record = typename Traits::Record;

  static constexpr size_t kDegree = 3;
  static constexpr size_t kMaxEntries = 2 * kDegree - 1;
  static constexpr size_t kMinEntries = kDegree - 1;

  struct Entry {
    Key key;
    FacePtr<Record> value;
  };

  // Room for a full node is taken at once, so that restructuring never allocates.
  BTreeNode() {
    entries_.reserve(kMaxEntries);
    children_.reserve(kMaxEntries + 1);
  }
  BTreeNode(const BTreeNode&) = delete;
  BTreeNode& operator=(const BTreeNode&) = delete;

  // The record of the key, or NULL. Adds no reference.
  Record* Find(const Key& key) const {
    const BTreeNode* node = this;
    for (;;) {
      const size_t i = node->LowerBound(key);
      if (i < node->entries_.size() && Traits::Compare(node->entries_[i].key, key) == 0)
        return node->entries_[i].value.p;
      if (node->IsLeaf()) return nullptr;
      node = node->children_[i].get();
    }
  }

  // Adds (key, record) of every entry of the subtree to map, without adding references: the
  // node's own entries first, then each child's subtree in order.
  void Collect(ValMap<Key, Record*>& map) const {
    for (const Entry& e : entries_) map.SetAt(e.key, e.value.p);
    for (const auto& child : children_) child->Collect(map);
  }

  // The node's shape, for whoever walks the tree.
  size_t EntryCount() const { return entries_.size(); }
  const Key& KeyAt(size_t i) const { return entries_[i].key; }
  Record* ValueAt(size_t i) const { return entries_[i].value.p; }
  size_t ChildCount() const { return children_.size(); }
  const BTreeNode& ChildAt(size_t i) const { return *children_[i]; }
  bool IsLeaf() const { return children_.empty(); }

 private:
  friend class BTreeRoot<Traits>;
  friend class BTreeStoredForm<Traits>;

  using NodePtr = std::unique_ptr<BTreeNode>;

  // The first position whose key is not smaller than key.
  size_t LowerBound(const Key& key) const {
    size_t i = 0;
    while (i < entries_.size() && Traits::Compare(entries_[i].key, key) < 0) ++i;
    return i;
  }

  // Splits the full child i into itself and z (empty, given by the caller so that nothing here
  // allocates): z takes the last t-1 entries and, of an inner child, the last t children; the
  // median moves up into this node at position i, and z becomes child i+1.
  void SplitChild(size_t i, NodePtr z) {
    BTreeNode& y = *children_[i];
    for (size_t k = kDegree; k < kMaxEntries; ++k) z->entries_.push_back(std::move(y.entries_[k]));
    if (!y.IsLeaf()) {
      for (size_t k = kDegree; k <= kMaxEntries; ++k)
        z->children_.push_back(std::move(y.children_[k]));
      y.children_.erase(y.children_.begin() + kDegree, y.children_.end());
    }
    Entry median = std::move(y.entries_[kDegree - 1]);
    y.entries_.erase(y.entries_.begin() + (kDegree - 1), y.entries_.end());
    entries_.insert(entries_.begin() + i, std::move(median));
    children_.insert(children_.begin() + i + 1, std::move(z));
  }

  // Inserts from this node, which has room, down to a leaf, splitting every full child on the
  // way. A failed allocation leaves a sound tree without the new entry.
  void InsertDescending(Entry entry) {
    BTreeNode* node = this;
    for (;;) {
      size_t a = node->entries_.size();
      while (a > 0 && Traits::Compare(entry.key, node->entries_[a - 1].key) < 0) --a;
      if (node->IsLeaf()) {
        node->entries_.insert(node->entries_.begin() + a, std::move(entry));
        return;
      }
      if (node->children_[a]->entries_.size() == kMaxEntries) {
        node->SplitChild(a, std::make_unique<BTreeNode>());
        if (Traits::Compare(entry.key, node->entries_[a].key) > 0) ++a;
      }
      node = node->children_[a].get();
    }
  }

  // Removes one entry with the key from the subtree and hands it back (empty when the key is
  // absent). Minimal children are readied on the way down, so nothing walks back up; an absent
  // key may still cause rotations and merges.
  std::optional<Entry> RemoveEntry(const Key& key) {
    BTreeNode* p = this;
    for (;;) {
      const size_t i = p->LowerBound(key);
      if (i < p->entries_.size() && Traits::Compare(p->entries_[i].key, key) == 0) {
        if (p->IsLeaf()) {
          Entry removed = std::move(p->entries_[i]);
          p->entries_.erase(p->entries_.begin() + i);
          return removed;
        }
        BTreeNode& left = *p->children_[i];
        BTreeNode& right = *p->children_[i + 1];
        if (left.entries_.size() >= kDegree)
          return std::exchange(p->entries_[i], left.TakeLargest());
        if (right.entries_.size() >= kDegree)
          return std::exchange(p->entries_[i], right.TakeSmallest());
        if (left.entries_.size() != kMinEntries || right.entries_.size() != kMinEntries)
          return std::nullopt;  // a malformed tree: report the key absent and change nothing
        p = p->MergeChildren(i);
        continue;
      }
      if (p->IsLeaf()) return std::nullopt;
      p = p->ReadyChild(i);
    }
  }

  // Takes the largest entry of the subtree, readying each last child on the way down. At the
  // last inner level, readying the leaf and taking its last entry is the removal of that leaf's
  // largest key from its parent.
  Entry TakeLargest() {
    BTreeNode* q = this;
    while (!q->IsLeaf()) q = q->ReadyChild(q->children_.size() - 1);
    Entry taken = std::move(q->entries_.back());
    q->entries_.pop_back();
    return taken;
  }

  // The mirror image of TakeLargest, along the first children.
  Entry TakeSmallest() {
    BTreeNode* q = this;
    while (!q->IsLeaf()) q = q->ReadyChild(0);
    Entry taken = std::move(q->entries_.front());
    q->entries_.erase(q->entries_.begin());
    return taken;
  }

  // Makes child a ready for a descent: a child holding exactly t-1 entries gains one from the
  // nearest sibling that holds t or more (left before right at each distance), rotated through
  // the separators in between; with no such sibling it is merged with its right neighbour (its
  // left one when it is the last child). Returns the node to descend into.
  BTreeNode* ReadyChild(size_t a) {
    BTreeNode* child = children_[a].get();
    const size_t count = children_.size();
    if (child->entries_.size() != kMinEntries || count < 2) return child;
    for (size_t d = 1; d < count; ++d) {
      if (a >= d && children_[a - d]->entries_.size() >= kDegree) {
        RotateFromLeft(a - d, a);
        return child;
      }
      if (a + d < count && children_[a + d]->entries_.size() >= kDegree) {
        RotateFromRight(a + d, a);
        return child;
      }
    }
    return MergeChildren(a);
  }

  // Moves one entry from child b to child a (b < a), one separator at a time: for each i from b
  // to a-1, child i's last entry becomes separator i, the old separator goes to the front of
  // child i+1, and child i's last child with it.
  void RotateFromLeft(size_t b, size_t a) {
    for (size_t i = b; i < a; ++i) {
      BTreeNode& from = *children_[i];
      BTreeNode& to = *children_[i + 1];
      Entry separator = std::exchange(entries_[i], std::move(from.entries_.back()));
      from.entries_.pop_back();
      to.entries_.insert(to.entries_.begin(), std::move(separator));
      if (!from.IsLeaf()) {
        NodePtr moved = std::move(from.children_.back());
        from.children_.pop_back();
        to.children_.insert(to.children_.begin(), std::move(moved));
      }
    }
  }

  // Moves one entry from child b to child a (b > a): for each i from a to b-1, child i+1's first
  // entry becomes separator i, the old separator goes to the end of child i, and child i+1's
  // first child with it.
  void RotateFromRight(size_t b, size_t a) {
    for (size_t i = a; i < b; ++i) {
      BTreeNode& to = *children_[i];
      BTreeNode& from = *children_[i + 1];
      Entry separator = std::exchange(entries_[i], std::move(from.entries_.front()));
      from.entries_.erase(from.entries_.begin());
      to.entries_.push_back(std::move(separator));
      if (!from.IsLeaf()) {
        NodePtr moved = std::move(from.children_.front());
        from.children_.erase(from.children_.begin());
        to.children_.push_back(std::move(moved));
      }
    }
  }

  // Merges children i and i+1 (i-1 and i when i is the last child) with the separator between
  // them into the left one and destroys the right one. Returns the merged node.
  BTreeNode* MergeChildren(size_t i) {
    if (i + 1 >= children_.size()) --i;
    BTreeNode& left = *children_[i];
    NodePtr right = std::move(children_[i + 1]);
    children_.erase(children_.begin() + i + 1);
    left.entries_.push_back(std::move(entries_[i]));
    entries_.erase(entries_.begin() + i);
    for (NodePtr& child : right->children_) left.children_.push_back(std::move(child));
    for (Entry& entry : right->entries_) left.entries_.push_back(std::move(entry));
    return &left;
  }

  std::vector<Entry> entries_;
  std::vector<NodePtr> children_;
};
