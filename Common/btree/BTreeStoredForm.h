// The stored form of a B-tree: its nodes written pre-order (a node, then its children), all
// integers little-endian. One node:
//   degree        16 bits   t (3)
//   entryCount n  16 bits   number of entries
//   childCount c  16 bits   0 for a leaf, else n+1
//   entries       n entry records (the key, then its record), in ascending key order
//   children      c node records, child 0 first
// An empty tree is the six bytes 03 00 00 00 00 00.
//
// Reading accepts exactly the trees the algorithms make, and nothing it has not checked:
// degree 3 everywhere, 0..5 entries (2..5 below the root), c = 0 or c = n+1 with n > 0, keys
// strictly ascending within each node and between the separators around it, each key equal to
// its record's, and all leaves at one depth. The depth is bounded before each descent by the
// smallest tree that deep that the rest of the stream could hold, so a hostile image cannot
// nest deeply; every count and length is checked against the bytes left before anything is
// allocated for it.
#pragma once

#include <cstdint>
#include <memory>
#include <new>

#include "Common/btree/BTreeNode.h"
#include "Common/btree/StoredFields.h"
#include "platform/base/hresult.h"
#include "platform/com/stream.h"

template <class Traits>
class BTreeStoredForm {
  using Node = BTreeNode<Traits>;
  using Key = typename Traits::Key;
  using Record = typename Traits::Record;

 public:
  static HRESULT Write(const Node& root, IStream* stream) {
    try {
      StoredWriter out(stream);
      WriteSubtree(out, root);
      return S_OK;
    } catch (const StateStreamError&) {
      return STG_E_WRITEFAULT;
    } catch (const StoredFormatError&) {
      return E_FAIL;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  // Reads a whole tree into root, which must be empty. On failure root holds part of the image
  // and is to be discarded.
  static HRESULT Read(Node& root, IStream* stream) {
    try {
      StoredReader in(stream);
      Reading reading{in, MaxHeight(in.Remaining())};
      ReadSubtree(reading, root, 1, nullptr, nullptr);
      return S_OK;
    } catch (const StoredFormatError&) {
      return STG_E_DOCFILECORRUPT;
    } catch (const StateStreamError&) {
      return STG_E_READFAULT;
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
  }

  // The greatest height (levels, the root's being 1) of a sound tree whose entries fit in
  // `bytes`: a tree of height h > 1 holds at least 2*t^(h-1) - 1 entries.
  static int MaxHeight(uint64_t bytes) {
    int height = 1;
    uint64_t power = 1;  // t^(height-1)
    for (;;) {
      power *= Node::kDegree;
      const uint64_t fewestEntries = 2 * power - 1;
      if (fewestEntries > bytes / Traits::kMinEntryBytes) return height;
      ++height;
    }
  }

 private:
  struct Reading {
    StoredReader& in;
    int maxHeight;
    int leafDepth = 0;  // the depth of the first leaf read; 0 before
  };

  static void WriteSubtree(StoredWriter& out, const Node& node) {
    out.WriteInt16(static_cast<int16_t>(Node::kDegree));
    out.WriteInt16(static_cast<int16_t>(node.entries_.size()));
    out.WriteInt16(static_cast<int16_t>(node.children_.size()));
    for (const auto& entry : node.entries_) {
      Traits::WriteKey(out, entry.key);
      entry.value->Write(out);
    }
    for (const auto& child : node.children_) WriteSubtree(out, *child);
  }

  // Reads one node at depth (the root's is 1) and its subtree. Its keys must lie strictly
  // between lower and upper (NULL: unbounded).
  static void ReadSubtree(Reading& reading, Node& node, int depth, const Key* lower,
                          const Key* upper) {
    StoredReader& in = reading.in;
    if (in.ReadInt16() != static_cast<int16_t>(Node::kDegree))
      throw StoredFormatError("a node has another degree");
    const int16_t entryCount = in.ReadInt16();
    const int16_t childCount = in.ReadInt16();
    if (entryCount < 0 || childCount < 0)
      throw StoredFormatError("a node's count has its top bit set");
    const size_t n = static_cast<size_t>(entryCount);
    const size_t c = static_cast<size_t>(childCount);
    if (n > Node::kMaxEntries) throw StoredFormatError("a node holds too many entries");
    if (depth > 1 && n < Node::kMinEntries) throw StoredFormatError("a node holds too few entries");
    if (c != 0 && (n == 0 || c != n + 1))
      throw StoredFormatError("a node's children do not match its entries");
    if (c != 0 && depth >= reading.maxHeight)
      throw StoredFormatError("the tree is nested deeper than its size allows");
    in.Require(n * Traits::kMinEntryBytes, "a node's entries exceed the rest of the image");

    for (size_t i = 0; i < n; ++i) {
      Key key = Traits::ReadKey(in);
      FacePtr<Record> record(new Record());
      record->Read(in);
      if (!Traits::KeyMatches(key, *record))
        throw StoredFormatError("an entry's key differs from its record's");
      const Key* before = i ? &node.entries_[i - 1].key : lower;
      if ((before && Traits::Compare(*before, key) >= 0) ||
          (upper && Traits::Compare(key, *upper) >= 0))
        throw StoredFormatError("keys are out of order");
      node.entries_.push_back({std::move(key), std::move(record)});
    }

    // The entries stay in place while the children are read (room for them was reserved).
    for (size_t i = 0; i < c; ++i) {
      node.children_.push_back(std::make_unique<Node>());
      ReadSubtree(reading, *node.children_.back(), depth + 1, i ? &node.entries_[i - 1].key : lower,
                  i < n ? &node.entries_[i].key : upper);
    }

    if (c == 0) {
      if (reading.leafDepth == 0)
        reading.leafDepth = depth;
      else if (reading.leafDepth != depth)
        throw StoredFormatError("the tree's leaves lie at different depths");
    }
  }
};
