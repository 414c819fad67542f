// ArkTreeItems: the items of the picker's tree. Each item is an ArkNode under the invisible root
// position; the items are found by key and, through an index, by id (every occurrence of a
// category that has several parents). Siblings are kept in the order of CompareItems.
//
// A subtree is built apart from the shown tree (its parent not live: children appended, sorted
// once per list by SortBuilt) and then joined to it with one insertion that the listener hears;
// a whole new tree is built the same way inside Reset. So a load costs O(n log n), and the view
// hears one change per joined subtree.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "picker/ArkChooser/ArkNode.h"
#include "picker/ArkChooser/ArkTreeListener.h"

class ArkTreeItems {
 public:
  ArkTreeItems();
  ArkTreeItems(const ArkTreeItems&) = delete;
  ArkTreeItems& operator=(const ArkTreeItems&) = delete;

  void SetListener(ArkTreeListener* listener) { listener_ = listener ? listener : &quiet_; }
  // Told of each node that leaves the tree, before it goes.
  void SetForgetHook(std::function<void(ArkNode*)> hook) { forget_ = std::move(hook); }

  // The root position: its record is the root category's; its children are the top-level items.
  ArkNode& Root() { return root_; }
  const ArkNode& Root() const { return root_; }

  // A new node with the next key (not yet in the tree).
  std::unique_ptr<ArkNode> Make(const ItemInfo& info);
  // A node without a key (a notice such as "Connecting to category manager.").
  static std::unique_ptr<ArkNode> MakeNotice(const ItemInfo& info);

  // Puts the node under parent: appended when the parent is being built, else at its sorted
  // place, heard by the listener. The node as placed.
  ArkNode* Insert(ArkNode* parent, std::unique_ptr<ArkNode> node);
  // Sorts the children of a node being built (nothing for a live node, whose children stay
  // sorted).
  void SortBuilt(ArkNode* parent);
  // Takes the node and everything below it out of the tree.
  void Remove(ArkNode* node);
  // Replaces the whole tree: empties it, runs build (the root position is being built meanwhile)
  // and shows the result at once.
  void Reset(const std::function<void()>& build);
  // A new name for the node; it moves to its sorted place among its siblings.
  void Rename(ArkNode* node, const std::string& name);

  ArkNode* Find(ItemKey key) const;
  // The child of parent with the id; NULL when none.
  ArkNode* ChildWithId(const ArkNode* parent, const GUID& id) const;
  // Every node with the id, in no particular order.
  const std::vector<ArkNode*>& NodesOf(const GUID& id) const;
  // The number of items with a key.
  size_t Count() const { return byKey_.size(); }

  // Calls visit for each node below parent, depth first, children in order; visit answers
  // whether to descend into the node.
  static void Walk(ArkNode* parent, const std::function<bool(ArkNode*)>& visit);

 private:
  void Register(ArkNode* node);
  void Forget(ArkNode* node);
  static void Renumber(ArkNode* parent, size_t from);

  ArkNode root_;
  ItemKey lastKey_ = 0;
  std::unordered_map<ItemKey, ArkNode*> byKey_;
  std::unordered_map<GUID, std::vector<ArkNode*>, GuidHash> byId_;
  ArkTreeListener* listener_ = nullptr;
  ArkTreeListener quiet_;
  std::function<void(ArkNode*)> forget_;
};
