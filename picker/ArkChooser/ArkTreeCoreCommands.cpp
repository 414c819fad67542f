// The tree's commands: their target and list, creating, renaming, copying, pasting, the check
// commands and opening an object's document.
#include <algorithm>
#include <unordered_set>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/UrlHandler.h"
#include "Common/ReportMacros.h"
#include "client/NamePropBinder.h"
#include "client/StringToGuidMapFace.h"
#include "picker/ArkChooser/ArkTreeCore.h"
#include "picker/ArkChooser/NewCategoryDialog.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "platform/base/messagebox.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/keys.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// The walk starts at the node's parent, so a listed node does not count as its own ancestor. It
// ends before the root position, which has no parent and is never looked up.
bool IsListed(const ArkNode* node, const std::unordered_set<const ArkNode*>& listed) {
  for (const ArkNode* above = node->parent; above && above->parent; above = above->parent)
    if (listed.count(above)) return true;
  return false;
}

}  // namespace

// ---- Target and list.

ArkNode* ArkTreeCore::CommandTarget() const {
  // The context item is held as a key and looked up on each call, so the result is NULL when there
  // is no such item; callers must allow for that.
  if (contextMenuActive_) return items_.Find(contextItem_);
  return Current();
}

std::vector<ArkNode*> ArkTreeCore::CommandList() const {
  if (contextMenuActive_) {
    // The menu beside the items acts on the top level, whatever is selected.
    ArkNode* context = items_.Find(contextItem_);
    if (!context) return {};
    // A right click inside the selection falls through and the command takes the whole selection;
    // one outside it acts on the clicked item alone.
    if (!context->selected) return {context};
  }
  return Selection();
}

std::vector<ArkNode*> ArkTreeCore::FilteredCommandList(LONG right) const {
  const std::vector<ArkNode*> all = CommandList();
  // The set holds the whole list, before rights are tested. With A and its child B both selected,
  // B is dropped even when A itself is refused the right, so B never stands in for its parent.
  const std::unordered_set<const ArkNode*> listed(all.begin(), all.end());
  std::vector<ArkNode*> kept;
  for (ArkNode* node : all)
    if (node->info.Allows(right) && !IsListed(node, listed)) kept.push_back(node);
  return kept;
}

Face<ICategory> ArkTreeCore::CategoryOf(const ArkNode* node) {
  // NULL stands for the root category here, through IdRecordOf. An exception becomes an empty
  // face, so callers test `.p` instead of catching.
  try {
    return source_->GetCategory(IdRecordOf(node).id);
  } catch (...) {
    return Face<ICategory>();
  }
}

bool ArkTreeCore::OnCommand(UINT id) {
  switch (id) {
    case ID_CREATE_CATEGORY:
      CreateCommand();
      return true;
    case ID_CREATE_TOPLEVEL:
      CreateTopLevelCommand();
      return true;
    case ID_RENAME:
      RenameCommand();
      return true;
    case ID_REMOVE:
      RemoveCommand();
      return true;
    case ID_COPY:
      CopyCommand();
      return true;
    case ID_PASTE:
      PasteCommand();
      return true;
    case ID_CHECK_BRANCH:
      // The branch commands take the single command target, not the command list, even when
      // several items are selected.
      MarkBranch(CommandTarget());
      return true;
    case ID_UNCHECK_BRANCH:
      UnmarkBranch(CommandTarget());
      return true;
    case ID_CHECK_ALL:
      CheckAllCommand();
      return true;
    default:
      return false;
  }
}

bool ArkTreeCore::OnCommandKey(UINT vk) {
  if (vk == VK_DELETE) return OnCommand(ID_REMOVE);
  if (vk == VK_F1 + 1) return OnCommand(ID_RENAME);  // F2
  return false;
}

// ---- Create.

void ArkTreeCore::CreateCommand() {
  // The target and its category are looked up inside the command, because WithServer may run it a
  // second time after a reconnect. A cancelled dialog counts as success; otherwise WithServer
  // would treat it as a failed command.
  WithServer([this] {
    // Under the command target, or at the top level (the root category) without one.
    ArkNode* target = CommandTarget();
    Face<ICategory> category = CategoryOf(target);
    bool cancelled = false;
    return category.p && (CreateCategory(category.p, target, &cancelled) != GUID_NULL || cancelled);
  });
}

void ArkTreeCore::CreateTopLevelCommand() {
  WithServer([this] {
    Face<ICategory> root = CategoryOf(nullptr);
    bool cancelled = false;
    return root.p && (CreateCategory(root.p, nullptr, &cancelled) != GUID_NULL || cancelled);
  });
}

// GUID_NULL comes back both for a cancelled dialog and for a failure; `cancelled` tells the two
// apart, and it stays false when an exception ends the dialog.
GUID ArkTreeCore::CreateCategory(ICategory* parent, ArkNode* parentItem, bool* cancelled) {
  if (cancelled) *cancelled = false;
  if (!parent) return GUID_NULL;
  const ItemKey under = parentItem ? parentItem->key : 0;
  GUID made = GUID_NULL;
  // Holds back rebuilds while the dialog is open. Both handlers below fall through to the matching
  // call with false, so nothing between the two may return early.
  SetDialogBusy(true);
  try {
    std::optional<std::string> parentName;
    if (parentItem) {
      CoTaskString name;
      if (SUCCEEDED(parent->GetName(&name.taskMem))) name.AdoptTaskMem();
      parentName = name.text;
    }
    NewCategoryDialog dialog(parentName ? &*parentName : nullptr);
    const bool accepted = dialog.DoModal(owner_) == IDOK;
    if (cancelled) *cancelled = !accepted;
    if (accepted) {
      Face<ICategory> category;
      HRESULT hr = parent->CreateSubcat(&category.p);
      if (FAILED(hr) || !category.p) {
        category.p = nullptr;
        REPORT_HRESULT(hr);
      } else {
        // The item it was made under may have gone while the dialog was open.
        SetPendingNewCategory(category, items_.Find(under));
        // The name event is what shows the new category, so the pending category has to be set
        // before the name. A refused name is only reported: the category exists by then, and its
        // id is still fetched and returned.
        hr = category->SetName(dialog.name.c_str());
        if (FAILED(hr)) REPORT_HRESULT(hr);
        category->GetID(&made);
      }
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating a category.");
  }
  SetDialogBusy(false);
  return made;
}

// ---- Rename.

void ArkTreeCore::RenameCommand() {
  ArkNode* target = CommandTarget();
  if (!target) return;
  listener_->EnsureVisible(target);
  // This only opens the label edit; the rename itself happens in EndLabelEdit, once the user has
  // finished typing.
  if (target->info.Allows(0x02))
    listener_->BeginEdit(target);
  else
    listener_->Refused();
}

bool ArkTreeCore::EndLabelEdit(ArkNode* node, const std::string& text) {
  if (!node || node->key == 0 || text.empty()) return false;
  try {
    if (node->info.kind == kKindCategory) {
      // Copied out of the node, so that a run repeated after a reconnect does not depend on the
      // item still being there.
      const GUID id = node->info.id;
      const ServerOutcome outcome = WithServer([&] {
        Face<ICategory> category = source_->GetCategory(id);
        return category.p && SUCCEEDED(category->SetName(text.c_str()));
      });
      // Only a failure with the server present gets this box; for an unreachable server WithServer
      // has already told the user.
      if (outcome == ServerOutcome::kFailed)
        MessageBox(owner_, LoadStringText(PickerModule(), IDS_RENAME_FAILED).c_str(),
                   kRenameFailureCaption, MB_OK | MB_ICONERROR);
    } else if (text != node->info.name) {
      // Objects get here only when the text differs from the current name, whereas a category's
      // name is sent even if unchanged. The outcome is not looked at.
      const ItemInfo info = node->info;
      WithServer([&] { return RenameObject(info, text); });
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught renaming an item.");
  }
  return false;
}

bool ArkTreeCore::RenameObject(const ItemInfo& object, const std::string& text) {
  // A category shown as an object is renamed as a category; an object through its name handler,
  // the change announced to every listener. Failures are not shown.
  if (Face<ICategory> category = source_->GetCategory(object.id); category.p)
    return SUCCEEDED(category->SetName(text.c_str()));
  return NamePropBinder(object.id).SetName(text);
}

// ---- Copy and paste.

void ArkTreeCore::CopyCommand() {
  const std::vector<ArkNode*> copied = FilteredCommandList(0x04);
  // With nothing to copy, the clipboard and the previous export source stay as they were.
  if (copied.empty()) return;
  try {
    exportSource_ = FacePtr<DataExport::DataSource>(new DataExport::DataSource);
    for (const ArkNode* node : copied)
      exportSource_->AddEntry(node->info.id, node->info.kind == kKindCategory ? DataEntry::kCategory
                                                                              : DataEntry::kObject);
    exportSource_->SetPreferredDropEffect(DROPEFFECT_COPY);
    const HRESULT hr = exportSource_->CopyToClipboard();
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught copying items.");
  }
  // The clipboard may have changed, so the remembered paste button state is dropped, after a
  // failed copy too.
  pasteState_.reset();
}

void ArkTreeCore::PasteCommand() {
  // The targets, as the menu or the selection named them; the import runs (again) on the server.
  std::vector<ArkNode*> targets = CommandList();
  // Without a selected item, or with the menu open beside the items, the paste goes to the root
  // category, for which NULL stands.
  if (targets.empty()) targets.push_back(nullptr);
  // Records are kept instead of nodes, since the items may go while the import runs or the server
  // is reconnected.
  std::vector<ItemInfo> kept;
  for (const ArkNode* target : targets)
    if (InfoOf(target).Allows(0x10 | 0x20 | 0x40)) kept.push_back(InfoOf(target));
  if (kept.empty()) return;
  WithServer([&] { return Paste(kept); });
}

// The targets are taken by value because a new category may replace them below. The caller's list
// stays intact, so a second run by WithServer starts from the original targets and asks the hosts
// again.
bool ArkTreeCore::Paste(std::vector<ItemInfo> targets) {
  try {
    Face<IDataObject> clipboard;
    if (OleGetClipboard(&clipboard.p) != S_OK) clipboard.p = nullptr;
    bool newCategory = false;
    for (const ItemInfo& target : targets) {
      if (!firer_ || !clipboard.p) break;
      // Both effects are set afresh for each target and not read afterwards; only the return code
      // counts. If a host answers for the second of three targets, all three give way to one new
      // top-level category.
      DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_LINK;
      DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
      if (firer_->ConfirmDrop(target.id, clipboard.p, &allowed, &effect) == PEL_S_DROPANSWERED)
        newCategory = true;
    }
    if (newCategory) {
      Face<ICategory> root = CategoryOf(nullptr);
      bool cancelled = false;
      const GUID made = root.p ? CreateCategory(root.p, nullptr, &cancelled) : GUID_NULL;
      if (made == GUID_NULL) return cancelled;
      ItemInfo info;
      info.id = made;
      targets = {info};
    }
    bool all = true;
    for (ItemInfo& target : targets) {
      target.kind = kKindCategory;
      // A failed import does not stop the remaining targets, but it makes the whole paste count as
      // failed.
      if (FAILED(ImportInto(target, nullptr).hr)) all = false;
    }
    return all;
  } catch (...) {
    // This calls the importer's own Reset, not the unique_ptr's: the object stays for the next
    // command.
    if (import_) import_->Reset();
  }
  return false;
}

// ---- Marks.

void ArkTreeCore::CheckAllCommand() {
  ArkNode& root = items_.Root();
  if (root.children.empty()) return;
  // The first top-level item decides for the whole tree. If it is unmarked and the others are
  // marked, everything gets marked; if it alone is marked, everything gets unmarked.
  if (root.children.front()->marked)
    UnmarkBranch(&root);
  else
    MarkBranch(&root);
}

// ---- Opening.

void ArkTreeCore::OpenItem(const ArkNode* node) {
  if (!node || node->info.kind != kKindObject || node->info.type < kTypeWebClipping ||
      node->info.type > kTypeXmlFile)
    return;
  try {
    // The type chooses the index to search: kTypeNoFile objects are found by URI, the others
    // through the UNC map. An object without a name there opens nothing.
    const bool byUri = node->info.type == kTypeNoFile;
    StringToGuidMapFace index(byUri ? ArkID_URIToObjMap : ArkID_UNCToObjMap);
    const std::string name = index.FirstName(node->info.id);
    if (name.empty()) return;
    // A path opens as its file URL; a URL as it is. Either only as UrlHandler allows.
    const bool isPath = !byUri && name.front() == '/';
    // From the UNC map, a name such as "/docs/a.html" is turned into a file URL; one without a
    // leading slash is passed on unchanged, as is every URI. An exception from here ends the
    // double click silently.
    UrlHandler(isPath ? FileUrlOfPath(name) : name).Launch();
  } catch (...) {
  }
}
