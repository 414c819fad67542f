// The tree's options and selection: which caret moves are admitted, clicks with Ctrl and Shift,
// keys, focus, programmatic selection, and the firing of the tree's actions.
#include <algorithm>

#include "Common/ReportMacros.h"
#include "client/ActionManager/ActionInterfaces.h"
#include "client/StockIds.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/interfaces/ArkChooser.h"
#include "platform/ui/keys.h"

namespace {

// Whether the item is "Removed Items" or lies under it.
bool InRemovedItems(const ArkNode* node) {
  for (; node; node = node->parent)
    if (node->key != 0 && node->info.id == ArkID_RemovedItems) return true;
  return false;
}

}  // namespace

void ArkTreeCore::SetOptions(DWORD a, DWORD b, BYTE c) {
  const TreeOptions old = options_;
  // Bytes 0 and 1 of the first option word affect which items the tree has, so a change there
  // builds it anew; the options tested further down need a repaint at most.
  const bool rebuild = TreeOptions::Byte(a, 0) != TreeOptions::Byte(old.a, 0) ||
                       TreeOptions::Byte(a, 1) != TreeOptions::Byte(old.a, 1);
  // Stored before the rebuild, so that the new tree is made under the new options.
  options_ = TreeOptions{a, b, c};
  if (rebuild) {
    Replace([] {});
    Rebuild();
  }
  if (TreeOptions::Byte(b, 1) != TreeOptions::Byte(old.b, 1) ||
      TreeOptions::Byte(b, 3) != TreeOptions::Byte(old.b, 3) || c != old.c)
    listener_->Repaint();
}

void ArkTreeCore::SetReadOnly(bool readOnly) {
  readOnly_ = readOnly;
  listener_->Repaint();
}

// ---- The selection list.

ArkNode* ArkTreeCore::Current() const {
  // The front of the list is the current item. The list holds keys, so an item that has gone gives
  // null here and not a dangling pointer.
  return selection_.empty() ? nullptr : items_.Find(selection_.front());
}

std::vector<ArkNode*> ArkTreeCore::Selection() const {
  std::vector<ArkNode*> nodes;
  for (ItemKey key : selection_)
    if (ArkNode* node = items_.Find(key)) nodes.push_back(node);
  return nodes;
}

void ArkTreeCore::ClearSelectionList() {
  // The flags go first, while the keys to find the nodes by are still there.
  for (ItemKey key : selection_)
    if (ArkNode* node = items_.Find(key)) node->selected = false;
  selection_.clear();
}

void ArkTreeCore::TakeOut(ArkNode* node) {
  node->selected = false;
  selection_.erase(std::remove(selection_.begin(), selection_.end(), node->key), selection_.end());
}

void ArkTreeCore::PutFirst(ArkNode* node) {
  if (!node || node->key == 0) return;
  // Taken out first, so a key never stands twice: with 5, 8 in the list, putting 8 first gives 8,
  // 5.
  TakeOut(node);
  selection_.insert(selection_.begin(), node->key);
  node->selected = true;
}

bool ArkTreeCore::DrawsSelected(const ArkNode* node) const {
  if (!node || node->key == 0) return false;
  // The order decides: the drop highlight wins, then an unselected item whose menu is open is
  // drawn as the sole selected one, and after that the real selection shows if the tree has the
  // focus or always shows it.
  if (node->key == dropHighlight_) return true;
  if (contextMenuActive_ && contextItem_ != 0) {
    const ArkNode* context = items_.Find(contextItem_);
    if (context && !context->selected) return node == context;
  }
  return node->selected && (hasFocus_ || ShowsSelectionAlways());
}

void ArkTreeCore::SetDropHighlight(const ArkNode* node) {
  const ItemKey key = node ? node->key : 0;
  if (key == dropHighlight_) return;
  dropHighlight_ = key;
  listener_->Repaint();
}

void ArkTreeCore::SetContextItem(ArkNode* node, bool menuActive) {
  contextItem_ = node ? node->key : 0;
  contextMenuActive_ = menuActive;
  listener_->Repaint();
}

// ---- Caret moves.

bool ArkTreeCore::Admits(const ArkNode* node) const {
  // The request names the item that may take the caret. While it names one, a caret move to an
  // item with another id is turned down.
  return request_.id == kAnyItem || IdRecordOf(node).id == request_.id;
}

bool ArkTreeCore::MoveCaret(ArkNode* node) {
  if (!Admits(node)) {
    // The listener is told the old caret again, so that a view that already moved can go back.
    listener_->CaretMoved(Caret());
    return false;
  }
  caret_ = node ? node->key : 0;
  listener_->CaretMoved(node);
  SelectionChanged(node);
  return true;
}

void ArkTreeCore::SelectionChanged(ArkNode* node) {
  bool emptied = false;
  // Without Ctrl or Shift the node replaces the selection; with either it joins at the front and
  // the others stay.
  if (!request_.ctrl && !request_.shift) {
    ClearSelectionList();
    emptied = true;
  }
  if (node) {
    PutFirst(node);
    anchor_ = node->key;
  }
  if (emptied || node) listener_->Repaint();
  // Receivers hear of a selection of one item or none; with two or more the action is held back.
  const bool fire = request_.fire && selection_.size() < 2;
  // A request serves one move. It is reset before the action fires, since a receiver may select
  // something itself and must not have its request wiped.
  request_ = SelectionRequest();
  if (fire) FireSelectionChanged(node);
}

bool ArkTreeCore::OnViewCaretChange(ArkNode* node) { return MoveCaret(node); }

void ArkTreeCore::BeforeKey(UINT vk) {
  // Ctrl and Shift move nothing by themselves, so they leave the request as it is.
  if (vk == VK_CONTROL || vk == VK_SHIFT) return;
  request_.id = kAnyItem;
  request_.kind = 0;
  request_.fire = true;
}

void ArkTreeCore::AfterKey(UINT vk) {
  if (vk == VK_CONTROL || vk == VK_SHIFT) return;
  // A key that moved no caret has left its open request behind; closing it keeps a later move from
  // slipping through.
  if (request_.id == kAnyItem) request_ = SelectionRequest();
}

bool ArkTreeCore::OnLeftButtonDown(const TreeHit& hit, bool ctrl, bool shift) {
  pendingClick_.reset();
  request_.ctrl = ctrl;
  request_.shift = shift;
  // The expand button is not a selection click; false tells the caller that the press was not
  // dealt with here.
  if (hit.part == TreeHitPart::kButton) return false;
  ArkNode* node = hit.OnItem() ? hit.node : nullptr;
  if (node && node->key == 0) node = nullptr;
  if (node && hit.part == TreeHitPart::kStateIcon && ShowsCheckBoxes()) {
    // Shift turns the option round: with subcategories checked along, a plain click takes the
    // branch and Shift the single item; without the option it is the other way.
    if (ChecksSubcategories() != shift) {
      if (node->marked)
        UnmarkBranch(node);
      else
        MarkBranch(node);
    } else {
      Toggle(node);
    }
  }
  if (node && node->selected) {
    // A press on a selected item: it may begin a drag of the selection, so the click's effect on
    // the selection waits for the release.
    request_ = SelectionRequest();
    pendingClick_ = PendingClick{node->key, ctrl, shift};
    return true;
  }
  if (!ctrl && !shift) ClearSelectionList();
  PutFirst(node);
  const ItemIdRecord record = IdRecordOf(node);
  request_ = SelectionRequest{record.id, record.kind, true, ctrl, shift};
  if (!node) {
    // With no caret there is no move to report, yet the selection must still be settled and the
    // action fired.
    if (Caret()) {
      MoveCaret(nullptr);
    } else {
      SelectionChanged(nullptr);
    }
    return true;
  }
  MoveCaret(node);
  return true;
}

void ArkTreeCore::OnLeftButtonUp() {
  if (!pendingClick_) return;
  const PendingClick click = *pendingClick_;
  pendingClick_.reset();
  ArkNode* node = items_.Find(click.key);
  // With a single item selected the release has nothing to narrow down.
  if (!node || !node->selected || selection_.size() < 2) return;
  // A plain click keeps only this item; Ctrl or Shift takes it out of the selection.
  TakeOut(node);
  anchor_ = node->key;
  ArkNode* target = (click.ctrl || click.shift) ? Current() : node;
  // The caret landing here is part of the click, so the next label edit on this item is refused,
  // once; BeginLabelEdit clears the key whatever its answer.
  noEdit_ = target ? target->key : 0;
  request_ = SelectionRequest{IdRecordOf(target).id, IdRecordOf(target).kind, true, click.ctrl,
                              click.shift};
  MoveCaret(target);
}

void ArkTreeCore::OnFocusGained() {
  hasFocus_ = true;
  listener_->Repaint();
  FireFocusGained(Current());
}

void ArkTreeCore::OnFocusLost() {
  hasFocus_ = false;
  listener_->Repaint();
}

bool ArkTreeCore::BeginLabelEdit(ArkNode* node) {
  const bool refused = !node || node->key == 0 || node->key == noEdit_;
  noEdit_ = 0;
  return !refused;
}

// ---- Selection by id.

ArkNode* ArkTreeCore::NearestWithId(const GUID& id) {
  const std::vector<ArkNode*>& candidates = items_.NodesOf(id);
  if (candidates.empty()) return nullptr;
  // A lone candidate is taken wherever it stands, even under "Removed Items".
  if (candidates.size() == 1) return candidates.front();
  // A category that lives elsewhere too is found at its own place, not at a place under "Removed
  // Items" (where a temporary category of search results, say, holds it).
  const bool outsideOnly = std::any_of(candidates.begin(), candidates.end(),
                                       [](const ArkNode* node) { return !InRemovedItems(node); });
  auto wanted = [&](const ArkNode* node) {
    return node->key != 0 && node->info.id == id && !(outsideOnly && InRemovedItems(node));
  };
  ArkNode* found = nullptr;
  auto search = [&](ArkNode* top) {
    if (found) return;
    if (wanted(top)) {
      found = top;
      return;
    }
    ArkTreeItems::Walk(top, [&](ArkNode* node) {
      if (found) return false;
      if (wanted(node)) found = node;
      return !found;
    });
  };
  ArkNode* from = Current();
  if (!from) {
    search(&items_.Root());
    return found;
  }
  // The current item's subtree, then its later siblings' subtrees, then outward: at each
  // ancestor, its other children.
  search(from);
  for (ArkNode* level = from; !found && level->parent; level = level->parent) {
    ArkNode* parent = level->parent;
    // From row 2 of five children the order is 3, 4, then 0, 1.
    for (size_t i = static_cast<size_t>(level->row) + 1; !found && i < parent->children.size(); ++i)
      search(parent->children[i].get());
    for (size_t i = 0; !found && i < static_cast<size_t>(level->row); ++i)
      search(parent->children[i].get());
  }
  return found;
}

bool ArkTreeCore::SelectCategory(const GUID& id, bool fire) {
  ArkNode* target = nullptr;
  // Three cases: the first item below the root, the item nearest to the current one, or none. An
  // id that is not found also ends as none and empties the selection.
  if (id == kSelectFirstItem) {
    ArkNode& root = items_.Root();
    target = root.children.empty() ? nullptr : root.children.front().get();
  } else if (id != GUID_NULL && id != ArkID_NoSelection) {
    target = NearestWithId(id);
  }
  // Already current: no caret move and no action, and the caller gets false.
  if (target && target == Current()) return false;
  if (target) listener_->EnsureVisible(target);
  const ItemIdRecord record = IdRecordOf(target);
  // Must name the target before MoveCaret, or Admits could turn it down by an older request.
  request_ = SelectionRequest{record.id, record.kind, fire, false, false};
  MoveCaret(target);
  return Caret() == target;
}

// ---- Actions.

void ArkTreeCore::FireAction(const GUID& action, const GUID& id) {
  if (!firer_) return;
  try {
    Face<IIdBag> bag;
    if (FAILED(CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                                reinterpret_cast<void**>(&bag.p))) ||
        !bag.p) {
      // Nulled so that the face does not release a pointer from a failed call.
      bag.p = nullptr;
      return;
    }
    bag->Insert(id);
    firer_->NotifyAll(action, bag.p);
  } catch (...) {
  }
}

void ArkTreeCore::FireFocusGained(const ArkNode* node) {
  FireAction(ActionID_FocusGained, IdRecordOf(node).id);
}

void ArkTreeCore::FireSelectionChanged(const ArkNode* node) {
  FireAction(ActionID_SelectionChanged, IdRecordOf(node).id);
}

void ArkTreeCore::FireCheckChanged(const ArkNode* node, bool checked) {
  FireAction(checked ? ActionID_Marked : ActionID_Unmarked, IdRecordOf(node).id);
}

void ArkTreeCore::FireItemUpdated(const ItemIdRecord& record) {
  // Categories and everything else are told apart by the action, as the bag carries just the id.
  FireAction(record.kind == kKindCategory ? ActionID_ItemUpdated : ActionID_ItemUpdatedOther,
             record.id);
}
