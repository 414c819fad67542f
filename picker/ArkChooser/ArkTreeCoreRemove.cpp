// The remove command: the confirmation when it is needed, the selection moved off the removed
// items, the forgets, and the web-clipping documents of what the forgets deleted.
#include <algorithm>

#include "Common/ReportMacros.h"
#include "envelopes/interfaces/Envelopes.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/ForgetConfirm.h"
#include "store/interfaces/PelItem.h"

namespace {

// An object whose documents go once its removal succeeded, held open from before the removal.
struct HeldDocuments {
  GUID removedItem;
  Face<IPelItem> object;
  Face<IWebFolderControl> folder;
};

std::vector<HeldDocuments> HoldDocuments(const std::vector<ForgetConfirm::DocumentHolder>& of) {
  std::vector<HeldDocuments> held;
  for (const ForgetConfirm::DocumentHolder& holder : of) {
    HeldDocuments documents{holder.removedItem, {}, {}};
    if (FAILED(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                                reinterpret_cast<void**>(&documents.object.p))) ||
        !documents.object.p || FAILED(documents.object->Open(holder.object)))
      continue;
    documents.folder = QueryFace<IWebFolderControl>(documents.object.p);
    if (!documents.folder.p) continue;
    // The folder goes with the object: when the forget deletes it, its purge takes the folder
    // along; a forget that fails deletes nothing and removes nothing.
    documents.folder->SetDeleteWithObject(TRUE);
    held.push_back(std::move(documents));
  }
  return held;
}

}  // namespace

void ArkTreeCore::MoveSelectionOff(const std::vector<ArkNode*>& listed) {
  ArkNode* current = Current();
  ArkNode* next = nullptr;
  for (ArkNode* above = current ? current->parent : nullptr; above && above->parent;
       above = above->parent) {
    bool clear = true;
    for (const ArkNode* at = above; at && at->parent; at = at->parent)
      if (at->selected || std::find(listed.begin(), listed.end(), at) != listed.end())
        clear = false;
    if (clear) {
      next = above;
      break;
    }
  }
  ClearSelectionList();
  if (next) {
    const ItemIdRecord record = IdRecordOf(next);
    request_ = SelectionRequest{record.id, record.kind, true, false, false};
    MoveCaret(next);
  } else {
    caret_ = 0;
    anchor_ = 0;
    listener_->CaretMoved(nullptr);
    listener_->Repaint();
  }
}

void ArkTreeCore::RemoveCommand() {
  const std::vector<ArkNode*> listed = FilteredCommandList(0x01);
  if (listed.empty()) {
    listener_->Refused();
    return;
  }
  // What each item is and where it stands, kept: the dialog lets events change the tree.
  struct Removed {
    ItemKey key;
    ItemIdRecord item;
    GUID parent;
  };
  std::vector<Removed> removed;
  std::vector<GUID> ids;
  for (const ArkNode* node : listed) {
    removed.push_back(Removed{node->key, node->info.IdRecord(), IdRecordOf(node->parent).id});
    if (std::find(ids.begin(), ids.end(), node->info.id) == ids.end()) ids.push_back(node->info.id);
  }
  WithServer([&] {
    try {
      ForgetConfirm confirm(ids, *source_);
      if (confirm.NeedsConfirmation()) {
        SetDialogBusy(true);
        const INT_PTR answer = confirm.DoModal(owner_);
        SetDialogBusy(false);
        if (answer != IDOK) return true;
      }
      std::vector<ArkNode*> stillListed;
      for (const Removed& r : removed)
        if (ArkNode* node = items_.Find(r.key)) stillListed.push_back(node);
      MoveSelectionOff(stillListed);

      std::vector<HeldDocuments> documents = HoldDocuments(confirm.DocumentHolders());
      std::vector<GUID> forgotten;
      for (const Removed& r : removed) {
        bool done = false;
        if (r.item.kind == kKindCategory && confirm.removeEverywhere == 1) {
          done = confirm.ForgetEverywhere(r.item.id);
        } else {
          done = SUCCEEDED(ForgetFromParent(r.item, r.parent));
          if (!done && r.item.kind != kKindCategory) listener_->Refused();
        }
        if (done) forgotten.push_back(r.item.id);
      }
      // Documents only of what was removed; an object that stays keeps its folder as it was.
      for (HeldDocuments& held : documents) {
        if (std::find(forgotten.begin(), forgotten.end(), held.removedItem) != forgotten.end())
          held.folder->DiscardFolder();
        else
          held.folder->SetDeleteWithObject(FALSE);
      }
      return forgotten.size() == removed.size();
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught removing items.");
    }
    return false;
  });
}
