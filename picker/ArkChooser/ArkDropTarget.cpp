#include "picker/ArkChooser/ArkDropTarget.h"

#include <algorithm>

#include "Common/ReportMacros.h"
#include "picker/ArkChooser/PickerIds.h"

ArkDropTarget* ArkDropTarget::Make(ArkTreeCore* tree) {
  auto* target = new ArkDropTarget(tree);
  target->AddRef();
  return target;
}

void ArkDropTarget::Disconnect() {
  Clear();
  tree_ = nullptr;
}

ArkNode* ArkDropTarget::TargetAt(POINTL point, TreeHit* hit) {
  *hit = tree_->listener_->HitTestAt(POINT{point.x, point.y});
  return hit->OnItem() && hit->node->key != 0 ? hit->node : nullptr;
}

void ArkDropTarget::Clear() {
  EndHover();
  data_.Release();
  answer_ = DROPEFFECT_NONE;
  offer_ = ArkTreeCore::DropOffer();
  draggedCategories_.clear();
  draggedObjects_.clear();
  if (tree_) tree_->SetDropHighlight(nullptr);
}

HRESULT ArkDropTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  if (!tree_ || !data) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  try {
    Clear();
    allowed_ = default_ = *effect;
    data_ = data;
    TreeHit hit;
    ArkNode* target = TargetAt(point, &hit);
    HRESULT answer = PEL_S_NOTHANDLED;
    if (tree_->firer_)
      answer = tree_->firer_->ConfirmDrop(tree_->IdRecordOf(target).id, data, &allowed_, &default_);
    if (answer == PEL_S_NOTHANDLED || FAILED(answer)) {
      // The data's own effects: copy, move and link for identifiers, HTML or text; link for
      // files; copy and link for a URL; none otherwise.
      DWORD proposed = DROPEFFECT_NONE;
      if (!tree_->Import().GetDropEffect(data, &proposed, &allowed_)) allowed_ = DROPEFFECT_NONE;
      default_ = proposed;
    }
    offer_ = tree_->OfferOf(data);
    DataImport& formats = tree_->Import();
    if (offer_.categories)
      draggedCategories_ =
          formats.ReadIds(data, DataFormats::kCategorySet).value_or(std::vector<GUID>());
    if (offer_.objects)
      draggedObjects_ =
          formats.ReadIds(data, DataFormats::kObjectSet).value_or(std::vector<GUID>());
    answer_ = DataFormats::EffectForKeyState(allowed_, default_, keyState);
  } catch (...) {
    answer_ = DROPEFFECT_NONE;
  }
  EndHover();
  *effect = answer_;
  return S_OK;
}

DWORD ArkDropTarget::AnswerOver(ArkNode* target, DWORD keyState) {
  const ItemInfo& info = tree_->InfoOf(target);
  if (info.kind != kKindCategory) return DROPEFFECT_NONE;
  if (std::find(draggedCategories_.begin(), draggedCategories_.end(), info.id) !=
      draggedCategories_.end())
    return DROPEFFECT_NONE;
  if (tree_->firer_) {
    const HRESULT answer = tree_->firer_->ConfirmDrop(info.id, data_.p, &allowed_, &default_);
    if (answer != PEL_S_NOTHANDLED && SUCCEEDED(answer)) return default_;
  }
  const DWORD effect = DataFormats::EffectForKeyState(allowed_, default_, keyState);
  return ArkTreeCore::RightsTake(info, offer_) ? effect : DROPEFFECT_NONE;
}

HRESULT ArkDropTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  if (!tree_ || !data_.p) {
    *effect = DROPEFFECT_NONE;
    return S_OK;
  }
  try {
    TreeHit hit;
    ArkNode* target = TargetAt(point, &hit);
    answer_ = AnswerOver(target, keyState);
    tree_->SetDropHighlight(target);
    ArmHover(hit);
  } catch (...) {
    answer_ = DROPEFFECT_NONE;
  }
  *effect = answer_;
  return S_OK;
}

HRESULT ArkDropTarget::DragLeave() {
  Clear();
  return S_OK;
}

HRESULT ArkDropTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  if (!effect) return E_INVALIDARG;
  DWORD answer = DROPEFFECT_NONE;
  HRESULT result = S_OK;
  if (!tree_ || !data) {
    *effect = answer;
    return S_OK;
  }
  // What the drag offered, kept from its entry; a drop without an entry reads it now.
  if (!data_.p) {
    DWORD offered = *effect;
    DragEnter(data, keyState, point, &offered);
  }
  const DWORD allowed = allowed_;
  const DWORD defaultEffect = default_;
  const ArkTreeCore::DropOffer offer = offer_;
  EndHover();
  tree_->SetDropHighlight(nullptr);
  try {
    TreeHit hit;
    ArkNode* target = TargetAt(point, &hit);
    ItemInfo info = tree_->InfoOf(target);
    const ItemKey targetKey = target ? target->key : 0;
    if (info.kind != kKindCategory) {
      Clear();
      *effect = DROPEFFECT_NONE;
      return S_OK;
    }
    bool handled = false;
    // A server found gone is connected to again before anything is filed.
    if (!tree_->EnsureServer()) handled = true;
    if (!handled && tree_->firer_) {
      const HRESULT hosts = tree_->firer_->NotifyDrop(info.id, data, answer, &answer);
      if (hosts == PEL_S_DROPANSWERED) {
        // What the host answered stands only once something was filed in the new category.
        answer = DROPEFFECT_NONE;
        Face<ICategory> root = tree_->CategoryOf(nullptr);
        const GUID made = root.p ? tree_->CreateCategory(root.p, nullptr) : GUID_NULL;
        if (made == GUID_NULL) {
          handled = true;
        } else {
          info = ItemInfo();
          info.id = made;
          info.kind = kKindCategory;
        }
      } else if (hosts != PEL_S_NOTHANDLED && SUCCEEDED(hosts)) {
        handled = true;
      }
    }
    if (!handled && !tree_) handled = true;
    // Only what the category's rights take, whatever the source did with the answers given.
    if (!handled && ArkTreeCore::RightsTake(info, offer)) {
      if (tree_->Dragging()) tree_->SetExpandOnArrival(tree_->items_.Find(targetKey));
      ArkTreeCore::ImportOutcome outcome;
      tree_->WithServer([&] {
        outcome = tree_->ImportInto(info, data);
        return SUCCEEDED(outcome.hr);
      });
      result = outcome.hr;
      // A drop that filed nothing is answered with no effect: the source keeps what it has.
      answer = DROPEFFECT_NONE;
      if (SUCCEEDED(outcome.hr) && outcome.added > 0) {
        answer = DataFormats::EffectForKeyState(allowed, defaultEffect, keyState);
        // A move makes the source forget what it moved: only when everything arrived, and never
        // into a category that held one of the items already.
        if (answer == DROPEFFECT_MOVE && (outcome.heldAlready || !outcome.allArrived))
          answer = DROPEFFECT_COPY;
        // Files are kept by their paths: a source that moved them would take them away.
        if (answer == DROPEFFECT_MOVE && outcome.byPath) answer = DROPEFFECT_COPY;
      }
    } else if (!handled) {
      answer = DROPEFFECT_NONE;
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
    answer = DROPEFFECT_NONE;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught processing dropped data.");
    answer = DROPEFFECT_NONE;
  }
  Clear();
  *effect = answer;
  return result;
}

void ArkDropTarget::ArmHover(const TreeHit& hit) {
  const ItemKey onButton = hit.part == TreeHitPart::kButton && hit.node ? hit.node->key : 0;
  if (onButton != 0 && onButton == hover_) return;
  EndHover();
  if (onButton == 0 || !tree_->timers_) return;
  hover_ = onButton;
  tree_->timers_->Arm(kTimerHoverExpand, kHoverExpandMs);
}

void ArkDropTarget::EndHover() {
  if (tree_ && tree_->timers_) tree_->timers_->Kill(kTimerHoverExpand);
  hover_ = 0;
}

void ArkDropTarget::OnHoverTimer() {
  if (!tree_) return;
  if (tree_->timers_) tree_->timers_->Kill(kTimerHoverExpand);
  // The item stays the hovered one: moving off its button and back toggles it again.
  if (ArkNode* node = tree_->items_.Find(hover_)) tree_->listener_->ToggleExpanded(node);
}
