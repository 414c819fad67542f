// Helpers of the B-tree tests: a small integer-keyed tree whose records count themselves, a
// walker that checks the tree's invariants, a printer of node shapes, and a builder of stored
// images written byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Common/btree/BTreeRoot.h"
#include "Common/btree/IndexTrees.h"
#include "Common/tests/memory_stream.h"

namespace btreetest {

// A record that knows its key, carries a tag and counts the live instances.
class IntRecord : public RefCounted {
 public:
  static inline int live = 0;
  IntRecord() { ++live; }
  IntRecord(int32_t key, int32_t tag) : key(key), tag(tag) { ++live; }
  ~IntRecord() override { --live; }

  void Write(StoredWriter& out) const {
    out.WriteInt32(key);
    out.WriteInt32(tag);
  }
  void Read(StoredReader& in) {
    key = in.ReadInt32();
    tag = in.ReadInt32();
  }

  int32_t key = 0;
  int32_t tag = 0;
};

struct IntTraits {
  using Key = int32_t;
  using Record = IntRecord;
  static constexpr uint64_t kMinEntryBytes = 12;
  static int Compare(int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; }
  static void WriteKey(StoredWriter& out, int32_t key) { out.WriteInt32(key); }
  static int32_t ReadKey(StoredReader& in) { return in.ReadInt32(); }
  static bool KeyMatches(int32_t key, const IntRecord& record) { return key == record.key; }
};
using IntTree = BTreeRoot<IntTraits>;

inline void InsertInt(IntTree& tree, int32_t key, int32_t tag = 0) {
  tree.Insert(key, FacePtr<IntRecord>(new IntRecord(key, tag)));
}

// "[3 6]([1 2] [4 5] [7 8 9])": a node's keys, then its children's shapes in parentheses.
inline std::string Shape(const BTreeNode<IntTraits>& node) {
  std::string text = "[";
  for (size_t i = 0; i < node.EntryCount(); ++i)
    text += (i ? " " : "") + std::to_string(node.KeyAt(i));
  text += "]";
  if (!node.IsLeaf()) {
    text += "(";
    for (size_t i = 0; i < node.ChildCount(); ++i) text += (i ? " " : "") + Shape(node.ChildAt(i));
    text += ")";
  }
  return text;
}

// The entries in key order.
template <class Traits>
void InOrder(const BTreeNode<Traits>& node,
             std::vector<std::pair<typename Traits::Key, typename Traits::Record*>>& out) {
  for (size_t i = 0; i <= node.EntryCount(); ++i) {
    if (!node.IsLeaf()) InOrder(node.ChildAt(i), out);
    if (i < node.EntryCount()) out.emplace_back(node.KeyAt(i), node.ValueAt(i));
  }
}

// Checks the shape rules of a tree of minimum degree 3; returns the first fault found, or "".
// With unique keys, keys must be strictly ascending; otherwise equal neighbours are allowed.
template <class Traits>
std::string CheckInvariants(const BTreeNode<Traits>& root, bool unique) {
  using Key = typename Traits::Key;
  struct Walk {
    bool unique = true;
    int leafDepth = 0;
    std::string fault;

    bool InOrder(const Key& a, const Key& b) const {
      int c = Traits::Compare(a, b);
      return unique ? c < 0 : c <= 0;
    }
    void Visit(const BTreeNode<Traits>& node, int depth, const Key* lower, const Key* upper) {
      if (!fault.empty()) return;
      const size_t n = node.EntryCount();
      if (n > 5) fault = "a node holds more than 5 entries";
      if (depth > 1 && n < 2) fault = "a node below the root holds fewer than 2 entries";
      if (!node.IsLeaf() && node.ChildCount() != n + 1) fault = "children do not match entries";
      if (depth == 1 && n == 0 && !node.IsLeaf()) fault = "an empty root has children";
      for (size_t i = 0; i < n && fault.empty(); ++i) {
        const Key* before = i ? &node.KeyAt(i - 1) : lower;
        if ((before && !InOrder(*before, node.KeyAt(i))) ||
            (upper && !InOrder(node.KeyAt(i), *upper)))
          fault = "keys out of order";
        if (!node.ValueAt(i)) fault = "an entry without a record";
      }
      if (!fault.empty()) return;
      if (node.IsLeaf()) {
        if (leafDepth == 0) leafDepth = depth;
        if (leafDepth != depth) fault = "leaves at different depths";
        return;
      }
      for (size_t i = 0; i <= n; ++i)
        Visit(node.ChildAt(i), depth + 1, i ? &node.KeyAt(i - 1) : lower,
              i < n ? &node.KeyAt(i) : upper);
    }
  };
  Walk walk;
  walk.unique = unique;
  walk.Visit(root, 1, nullptr, nullptr);
  return walk.fault;
}

template <class Tree>
std::vector<BYTE> StoredBytes(const Tree& tree) {
  commontest::MemoryStream stream;
  EXPECT_EQ(tree.WriteNode(&stream), S_OK);
  return stream.bytes;
}

template <class Tree>
HRESULT LoadBytes(Tree& tree, const std::vector<BYTE>& bytes) {
  commontest::MemoryStream stream;
  stream.bytes = bytes;
  return tree.ReadNode(&stream);
}

inline GUID MakeId(uint32_t data1, uint16_t data2 = 0, uint16_t data3 = 0, uint8_t data4First = 0) {
  return GUID{data1, data2, data3, {data4First, 0, 0, 0, 0, 0, 0, 0}};
}

// A stored image written field by field, independently of the code under test.
class Image {
 public:
  Image& U16(uint16_t v) { return Bytes({static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)}); }
  Image& U32(uint32_t v) {
    return Bytes({static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                  static_cast<BYTE>(v >> 24)});
  }
  Image& Id(const GUID& g) {
    U32(g.Data1).U16(g.Data2).U16(g.Data3);
    for (BYTE b : g.Data4) bytes.push_back(b);
    return *this;
  }
  Image& Text(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A node header.
  Image& Node(uint16_t entries, uint16_t children, uint16_t degree = 3) {
    return U16(degree).U16(entries).U16(children);
  }
  // An object-tree entry: key MakeId(k), then a record of that GUID without names.
  Image& ObjectEntry(uint32_t k) { return Id(MakeId(k)).Id(MakeId(k)).U32(0); }
  // A name-tree entry: key and record name `name`, set version 1, the one GUID MakeId(1).
  Image& NameEntry(const std::string& name) {
    return Text(name).Text(name).U32(1).U32(1).Id(MakeId(1));
  }
  Image& Pad(size_t count) {
    bytes.insert(bytes.end(), count, 0);
    return *this;
  }
  Image& Bytes(std::initializer_list<BYTE> list) {
    bytes.insert(bytes.end(), list);
    return *this;
  }

  std::vector<BYTE> bytes;
};

}  // namespace btreetest
