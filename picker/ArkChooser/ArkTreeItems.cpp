/*
 * Owns the tree's nodes and keeps three things in step: the child lists with their row numbers,
 * the indexes by key and id, and what the listener has been told. The live flag decides how a
 * change is made: under a live parent it is sorted and announced, under one being built it is
 * appended silently. Code that builds a subtree must call SortBuilt on its lists before joining
 * it, because later insertions search them as sorted.
 */
#include "picker/ArkChooser/ArkTreeItems.h"

#include <algorithm>

#include "platform/base/unicode.h"

// Categories come first, then the other kinds by number; names, ignoring case, decide only within
// a kind. A category "Zoo" thus precedes an object "apple".
int CompareItems(const ItemInfo& a, const ItemInfo& b) {
  if (a.kind == b.kind) return CompareNoCase(a.name, b.name);
  if (a.kind == kKindCategory) return -1;
  if (b.kind == kKindCategory) return 1;
  return a.kind < b.kind ? -1 : 1;
}

namespace {

bool Before(const std::unique_ptr<ArkNode>& a, const std::unique_ptr<ArkNode>& b) {
  return CompareItems(a->info, b->info) < 0;
}

const std::vector<ArkNode*> kNoNodes;

}  // namespace

ArkTreeItems::ArkTreeItems() : listener_(&quiet_) {
  root_.info.kind = kKindCategory;
  root_.info.image = -1;
  root_.live = true;
}

std::unique_ptr<ArkNode> ArkTreeItems::Make(const ItemInfo& info) {
  auto node = std::make_unique<ArkNode>();
  node->key = ++lastKey_;
  if (node->key == 0) node->key = ++lastKey_;  // the counter wrapped: 0 names no item
  node->info = info;
  return node;
}

// Key 0 keeps a notice out of both indexes, so Find, NodesOf and Count don't see it.
std::unique_ptr<ArkNode> ArkTreeItems::MakeNotice(const ItemInfo& info) {
  auto node = std::make_unique<ArkNode>();
  node->info = info;
  return node;
}

// Runs for nodes under a parent being built as well, so lookups can return nodes that aren't shown
// yet.
void ArkTreeItems::Register(ArkNode* node) {
  if (node->key == 0) return;
  byKey_[node->key] = node;
  byId_[node->info.id].push_back(node);
}

// The hook runs while the node can still be found, and for notices too. The id entry is located
// through info.id, so the id must not change while the node is registered.
void ArkTreeItems::Forget(ArkNode* node) {
  if (forget_) forget_(node);
  if (node->key == 0) return;
  byKey_.erase(node->key);
  auto found = byId_.find(node->info.id);
  if (found == byId_.end()) return;
  std::vector<ArkNode*>& nodes = found->second;
  nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
  if (nodes.empty()) byId_.erase(found);
}

void ArkTreeItems::Renumber(ArkNode* parent, size_t from) {
  for (size_t i = from; i < parent->children.size(); ++i)
    parent->children[i]->row = static_cast<int>(i);
}

ArkNode* ArkTreeItems::Insert(ArkNode* parent, std::unique_ptr<ArkNode> node) {
  ArkNode* placed = node.get();
  placed->parent = parent;
  Register(placed);
  if (!parent->live) {
    placed->row = static_cast<int>(parent->children.size());
    parent->children.push_back(std::move(node));
    return placed;
  }
  // Places the node after its equals: "B" joining a, b, c goes to row 2.
  auto at = std::upper_bound(parent->children.begin(), parent->children.end(), node, Before);
  const size_t row = static_cast<size_t>(at - parent->children.begin());
  // Walk skips its starting node, so placed is marked separately. Both happen before the listener
  // hears of the subtree.
  Walk(placed, [](ArkNode* below) {
    below->live = true;
    return true;
  });
  placed->live = true;
  listener_->BeforeInsert(parent, static_cast<int>(row));
  parent->children.insert(at, std::move(node));
  Renumber(parent, row);
  listener_->AfterInsert();
  return placed;
}

void ArkTreeItems::SortBuilt(ArkNode* parent) {
  if (parent->live) return;
  std::stable_sort(parent->children.begin(), parent->children.end(), Before);
  Renumber(parent, 0);
}

void ArkTreeItems::Remove(ArkNode* node) {
  ArkNode* parent = node->parent;
  if (!parent) return;
  const size_t row = static_cast<size_t>(node->row);
  // Guards against a row number that no longer matches the node's place.
  if (row >= parent->children.size() || parent->children[row].get() != node) return;
  Walk(node, [this](ArkNode* below) {
    Forget(below);
    return true;
  });
  Forget(node);
  if (parent->live) listener_->BeforeRemove(parent, static_cast<int>(row));
  // Held until the function returns, so the subtree outlives AfterRemove and is destroyed after
  // the listener has heard the removal end.
  std::unique_ptr<ArkNode> gone = std::move(parent->children[row]);
  parent->children.erase(parent->children.begin() + static_cast<std::ptrdiff_t>(row));
  Renumber(parent, row);
  if (parent->live) listener_->AfterRemove();
}

// With the root not live, insertions under it during build are appended without notice. build has
// to sort the root's list itself, since SortBuilt does nothing once the root is live again.
void ArkTreeItems::Reset(const std::function<void()>& build) {
  listener_->BeforeReset();
  Walk(&root_, [this](ArkNode* node) {
    Forget(node);
    return true;
  });
  root_.children.clear();
  root_.live = false;
  try {
    build();
  } catch (...) {
    // A failed build keeps what it had inserted and still ends the reset, so the listener gets its
    // matching AfterReset before the exception goes on.
    root_.live = true;
    Walk(&root_, [](ArkNode* node) { return node->live = true; });
    listener_->AfterReset();
    throw;
  }
  root_.live = true;
  Walk(&root_, [](ArkNode* node) { return node->live = true; });
  listener_->AfterReset();
}

// The new name is set first because the comparison reads it. Renaming a to d among a, c, e counts
// one sibling not after it, so to is 1, the index once the node has been taken out: c, d, e.
void ArkTreeItems::Rename(ArkNode* node, const std::string& name) {
  node->info.name = name;
  ArkNode* parent = node->parent;
  if (!parent) return;
  if (!parent->live) {
    listener_->ItemChanged(node);
    return;
  }
  auto& siblings = parent->children;
  const size_t from = static_cast<size_t>(node->row);
  // The place the node takes among the others, as an insertion would choose it: after every
  // sibling it does not sort before.
  size_t to = 0;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (i != from && !Before(siblings[from], siblings[i])) ++to;
  if (to != from) {
    listener_->BeforeMove(parent, static_cast<int>(from), static_cast<int>(to));
    std::unique_ptr<ArkNode> moving = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    // Rows before the lower of the two places keep their numbers.
    Renumber(parent, std::min(from, to));
    listener_->AfterMove();
  }
  listener_->ItemChanged(node);
}

ArkNode* ArkTreeItems::Find(ItemKey key) const {
  auto found = byKey_.find(key);
  return found == byKey_.end() ? nullptr : found->second;
}

// Searches the occurrences of the id instead of the children, which is short even under a large
// parent.
ArkNode* ArkTreeItems::ChildWithId(const ArkNode* parent, const GUID& id) const {
  for (ArkNode* node : NodesOf(id))
    if (node->parent == parent) return node;
  return nullptr;
}

// The reference is to the index's own list, which Insert and Remove alter; copy it before changing
// the tree in a loop.
const std::vector<ArkNode*>& ArkTreeItems::NodesOf(const GUID& id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? kNoNodes : found->second;
}

// The child is used again after visit returns true, so visit must not destroy it in that case.
void ArkTreeItems::Walk(ArkNode* parent, const std::function<bool(ArkNode*)>& visit) {
  for (size_t i = 0; i < parent->children.size(); ++i) {
    ArkNode* child = parent->children[i].get();
    if (visit(child)) Walk(child, visit);
  }
}
