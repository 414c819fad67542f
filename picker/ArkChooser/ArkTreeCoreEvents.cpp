// The tree's reactions to the server's events on its root category. Each finds the items of the
// ids it names through the index of items by id; nothing walks the whole tree.
#include "Common/ReportMacros.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/ArkTreeEvtHandler.h"
#include "picker/ArkChooser/PickerIds.h"
#include "store/interfaces/CoreKinds.h"
#include "userarks/interfaces/UIArks.h"

// Ties the tree to the server's events and turns each event into edits of the items on show. One
// id can stand at several places, so an add or a forget works on every item of the parent id,
// while a name or property change works on every item of the id itself. The handlers look the
// items up again for each event and hold no node pointers between events; what must wait for a
// later event is kept as a key or an id. A handler that gets past its first checks ends by firing
// an item-updated action, even when no item here was touched.
bool ArkTreeCore::AttachSinks() {
  // Stays in place when the attach fails, so the retry uses the same sink until DetachSinks lets
  // it go.
  if (sink_.IsEmpty()) sink_.p = ArkTreeEvtHandler::Make(this);
  bool attached = false;
  try {
    attached = source_->AttachSinks(static_cast<ICategoryTreeEvents*>(sink_.p));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Attach ConnectionPoints..");
  }
  live_ = attached;
  listener_->LiveChanged(attached);
  // A tree that does not hear the server tries again with the reconnect timer.
  if (!attached && timers_) timers_->Arm(kTimerReconnect, kReconnectMs);
  return attached;
}

void ArkTreeCore::DetachSinks() {
  if (sink_.IsEmpty()) return;
  try {
    source_->DetachSinks();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught DetachFromConnectionPoints..");
  }
  // Reached even when the source threw. The sink was made with a pointer to this tree, so the tie
  // is cut before the tree gives up its own reference.
  sink_->Disconnect();
  sink_.Release();
  live_ = false;
}

void ArkTreeCore::OnCategoryAdd(const GUID& parent, const GUID& child) {
  std::vector<ArkNode*> parents = ItemsOf(parent);
  Face<ICacheEntry> entry;
  bool entryAsked = false;
  std::optional<ItemInfo> info;
  for (ArkNode* item : parents) {
    // A repeated event adds nothing. A child that is the item itself or stands above it is skipped
    // too: with A over B, an add of A under B would nest without end.
    if (child == GUID_NULL || items_.ChildWithId(item, child) || item->IsOrIsUnder(child)) continue;
    // An empty entry is a valid answer, so a flag of its own remembers that the source was asked;
    // several places of the parent cost one call.
    if (!entryAsked) {
      entry = source_->GetCacheEntry(child);
      entryAsked = true;
    }
    if (entry.p) {
      Visited visited;
      AddEntry(item, entry.p, true, visited);
    } else {
      // Without a cache entry the item is made from the bare record and queued as pending.
      if (!info) info = source_->CategoryInfo(child);
      if (!info) continue;
      if (ArkNode* added = InsertItem(item, *info)) AddPending(added);
    }
    // Expanded after the insert, when there is a child to show, and cleared so that later adds
    // leave the item as the user has it.
    if (dropTarget_ && item->key == dropTarget_) {
      listener_->Expand(item);
      dropTarget_ = 0;
    }
  }
  FireItemUpdated(ItemIdRecord{parent, kKindCategory});
}

void ArkTreeCore::OnCategoryForget(const GUID& parent, const GUID& child) {
  // Takes the child away below this parent alone; its places under other parents stay.
  for (ArkNode* item : ItemsOf(parent))
    if (ArkNode* gone = items_.ChildWithId(item, child)) RemoveItem(gone);
  FireItemUpdated(ItemIdRecord{parent, kKindCategory});
}

void ArkTreeCore::OnObjectAdd(const GUID& category, const GUID& object) {
  if (!ShowsObjects() || category == GUID_NULL || object == GUID_NULL) return;
  std::optional<ItemInfo> info;
  for (ArkNode* item : ItemsOf(category)) {
    if (items_.ChildWithId(item, object)) continue;
    // ObjectInfo gives a plain record, so the optional only tells whether it was asked for yet.
    if (!info) info = source_->ObjectInfo(object);
    InsertItem(item, *info);
  }
  FireItemUpdated(ItemIdRecord{category, kKindCategory});
}

void ArkTreeCore::OnObjectDel(const GUID& category, const GUID& object) {
  if (!ShowsObjects()) return;
  for (ArkNode* item : ItemsOf(category))
    if (ArkNode* gone = items_.ChildWithId(item, object)) RemoveItem(gone);
  FireItemUpdated(ItemIdRecord{category, kKindCategory});
}

void ArkTreeCore::SetPendingNewCategory(Face<ICategory> category, ArkNode* under) {
  pendingNew_ = std::move(category);
  // The key is kept, not the node, since the item may be gone when the name event arrives.
  pendingNewUnder_ = under ? under->key : 0;
}

void ArkTreeCore::OnNameChange(const GUID& category, const std::string& newName) {
  ArkNode* shown = nullptr;
  if (!pendingNew_.IsEmpty()) {
    GUID made = GUID_NULL;
    pendingNew_->GetID(&made);
    if (made == category) {
      // Below the item it was made under first, then anywhere.
      if (ArkNode* under = items_.Find(pendingNewUnder_)) shown = items_.ChildWithId(under, made);
      if (!shown) shown = FirstWithId(made);
      pendingNew_.Release();
      pendingNewUnder_ = 0;
    }
  }
  for (ArkNode* item : ItemsOf(category)) {
    // The root's name is set in its record directly, without the index's Rename.
    if (item == &items_.Root()) {
      item->info.name = newName;
      continue;
    }
    if (item->info.name != newName) items_.Rename(item, newName);
  }
  if (shown) listener_->EnsureVisible(shown);
  FireItemUpdated(ItemIdRecord{category, kKindCategory});
}

void ArkTreeCore::OnPropChange(const GUID& object, const GUID& property) {
  if (property != PropID_Name && property != ResTypeID_Icon && property != PropID_AccessRights &&
      property != kPropRefreshesItem)
    return;
  std::vector<ArkNode*> items = ItemsOf(object);
  ItemInfo fresh;
  if (!items.empty()) {
    std::optional<ItemInfo> category = source_->CategoryInfo(object);
    fresh = category ? *category : source_->ObjectInfo(object);
  } else {
    // Nothing shows this id, so the source is not asked; the record is sent out as an object's,
    // which makes the action ActionID_ItemUpdatedOther.
    fresh.id = object;
    fresh.kind = kKindObject;
  }
  for (ArkNode* item : items) {
    ItemInfo& record = item->info;
    const std::string oldName = record.name;
    record.id = fresh.id;
    record.kind = fresh.kind;
    record.type = fresh.type;
    record.hasChildren = fresh.hasChildren;
    record.rightsKnown = fresh.rightsKnown;
    record.rights = fresh.rights;
    // Compared before the new icon id is stored; -1 drops the picture that belonged to the old
    // icon.
    if (record.iconId != fresh.iconId) record.image = -1;
    record.iconId = fresh.iconId;
    images_->Choose(*item);
    if (item == &items_.Root())
      record.name = fresh.name;
    else
      items_.Rename(item, fresh.name);
  }
  FireItemUpdated(fresh.IdRecord());
}
