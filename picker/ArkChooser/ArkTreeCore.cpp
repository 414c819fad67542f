// The tree's loading: the root, building from the category cache, the objects of categories, the
// "Connecting to category manager." notice and the retries of categories not yet cached.
#include "picker/ArkChooser/ArkTreeCore.h"

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "picker/ArkChooser/ArkDropTarget.h"
#include "picker/ArkChooser/ArkTreeEvtHandler.h"
#include "picker/ArkChooser/BoundedWalks.h"
#include "picker/ArkChooser/PickerIds.h"

ArkTreeCore::ArkTreeCore(std::unique_ptr<ArkTreeSource> source,
                         std::unique_ptr<ArkTreeImages> images)
    : source_(std::move(source)),
      images_(images ? std::move(images) : std::make_unique<ArkTreeImages>()) {
  items_.SetForgetHook([this](ArkNode* node) { Forget(node); });
  images_->Choose(items_.Root());
}

ArkTreeCore::~ArkTreeCore() {
  // COM callers may hold the drop target longer than the tree lives, so it is cut off first. The
  // hooks come off before items_ is destroyed, so its nodes cannot call back into a half-destroyed
  // core.
  if (dropSink_.p) dropSink_->Disconnect();
  DetachSinks();
  items_.SetForgetHook(nullptr);
  items_.SetListener(nullptr);
}

void ArkTreeCore::SetListener(ArkTreeListener* listener) {
  // quiet_ stands in for a missing listener, so listener_ can be called without a test; items_
  // gets the pointer as given.
  listener_ = listener ? listener : &quiet_;
  items_.SetListener(listener);
}

const ItemInfo& ArkTreeCore::InfoOf(const ArkNode* node) const {
  return node ? node->info : items_.Root().info;
}

bool ArkTreeCore::SetRoot(const GUID& root, bool showRoot) {
  ItemInfo& record = items_.Root().info;
  if (root == record.id && showRoot == showRoot_) return false;
  // The old tree is emptied while the old root is still in place; the sinks then come off before
  // the source changes its root and go on again after it. A change of showRoot alone skips that
  // and only rebuilds.
  Replace([] {});
  showRoot_ = showRoot;
  if (root != record.id) {
    DetachSinks();
    source_->SetRoot(root);
    record = ItemInfo();
    record.id = root;
    record.kind = kKindCategory;
    try {
      if (std::optional<ItemInfo> info = source_->CategoryInfo(root)) record = *info;
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught getting a category.");
    }
    // The fetched record may have replaced both fields. The id must equal the root asked for, as
    // the test at the top compares against it.
    record.id = root;
    record.kind = kKindCategory;
    images_->Choose(items_.Root());
    AttachSinks();
  }
  Rebuild();
  return true;
}

void ArkTreeCore::Replace(const std::function<void()>& build) {
  items_.Reset(build);
  listener_->CaretMoved(Caret());
}

void ArkTreeCore::Rebuild() {
  // A rebuild replaces the items, so it waits while a dialog is busy. One flag is enough: several
  // requests meanwhile become a single rebuild in SetDialogBusy.
  if (dialogBusy_) {
    rebuildDeferred_ = true;
    return;
  }
  rebuildDeferred_ = false;
  if (items_.Root().info.id == GUID_NULL) return;  // no root yet
  Face<ICacheEntry> entry;
  try {
    entry = source_->GetCacheSubtree(items_.Root().info.id, ShowsObjects());
  } catch (...) {
    entry.Release();
  }
  if (entry.IsEmpty()) {
    REPORT_FAILURE("The cached root category is NULL.");
    ShowConnecting();
    return;
  }
  // The reconnect timer stays while it is still needed for the root's events.
  if (timers_ && live_) timers_->Kill(kTimerReconnect);
  try {
    Replace([&] {
      Visited visited;
      AddEntry(&items_.Root(), entry.p, showRoot_, visited);
    });
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught rebuilding the tree.");
  }
  listener_->Repaint();
}

void ArkTreeCore::ShowConnecting() {
  Replace([this] {
    ItemInfo notice;
    notice.name = kConnectingText;
    std::unique_ptr<ArkNode> node = ArkTreeItems::MakeNotice(notice);
    node->normalImage = node->selectedImage = kImagePlain;
    items_.Insert(&items_.Root(), std::move(node));
  });
  if (timers_) timers_->Arm(kTimerReconnect, kReconnectMs);
}

void ArkTreeCore::SetDialogBusy(bool busy) {
  dialogBusy_ = busy;
  if (!busy && rebuildDeferred_) Rebuild();
}

void ArkTreeCore::OnTimer(UINT_PTR id) {
  if (id == kTimerHoverExpand) {
    if (dropSink_.p) dropSink_->OnHoverTimer();
  } else if (id == kTimerRetryPending) {
    RetryPending();
  } else if (id == kTimerRebuildAfterReconnect) {
    if (timers_) timers_->Kill(kTimerRebuildAfterReconnect);
    const ArkNode* current = Current();
    // Rebuilding replaces the nodes, so the selection is carried over by id rather than by
    // pointer, and SelectCategory is told not to fire.
    const GUID kept = current ? current->info.id : GUID_NULL;
    Rebuild();
    if (kept != GUID_NULL) SelectCategory(kept, false);
  } else if (id == kTimerServerUnreachable) {
    if (timers_) timers_->Kill(kTimerServerUnreachable);
    ShowServerUnreachable();
  } else if (id == kTimerReconnect) {
    // Killed before the work, since Rebuild may arm it anew through ShowConnecting.
    if (timers_) timers_->Kill(kTimerReconnect);
    if (!live_) AttachSinks();
    // A busy flag left standing would turn this Rebuild into a deferred one.
    dialogBusy_ = false;
    Rebuild();
    if (!live_ && timers_) timers_->Arm(kTimerReconnect, kReconnectMs);
  }
}

ItemInfo ArkTreeCore::InfoFromEntry(ICacheEntry* entry, const GUID& id) {
  ItemInfo info;
  info.id = id;
  info.kind = kKindCategory;
  info.type = kTypeCategory;
  CoTaskString name;
  if (SUCCEEDED(entry->GetName(&name.taskMem))) name.AdoptTaskMem();
  info.name = name.text;
  info.hasChildren = entry->HasObjects() == S_OK;
  SuggestedRights rights{};
  const HRESULT hasRights = entry->GetRights(&rights);
  if (hasRights == S_OK) {
    info.rightsKnown = true;
    info.rights = rights;
  } else if (FAILED(hasRights)) {
    // Rights that cannot be read allow nothing (no rights at all allow everything).
    info.rightsKnown = true;
    info.rights = SuggestedRights{};
  }
  GUID icon = GUID_NULL;
  if (SUCCEEDED(entry->GetIcon(&icon))) info.iconId = icon;
  return info;
}

void ArkTreeCore::AddEntry(ArkNode* parent, ICacheEntry* entry, bool insertSelf, Visited& visited) {
  if (!insertSelf) {
    AddChildren(parent, entry, visited);
    return;
  }
  GUID id = GUID_NULL;
  if (FAILED(entry->GetID(&id)) || id == GUID_NULL) return;
  // A category below itself (stale data of a cycle) ends the walk.
  if (parent->IsOrIsUnder(id)) return;
  // The key pairs parent and id, so a repeated entry under one parent is handled once, while a
  // category listed under two parents gets an item under both.
  if (!visited.insert(VisitKey{parent, id}).second) return;
  // An item already there stays in place with its key and marks; it is only renamed if needed and
  // filled with what it lacks.
  if (ArkNode* existing = items_.ChildWithId(parent, id)) {
    CoTaskString name;
    if (SUCCEEDED(entry->GetName(&name.taskMem))) {
      name.AdoptTaskMem();
      if (name.text != existing->info.name) items_.Rename(existing, name.text);
    }
    AddObjects(existing, entry);
    AddChildren(existing, entry, visited);
    return;
  }
  // A new item is built apart, with everything below it, and joins the tree in one step.
  std::unique_ptr<ArkNode> node = items_.Make(InfoFromEntry(entry, id));
  images_->Choose(*node);
  // The parent link is set before the node joins, because IsOrIsUnder climbs it: with A holding B
  // and B holding A, the inner A finds A above B and stops.
  node->parent = parent;
  AddObjects(node.get(), entry);
  AddChildren(node.get(), entry, visited);
  items_.Insert(parent, std::move(node));
}

void ArkTreeCore::AddChildren(ArkNode* item, ICacheEntry* entry, Visited& visited) {
  Face<ICacheEntryEnum> children;
  if (FAILED(entry->ListSubcats(&children.p)) || !children.p) {
    children.p = nullptr;
  } else {
    WalkCacheEntries(children.p, kMaxWalkedEntries, [&](ICacheEntry* child) {
      AddEntry(item, child, true, visited);
      return true;
    });
  }
  // Gathered first, because RemoveItem changes the children vector being walked.
  std::vector<ArkNode*> nameless;
  for (const auto& child : item->children)
    if (child->info.id == GUID_NULL) nameless.push_back(child.get());
  for (ArkNode* child : nameless) RemoveItem(child);
  items_.SortBuilt(item);
}

void ArkTreeCore::AddObjects(ArkNode* item, ICacheEntry* entry) {
  if (!ShowsObjects() || !entry || entry->HasObjects() != S_OK) return;
  Face<IGuidList> objects;
  if (FAILED(entry->ListObjects(&objects.p)) || !objects.p) {
    objects.p = nullptr;
    return;
  }
  WalkListedIds(objects.p, [&](const GUID& object) {
    if (object != GUID_NULL && !items_.ChildWithId(item, object))
      InsertItem(item, source_->ObjectInfo(object));
    return true;
  });
}

ArkNode* ArkTreeCore::InsertItem(ArkNode* parent, const ItemInfo& info) {
  // One id appears at most once under a parent; a duplicate gives NULL, so a caller that uses the
  // result must test it.
  if (items_.ChildWithId(parent, info.id)) return nullptr;
  std::unique_ptr<ArkNode> node = items_.Make(info);
  images_->Choose(*node);
  ArkNode* placed = items_.Insert(parent, std::move(node));
  if (placed->info.kind == kKindCategory && ShowsObjects()) {
    Face<ICacheEntry> entry = source_->GetCacheEntry(placed->info.id);
    AddObjects(placed, entry.p);
  }
  return placed;
}

void ArkTreeCore::AddPending(ArkNode* node) {
  // The key is kept, not the pointer, as the node may be gone when the timer comes. Resetting
  // retries_ gives the whole waiting list the full count of tries again.
  pending_.push_back(node->key);
  retries_ = 0;
  if (timers_) timers_->Arm(kTimerRetryPending, kRetryPendingMs);
}

void ArkTreeCore::RetryPending() {
  if (timers_) timers_->Kill(kTimerRetryPending);
  std::vector<ItemKey> waiting;
  // The swap leaves pending_ empty to collect the keys that are still not cached; keys whose item
  // has gone drop out in the loop.
  waiting.swap(pending_);
  for (ItemKey key : waiting) {
    ArkNode* node = items_.Find(key);
    if (!node) continue;
    Face<ICacheEntry> entry;
    try {
      entry = source_->GetCacheEntry(node->info.id);
    } catch (...) {
      entry.Release();
    }
    if (entry.IsEmpty()) {
      pending_.push_back(key);
      continue;
    }
    Visited visited;
    AddEntry(node->parent, entry.p, true, visited);
  }
  if (pending_.empty()) return;
  // The first try does not count: with a limit of 3 the timer is armed three more times, so four
  // runs pass before the list is given up.
  if (retries_ < kMaxPendingRetries) {
    ++retries_;
    if (timers_) timers_->Arm(kTimerRetryPending, kRetryPendingMs);
  } else {
    retries_ = 0;
    pending_.clear();
  }
}

void ArkTreeCore::RemoveItem(ArkNode* node) {
  ArkNode* current = Current();
  // Asked before Remove, since the node and everything below it are gone afterwards. Forget clears
  // caret_ for a removed item, so Current() below looks among the survivors.
  const bool currentGoes = current && current->IsWithin(node);
  ArkNode* parent = node->parent;
  items_.Remove(node);
  if (!currentGoes) return;
  // The selection moves to another selected item, else to the parent of the item that went.
  ArkNode* next = Current();
  // The root position is not selected, so removing a top-level item can leave no selection; the
  // listener and hosts are then told of NULL.
  if (!next && parent && parent != &items_.Root()) next = parent;
  caret_ = next ? next->key : 0;
  if (next) {
    PutFirst(next);
    anchor_ = next->key;
  }
  listener_->CaretMoved(next);
  listener_->Repaint();
  FireSelectionChanged(next);
}

// Clears the stored keys that name a node about to go, so none of them outlives its item. pending_
// is left out; RetryPending skips keys it cannot find.
void ArkTreeCore::Forget(ArkNode* node) {
  const ItemKey key = node->key;
  if (key == 0) return;
  if (node->marked) --markedCount_;
  if (node->selected) TakeOut(node);
  if (caret_ == key) caret_ = 0;
  if (anchor_ == key) anchor_ = 0;
  if (noEdit_ == key) noEdit_ = 0;
  if (contextItem_ == key) contextItem_ = 0;
  if (dropHighlight_ == key) dropHighlight_ = 0;
  if (pendingClick_ && pendingClick_->key == key) pendingClick_.reset();
  if (dropTarget_ == key) dropTarget_ = 0;
  if (pendingNewUnder_ == key) pendingNewUnder_ = 0;
}

ArkNode* ArkTreeCore::FirstWithId(const GUID& id) {
  ArkNode* found = nullptr;
  ArkTreeItems::Walk(&items_.Root(), [&](ArkNode* node) {
    if (found) return false;
    if (node->key != 0 && node->info.id == id) found = node;
    return !found;
  });
  return found;
}

ArkNode* ArkTreeCore::NextWithId(const ArkNode* after, const GUID& id) {
  bool passed = false;
  ArkNode* found = nullptr;
  ArkTreeItems::Walk(&items_.Root(), [&](ArkNode* node) {
    if (found) return false;
    if (passed && node->key != 0 && node->info.id == id) found = node;
    // Set after the test, so the item `after` is not returned itself. With NULL for `after`
    // nothing is ever passed and the result is NULL.
    if (node == after) passed = true;
    return !found;
  });
  return found;
}

std::vector<ArkNode*> ArkTreeCore::ItemsOf(const GUID& id) {
  std::vector<ArkNode*> nodes = items_.NodesOf(id);
  // A hidden root has no item of its own at the top, so the root position stands for it in the
  // answer.
  if (!showRoot_ && id == items_.Root().info.id) nodes.push_back(&items_.Root());
  return nodes;
}
