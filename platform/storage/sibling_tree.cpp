// The red-black trees that hold the elements of each storage.
#include <algorithm>

#include "platform/storage/directory.h"
#include "platform/storage/element_name.h"

namespace tamsel::storage {

namespace {
constexpr EntryColor kRed = EntryColor::kRed;
constexpr EntryColor kBlack = EntryColor::kBlack;
}  // namespace

// A missing entry counts as black, so the fixups can ask about absent children without a check.
bool Directory::IsRed(uint32_t id) const { return id != kNoEntry && entries_[id].color == kRed; }
uint32_t Directory::Left(uint32_t id) const {
  return id == kNoEntry ? kNoEntry : entries_[id].left;
}
uint32_t Directory::Right(uint32_t id) const {
  return id == kNoEntry ? kNoEntry : entries_[id].right;
}

// Sets the link and the child's parent_ together. The former child's parent_ is not touched, so
// callers relink or clear that entry themselves.
void Directory::SetLeft(uint32_t id, uint32_t to) {
  Edit(id).left = to;
  if (to != kNoEntry) parent_[to] = id;
}

void Directory::SetRight(uint32_t id, uint32_t to) {
  Edit(id).right = to;
  if (to != kNoEntry) parent_[to] = id;
}

// Calls Edit just for a real change of colour, and ignores a missing entry.
void Directory::SetColor(uint32_t id, EntryColor color) {
  if (id != kNoEntry && entries_[id].color != color) Edit(id).color = color;
}

// The top entry's parent is kNoEntry, not the storage's id; climbing loops and ReplaceChild
// recognise the top by this.
void Directory::SetTop(uint32_t storage, uint32_t to) {
  Edit(storage).child = to;
  if (to != kNoEntry) parent_[to] = kNoEntry;
}

void Directory::ReplaceChild(uint32_t storage, uint32_t parent, uint32_t old, uint32_t to) {
  if (parent == kNoEntry)
    SetTop(storage, to);
  else if (Left(parent) == old)
    SetLeft(parent, to);
  else
    SetRight(parent, to);
}

// With A at id, B its right child and C the left child of B: C becomes A's right child, B takes
// A's place and A becomes B's left child. The name order is unchanged.
void Directory::RotateLeft(uint32_t storage, uint32_t id) {
  uint32_t up = Right(id);
  if (up == kNoEntry) return;
  SetRight(id, Left(up));
  // Must come before SetLeft(up, id), which overwrites parent_[id] with the new parent.
  ReplaceChild(storage, parent_[id], id, up);
  SetLeft(up, id);
}

void Directory::RotateRight(uint32_t storage, uint32_t id) {
  uint32_t up = Left(id);
  if (up == kNoEntry) return;
  SetLeft(id, Right(up));
  ReplaceChild(storage, parent_[id], id, up);
  SetRight(up, id);
}

uint32_t Directory::Find(uint32_t storage, std::u16string_view name) const {
  // In a storage listed in unordered_, the names cannot guide a descent, so its elements are
  // compared one by one.
  if (unordered_.count(storage)) {
    std::vector<uint32_t> all;
    Children(storage, &all);
    for (uint32_t id : all)
      if (CompareElementNames(name, entries_[id].name) == 0) return id;
    return kNoEntry;
  }
  uint32_t id = entries_[storage].child;
  while (id != kNoEntry) {
    int order = CompareElementNames(name, entries_[id].name);
    if (order == 0) return id;
    id = order < 0 ? entries_[id].left : entries_[id].right;
  }
  return kNoEntry;
}

// Walks left subtree, entry, right subtree with its own stack instead of recursion, so a deep tree
// does not use up the call stack. The result is in name order if the tree is. The links must form
// no cycle, or the walk would not end.
void Directory::Children(uint32_t storage, std::vector<uint32_t>* out) const {
  out->clear();
  out->reserve(entries_.size());  // one allocation, however many elements there are
  std::vector<uint32_t> path;
  path.reserve(64);
  uint32_t id = entries_[storage].child;
  while (id != kNoEntry || !path.empty()) {
    while (id != kNoEntry) {
      path.push_back(id);
      id = entries_[id].left;
    }
    id = path.back();
    path.pop_back();
    out->push_back(id);
    id = entries_[id].right;
  }
}

void Directory::Insert(uint32_t storage, uint32_t id) {
  // The descent below picks sides by name, so the tree has to be in order first.
  if (unordered_.count(storage)) Rebuild(storage);
  uint32_t parent = kNoEntry;
  bool toLeft = false;
  for (uint32_t at = entries_[storage].child; at != kNoEntry;) {
    parent = at;
    // An equal name would go to the right and be stored twice; callers must make sure the name is
    // not taken.
    toLeft = CompareElementNames(entries_[id].name, entries_[at].name) < 0;
    at = toLeft ? entries_[at].left : entries_[at].right;
  }
  DirEntry& e = Edit(id);
  e.left = e.right = kNoEntry;
  // A red entry leaves the number of black entries on each path as it was, so the one rule it can
  // break is that a red entry has no red child. InsertFixup repairs that.
  e.color = kRed;
  parent_[id] = parent;
  if (parent == kNoEntry)
    SetTop(storage, id);
  else if (toLeft)
    SetLeft(parent, id);
  else
    SetRight(parent, id);
  InsertFixup(storage, id);
}

// On each pass the only possible fault is that id and its parent are both red. A red uncle lets
// recolouring push the fault two levels up; otherwise one or two rotations end it.
void Directory::InsertFixup(uint32_t storage, uint32_t id) {
  while (IsRed(parent_[id])) {
    uint32_t parent = parent_[id];
    uint32_t grand = parent_[parent];
    if (grand == kNoEntry) break;
    bool parentIsLeft = parent == Left(grand);
    uint32_t uncle = parentIsLeft ? Right(grand) : Left(grand);
    if (IsRed(uncle)) {
      SetColor(parent, kBlack);
      SetColor(uncle, kBlack);
      SetColor(grand, kRed);
      id = grand;
      continue;
    }
    if (parentIsLeft) {
      // An inner child is first turned into an outer one. With grand C, parent A and id B,
      // rotating at A puts B above A; rotating at C then leaves black B over red A and C.
      if (id == Right(parent)) {
        id = parent;
        RotateLeft(storage, id);
        parent = parent_[id];
      }
      SetColor(parent, kBlack);
      SetColor(grand, kRed);
      RotateRight(storage, grand);
    } else {
      if (id == Left(parent)) {
        id = parent;
        RotateRight(storage, id);
        parent = parent_[id];
      }
      SetColor(parent, kBlack);
      SetColor(grand, kRed);
      RotateLeft(storage, grand);
    }
  }
  // Recolouring may have reached the top, which must be black.
  SetColor(entries_[storage].child, kBlack);
}

// Unlinks id, which must be in this storage's tree, and notes the colour that its position, or its
// successor's, took out of the tree. Losing a black one leaves paths short, which RemoveFixup
// mends.
void Directory::Remove(uint32_t storage, uint32_t id) {
  if (unordered_.count(storage)) Rebuild(storage);
  EntryColor removedColor = entries_[id].color;
  uint32_t moved;        // the entry that takes the removed place's subtree
  uint32_t movedParent;  // its parent afterwards (it may be kNoEntry)
  if (Left(id) == kNoEntry || Right(id) == kNoEntry) {
    moved = Left(id) == kNoEntry ? Right(id) : Left(id);
    // Kept apart from moved, because moved may be kNoEntry and then has no parent_ to ask.
    movedParent = parent_[id];
    ReplaceChild(storage, parent_[id], id, moved);
  } else {
    uint32_t next = Right(id);  // the following name takes the removed entry's place
    while (Left(next) != kNoEntry) next = Left(next);
    // next takes over both the place and the colour of id, so the position that really disappears
    // is the old one of next.
    removedColor = entries_[next].color;
    moved = Right(next);
    // When next is the right child of id it keeps its own right subtree, so moved hangs below next
    // itself.
    if (parent_[next] == id) {
      movedParent = next;
    } else {
      movedParent = parent_[next];
      ReplaceChild(storage, parent_[next], next, moved);
      SetRight(next, Right(id));
    }
    ReplaceChild(storage, parent_[id], id, next);
    SetLeft(next, Left(id));
    Edit(next).color = entries_[id].color;
  }
  DirEntry& gone = Edit(id);
  gone.left = gone.right = kNoEntry;
  parent_[id] = kNoEntry;
  if (removedColor == kBlack) RemoveFixup(storage, moved, movedParent);
}

// Paths through id hold one black entry too few. Each pass either moves that shortage up to the
// parent or ends it by rotating; a red id or the top ends the loop and is painted black.
void Directory::RemoveFixup(uint32_t storage, uint32_t id, uint32_t parent) {
  while (id != entries_[storage].child && !IsRed(id) && parent != kNoEntry) {
    bool isLeft = id == Left(parent);
    uint32_t sibling = isLeft ? Right(parent) : Left(parent);
    // Rotating a red sibling up leaves the shortage as it is but gives id a black sibling, which
    // the cases below need.
    if (IsRed(sibling)) {
      SetColor(sibling, kBlack);
      SetColor(parent, kRed);
      if (isLeft)
        RotateLeft(storage, parent);
      else
        RotateRight(storage, parent);
      sibling = isLeft ? Right(parent) : Left(parent);
    }
    if (sibling == kNoEntry) {  // only in a tree that was not balanced; move up
      id = parent;
      parent = parent_[id];
      continue;
    }
    uint32_t nearChild = isLeft ? Left(sibling) : Right(sibling);
    uint32_t farChild = isLeft ? Right(sibling) : Left(sibling);
    // Painting the sibling red makes its side equally short, so the shortage now belongs to the
    // whole subtree of parent.
    if (!IsRed(nearChild) && !IsRed(farChild)) {
      SetColor(sibling, kRed);
      id = parent;
      parent = parent_[id];
      continue;
    }
    // Only the near child is red: rotating at the sibling moves the red entry to the far side,
    // where the last step needs it.
    if (!IsRed(farChild)) {
      SetColor(nearChild, kBlack);
      SetColor(sibling, kRed);
      if (isLeft)
        RotateRight(storage, sibling);
      else
        RotateLeft(storage, sibling);
      sibling = isLeft ? Right(parent) : Left(parent);
      farChild = isLeft ? Right(sibling) : Left(sibling);
    }
    // The sibling rises with the parent's colour and the parent comes down black, so the side of
    // id gains one black entry. The far child turns black to make up for the sibling on its own
    // side.
    SetColor(sibling, entries_[parent].color);
    SetColor(parent, kBlack);
    SetColor(farChild, kBlack);
    if (isLeft)
      RotateLeft(storage, parent);
    else
      RotateRight(storage, parent);
    id = entries_[storage].child;
    break;
  }
  SetColor(id, kBlack);
}

// blackHeight is indexed by entry id and must have room for the ids in the tree; their old values
// are not read. Names must rise strictly, so duplicates fail as well.
bool Directory::IsWellFormedTree(uint32_t storage, std::vector<uint32_t>& blackHeight) const {
  std::vector<uint32_t> inOrder;
  Children(storage, &inOrder);
  for (size_t i = 1; i < inOrder.size(); ++i)
    if (CompareElementNames(entries_[inOrder[i - 1]].name, entries_[inOrder[i]].name) >= 0)
      return false;
  uint32_t top = entries_[storage].child;
  if (top == kNoEntry) return true;
  if (IsRed(top)) return false;
  // Children before parents: the reverse of a pre-order walk.
  std::vector<uint32_t> preOrder;
  preOrder.reserve(inOrder.size());
  std::vector<uint32_t> pending;
  pending.reserve(inOrder.size());
  pending.push_back(top);
  while (!pending.empty()) {
    uint32_t id = pending.back();
    pending.pop_back();
    preOrder.push_back(id);
    if (entries_[id].left != kNoEntry) pending.push_back(entries_[id].left);
    if (entries_[id].right != kNoEntry) pending.push_back(entries_[id].right);
  }
  auto heightOf = [&](uint32_t id) { return id == kNoEntry ? 0u : blackHeight[id]; };
  for (auto it = preOrder.rbegin(); it != preOrder.rend(); ++it) {
    const DirEntry& e = entries_[*it];
    // Both sides must hold the same number of black entries. A black top over two red leaves sees
    // 0 and 0, and gets height 1 itself.
    if (heightOf(e.left) != heightOf(e.right)) return false;
    if (e.color == kRed && (IsRed(e.left) || IsRed(e.right))) return false;
    blackHeight[*it] = heightOf(e.left) + (e.color == kBlack ? 1 : 0);
  }
  return true;
}

// Builds a tree from nodes[lo, hi) with the middle one on top. Five nodes give index 2 at depth 0,
// 1 and 4 at depth 1, 0 and 3 at depth 2. depths follows the positions in nodes, not the entry
// ids.
uint32_t Directory::BuildBalanced(const std::vector<uint32_t>& nodes, size_t lo, size_t hi,
                                  uint32_t parent, int depth, std::vector<int>& depths) {
  if (lo >= hi) return kNoEntry;
  size_t mid = lo + (hi - lo) / 2;
  uint32_t id = nodes[mid];
  parent_[id] = parent;
  depths[mid] = depth;
  uint32_t left = BuildBalanced(nodes, lo, mid, id, depth + 1, depths);
  uint32_t right = BuildBalanced(nodes, mid + 1, hi, id, depth + 1, depths);
  DirEntry& e = Edit(id);
  e.left = left;
  e.right = right;
  return id;
}

// Makes the tree of a storage a red-black tree in name order again: a balanced tree over the
// sorted names, black but for the deepest level, which is red.
void Directory::Rebuild(uint32_t storage) {
  // The entries are collected before any link changes, since BuildBalanced overwrites the links
  // that Children follows.
  std::vector<uint32_t> nodes;
  Children(storage, &nodes);
  std::stable_sort(nodes.begin(), nodes.end(), [&](uint32_t a, uint32_t b) {
    return CompareElementNames(entries_[a].name, entries_[b].name) < 0;
  });
  std::vector<int> depths(nodes.size(), 0);
  uint32_t top = BuildBalanced(nodes, 0, nodes.size(), kNoEntry, 0, depths);
  SetTop(storage, top);
  // Halving fills the levels above the deepest one, so with that level red each path holds equally
  // many black entries. A single entry has depth 0 and stays black.
  int deepest = nodes.empty() ? 0 : *std::max_element(depths.begin(), depths.end());
  for (size_t i = 0; i < nodes.size(); ++i)
    Edit(nodes[i]).color = (deepest > 0 && depths[i] == deepest) ? kRed : kBlack;
  // From here on Find can descend by name again.
  unordered_.erase(storage);
}

}  // namespace tamsel::storage
