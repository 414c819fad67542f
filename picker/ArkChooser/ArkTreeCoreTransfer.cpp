// The tree's transfers: what a data object offers and what a category's rights take, the paste
// test, the import into a category, and dragging items out.
#include "Common/ReportMacros.h"
#include "client/StockIds.h"
#include "picker/ArkChooser/ArkDropTarget.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/FiledFromRemovedItems.h"
#include "platform/ui/clipboard.h"

// Decides what a data object may bring into a category, brings it in, and runs the drags that
// start in the tree. A paste test lets the action firer answer first, then compares the formats on
// offer with the category's rights. An import goes through the one DataImport kept here, which is
// made on first use and emptied before and after each run, and holds every entry to the rights
// again. A drag out works on ids noted beforehand and, when it ends as a move, forgets each item
// from its old parent.
DataImport& ArkTreeCore::Import() {
  if (!import_) import_ = std::make_unique<DataImport>();
  return *import_;
}

IDropTarget* ArkTreeCore::DropTarget() {
  // Made once and kept, so each caller gets the same drop target.
  if (dropSink_.IsEmpty()) dropSink_.p = ArkDropTarget::Make(this);
  return dropSink_.p;
}

ArkTreeCore::DropOffer ArkTreeCore::OfferOf(IDataObject* data) {
  DropOffer offer;
  if (!data) return offer;
  DataImport& formats = Import();
  offer.categories = formats.HasCategorySet(data);
  offer.objects = formats.HasObjectSet(data);
  offer.idBag = DataFormats::IsAvailable(data, formats.FormatOf(DataFormats::kIdBag));
  offer.importable = formats.HasFiles(data) || formats.HasHtmlOrText(data) || formats.HasUrl(data);
  return offer;
}

bool ArkTreeCore::RightsTake(const ItemInfo& target, const DropOffer& offer) {
  // Unknown rights are no refusal here; ImportInto likewise keeps all entries then.
  if (!target.rightsKnown) return true;
  const LONG rights = target.rights.rights;
  // One match is enough. With rights 0x20, an offer of categories and objects passes; the import
  // then keeps the objects and drops the categories.
  return ((rights & 0x10) && offer.categories) || ((rights & 0x20) && offer.objects) ||
         ((rights & 0x40) && offer.importable);
}

bool ArkTreeCore::CanPasteInto(const ArkNode* target, IDataObject* data) {
  if (!data) return false;
  const ItemInfo& info = InfoOf(target);
  if (info.kind != kKindCategory) return false;
  if (firer_) {
    DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_LINK;
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    const HRESULT answer = firer_->ConfirmDrop(info.id, data, &allowed, &effect);
    // An answer from the firer is final. PEL_S_NOTHANDLED or a failure leaves the choice to the
    // tree's own test.
    if (answer != PEL_S_NOTHANDLED && SUCCEEDED(answer)) return allowed != DROPEFFECT_NONE;
  }
  const DropOffer offer = OfferOf(data);
  return offer.Any() && RightsTake(info, offer);
}

bool ArkTreeCore::PasteEnabled() {
  const ArkNode* current = Current();
  const ItemKey key = current ? current->key : 0;
  // The optional tells "not asked yet" from "no". The answer is reused while the current item
  // stays the same, which saves opening the clipboard on each call.
  if (!pasteState_ || pasteStateFor_ != key) {
    Face<IDataObject> clipboard;
    if (OleGetClipboard(&clipboard.p) != S_OK) clipboard.p = nullptr;
    pasteState_ = clipboard.p && CanPasteInto(current, clipboard.p);
    pasteStateFor_ = key;
  }
  return *pasteState_;
}

namespace {

// Whether the category already held one of the entries: an object of its list, or a category
// that is the category itself or one of its subcategories.
bool HeldAlready(ICacheEntry* target, const GUID& targetId, const std::vector<DataEntry>& entries) {
  if (!target) return false;
  Face<IGuidList> objects;
  // A list that cannot be had is left out, and the other one still counts.
  if (target->HasObjects() != S_OK || FAILED(target->ListObjects(&objects.p))) objects.p = nullptr;
  Face<ICacheEntryEnum> subcats;
  if (FAILED(target->ListSubcats(&subcats.p))) subcats.p = nullptr;
  for (const DataEntry& entry : entries) {
    if (entry.kind == DataEntry::kObject && objects.p && objects->InSet(entry.id) == S_OK)
      return true;
    if (entry.kind == DataEntry::kCategory &&
        (entry.id == targetId || (subcats.p && subcats->HasObject(entry.id) == S_OK)))
      return true;
  }
  return false;
}

}  // namespace

ArkTreeCore::ImportOutcome ArkTreeCore::ImportInto(const ItemInfo& target, IDataObject* data) {
  ImportOutcome outcome;
  DataImport& import = Import();
  try {
    import.Reset();
    import.owner = owner_;
    import.ShowProgress();
    // No data object means the clipboard.
    HRESULT hr = data ? import.MakeObjects(data) : import.MakeObjectsFromClipboard();
    if (SUCCEEDED(hr)) {
      // Counted before the rights drop entries: with three read, two kept and two added,
      // allArrived is false.
      const size_t read = import.Entries().size();
      // Identifiers of this database, or objects made from what was dropped.
      const LONG chosen = import.ChosenFormat();
      // With no format chosen (a negative index) the entries are treated as identifiers.
      const LONG chosenKind =
          chosen >= 0 ? import.Formats()[static_cast<size_t>(chosen)].kind : DataFormats::kIdBag;
      const bool identifiers = chosenKind == DataFormats::kCategorySet ||
                               chosenKind == DataFormats::kObjectSet ||
                               chosenKind == DataFormats::kIdBag;
      outcome.byPath =
          chosenKind == DataFormats::kFileDrop || chosenKind == DataFormats::kShellIdList;
      const LONG rights = target.rights.rights;
      import.KeepEntries([&](const DataEntry& entry) {
        // Objects made from the dropped data need 0x40. Identifiers need the bit of their kind,
        // and for a kind that is neither, 0x30 lets either bit do: 0x20 & 0x30 is not zero.
        if (!target.rightsKnown) return true;
      if (!identifiers) return (rights & 0x40) != 0;
      const LONG needs = entry.kind == DataEntry::kCategory ? 0x10
                         : entry.kind == DataEntry::kObject ? 0x20
                                                            : 0x30;
      return (rights & needs) != 0;
    });
    Face<ICacheEntry> entry = source_->GetCacheEntry(target.id);
    // Asked before the add, after which the category would hold the new entries too.
    outcome.heldAlready = HeldAlready(entry.p, target.id, import.Entries());
    if (!import.Entries().empty()) hr = import.AddImportedToCategory(target.id, false);
    outcome.added = SUCCEEDED(hr) ? import.AddedCount() : 0;
    outcome.allArrived = SUCCEEDED(hr) && outcome.added == read;
    // Identifiers name items that exist already and may still be filed under "Removed Items";
    // objects just made from the data are not.
    if (SUCCEEDED(hr) && identifiers) {
      std::vector<GUID> filed;
      for (const DataEntry& entry : import.Entries()) filed.push_back(entry.id);
      TakeFiledOutOfRemovedItems(*source_, target.id, filed);
    }
  }
  outcome.hr = hr;
}
catch (const CException& e) {
  REPORT_EXCEPTION(e);
  // An exception part way discards what was noted so far, so the caller never sees half an
  // outcome.
  outcome = ImportOutcome();
}
catch (...) {
  REPORT_CAUGHT("An undescribed exception was caught processing dropped data.");
  outcome = ImportOutcome();
}
import.CloseProgress();
import.Reset();
return outcome;
}

DWORD ArkTreeCore::BeginDrag(ArkNode*) {
  // The press has become a drag, so the release must no longer narrow the selection.
  pendingClick_.reset();
  const std::vector<ArkNode*> dragged = FilteredCommandList(0x04);
  if (dragged.empty()) {
    listener_->Refused();
    return DROPEFFECT_NONE;
  }
  // What each item is and where it stands, kept in case the items change during the drag.
  struct Dragged {
    ItemIdRecord item;
    GUID parent;
  };
  std::vector<Dragged> items;
  DWORD effect = DROPEFFECT_NONE;
  try {
    exportSource_ = FacePtr<DataExport::DataSource>(new DataExport::DataSource);
    for (const ArkNode* node : dragged) {
      items.push_back(Dragged{node->info.IdRecord(), IdRecordOf(node->parent).id});
      exportSource_->AddEntry(node->info.id, node->info.kind == kKindCategory ? DataEntry::kCategory
                                                                              : DataEntry::kObject);
    }
    dragging_ = true;
    // The call returns when the drag is over; the flag set above is cleared on both paths after
    // it, a throw included.
    effect = exportSource_->StartDrag(DROPEFFECT_LINK);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught dragging items.");
    effect = DROPEFFECT_NONE;
  }
  dragging_ = false;
  // A move leaves the source to take the items away; with other effects they stay where they are.
  if (effect == DROPEFFECT_MOVE) {
    // Emptied before the forgets, so the selection holds none of the items about to go.
    ClearSelectionList();
    listener_->Repaint();
    for (const Dragged& moved : items) {
      // The drop may have taken it from there already (an item filed from "Removed Items").
      if (moved.parent == ArkID_RemovedItems &&
          !CategoryHolds(source_->GetCategory(moved.parent).p, moved.item.id))
        continue;
      const HRESULT hr = ForgetFromParent(moved.item, moved.parent);
      if (FAILED(hr) && moved.item.kind != kKindCategory) listener_->Refused();
    }
  }
  return effect;
}

HRESULT ArkTreeCore::ForgetFromParent(const ItemIdRecord& item, const GUID& parent) {
  // Exceptions become a failure code, so callers that go through several items can carry on with
  // the next. A parent that cannot be had gives E_FAIL.
  try {
    Face<ICategory> category = source_->GetCategory(parent);
    if (!category.p) return E_FAIL;
    return item.kind == kKindCategory ? category->ForgetSubcat(item.id)
                                      : category->ForgetObject(item.id);
  } catch (...) {
    return E_UNEXPECTED;
  }
}
