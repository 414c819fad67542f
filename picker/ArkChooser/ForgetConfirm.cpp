/*
 * Judges items about to be removed by climbing their cached parents, and shows the user what the
 * removal entails. Analyse runs once and sets the flags from which NeedsConfirmation, TextId and
 * OnInitDialog work. DocumentHolders reads the documents box but judges each item afresh, so its
 * answer reflects the parents at the time of the call, not those the dialog was opened with.
 * ForgetEverywhere does not look at its box; honouring it is left to the caller.
 */
#include "picker/ArkChooser/ForgetConfirm.h"

#include <algorithm>

#include "Common/ReportMacros.h"
#include "client/DataHandling/ImportResources.h"
#include "client/StockIds.h"
#include "picker/ArkChooser/BoundedWalks.h"
#include "picker/ArkChooser/PickerIds.h"
#include "picker/ArkChooser/PickerPictures.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"

namespace {

// Falls back to an empty static template when the resource is not found, so the constructor has a
// template to pass on in either case.
const DialogTemplate& ForgetTemplate() {
  static const DialogTemplate kNone{"", 10, 10, {}};
  const DialogTemplate* found = FindDialogTemplate(PickerModule(), IDD_FORGET_CONFIRM);
  return found ? *found : kNone;
}

// GUID_NULL for a null entry.
GUID IdOf(ICacheEntry* entry) {
  GUID id = GUID_NULL;
  if (entry) entry->GetID(&id);
  return id;
}

// The entry's parents (entries the cache holds), and how many parents it has in all, a parent
// the cache does not hold included, counting no further than `limit`.
std::vector<Face<ICacheEntry>> ParentsOf(ICacheEntry* entry, size_t limit, size_t* count) {
  std::vector<Face<ICacheEntry>> parents;
  *count = 0;
  Face<ICacheEntryEnum> walk;
  if (!entry || FAILED(entry->ListParents(&walk.p)) || !walk.p) {
    walk.p = nullptr;
    return parents;
  }
  *count = WalkCacheEntries(walk.p, limit, [&](ICacheEntry* parent) {
    parents.emplace_back(parent);
    return true;
  });
  return parents;
}

constexpr int kChecked = static_cast<int>(BST_CHECKED);
constexpr int kUnchecked = static_cast<int>(BST_UNCHECKED);

bool Contains(const std::vector<GUID>& ids, const GUID& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

ForgetConfirm::ForgetConfirm(std::vector<GUID> ids, ArkTreeSource& source)
    : Dialog(&ForgetTemplate()), ids_(std::move(ids)), source_(source) {}

ForgetConfirm::~ForgetConfirm() {
  // The window goes first, as its picture control was given the icon destroyed next.
  DestroyWindow();
  if (icon_) DestroyIcon(icon_);
}

bool ForgetConfirm::IsUnder(ICacheEntry* entry, const GUID& target) {
  std::vector<GUID> seen;
  Face<ICacheEntry> at(entry);
  while (at.p) {
    const GUID id = IdOf(at.p);
    if (id == target) return true;
    if (Contains(seen, id)) return false;  // a cycle of stale data
    seen.push_back(id);
    size_t count = 0;
    // The limit of 1 climbs a single line: of parents A and B only A is followed. When the walk
    // yields no entry, the climb ends and the answer is false.
    std::vector<Face<ICacheEntry>> parents = ParentsOf(at.p, 1, &count);
    at = parents.empty() ? Face<ICacheEntry>() : parents.front();
  }
  return false;
}

bool ForgetConfirm::CategoryIsLastReference(ICacheEntry* entry) {
  // A chain of single parents that leads up to "Removed Items".
  std::vector<GUID> seen;
  Face<ICacheEntry> at(entry);
  while (at.p) {
    seen.push_back(IdOf(at.p));
    size_t count = 0;
    // A limit of 2 is enough to tell a sole parent from several. A count of 1 with an empty vector
    // means the one parent has no cache entry, so the chain cannot be followed further.
    std::vector<Face<ICacheEntry>> parents = ParentsOf(at.p, 2, &count);
    if (count != 1 || parents.empty()) return false;
    const GUID parent = IdOf(parents.front().p);
    if (parent == ArkID_RemovedItems) return true;
    // A parent already climbed from closes a cycle, which would otherwise keep the loop running.
    if (Contains(seen, parent)) return false;
    at = parents.front();
  }
  return false;
}

bool ForgetConfirm::ObjectIsLastReference(const GUID& id) {
  // Its one category in the user tree lies under "Removed Items". Categories outside the tree
  // (its kind's category, indexes) do not keep it: the purge takes it out of them too.
  int inRemoved = 0;
  for (const GUID& parent : source_.ObjectParents(id)) {
    Face<ICacheEntry> entry = source_.GetCacheEntry(parent);
    if (!entry.p) continue;
    if (!IsUnder(entry.p, ArkID_RemovedItems)) return false;
    // With R1 and R2 both under "Removed Items", parents {index, R1}, the index having no cache
    // entry, count to 1 and pass; {R1, R2} reach 2 and give false, since removing one still leaves
    // the other.
    if (++inRemoved >= 2) return false;
  }
  // Reached with inRemoved at 1, or at 0 when no parent has a cache entry.
  return true;
}

void ForgetConfirm::Analyse() {
  if (analysed_ || ids_.empty()) return;
  try {
    if (ids_.size() == 1) {
      Face<ICacheEntry> entry = source_.GetCacheEntry(ids_.front());
      size_t count = 0;
      // Only the count is wanted here, and 2 already proves more than one parent.
      if (entry.p) ParentsOf(entry.p, 2, &count);
      moreThanOneParent_ = count > 1;
    }
    // Every item, until one is a last reference.
    for (const GUID& id : ids_) {
      Face<ICacheEntry> entry = source_.GetCacheEntry(id);
      bool last = false;
      if (entry.p) {
        categorySeen_ = true;
        last = CategoryIsLastReference(entry.p);
      } else {
        objectSeen_ = true;
        last = ObjectIsLastReference(id);
      }
      if (last) {
        lastReference_ = true;
        // One last reference settles the text and the boxes, so later items are not examined, and
        // the two seen flags cover only the items up to this one.
        break;
      }
    }
  } catch (...) {
  }
  // Set even after an exception: what was found until then stands, and the analysis is not tried
  // again.
  analysed_ = true;
}

bool ForgetConfirm::NeedsConfirmation() {
  Analyse();
  return lastReference_ || moreThanOneParent_;
}

// Needs Analyse to have run, since categorySeen_ is set there; before that a single category would
// get an object text. Several items share the plural texts whatever their kinds.
UINT ForgetConfirm::TextId() const {
  if (ids_.size() == 1 && categorySeen_)
    return lastReference_ ? IDS_CATEGORY_LAST_REFERENCE : IDS_CATEGORY_REMOVAL;
  if (ids_.size() == 1) return lastReference_ ? IDS_OBJECT_LAST_REFERENCE : IDS_OBJECT_REMOVAL;
  return lastReference_ ? IDS_ITEMS_LAST_REFERENCE : IDS_ITEMS_REMOVAL;
}

BOOL ForgetConfirm::OnInitDialog() {
  // Does nothing if NeedsConfirmation already ran; otherwise the flags read below would still be
  // at their defaults.
  Analyse();
  // The documents box starts checked only with a last reference and is disabled without one, so
  // the user cannot check it then. The other box starts unchecked in either case and is enabled
  // only for a single category with several parents.
  removeDocuments = lastReference_ ? kChecked : kUnchecked;
  removeEverywhere = kUnchecked;
  Dialog::OnInitDialog();
  EnableWindow(GetDlgItem(IDC_REMOVE_DOCUMENTS), lastReference_ ? TRUE : FALSE);
  EnableWindow(GetDlgItem(IDC_REMOVE_EVERYWHERE), moreThanOneParent_ ? TRUE : FALSE);
  icon_ =
      reinterpret_cast<HICON>(LoadImage(PickerModule(), IDI_FORGET_CONFIRM, IMAGE_ICON, 32, 32, 0));
  SendDlgItemMessage(Handle(), static_cast<int>(IDI_FORGET_CONFIRM), STM_SETICON,
                     reinterpret_cast<WPARAM>(icon_), 0);
  ImportResources::ShowHtml(*this, IDC_FORGET_TEXT, LoadStringText(PickerModule(), TextId()));
  return TRUE;
}

void ForgetConfirm::DoDataExchange(DataExchange& dx) {
  dx.Check(IDC_REMOVE_DOCUMENTS, removeDocuments);
  dx.Check(IDC_REMOVE_EVERYWHERE, removeEverywhere);
}

// Works depth first: the category's own objects, then each subcategory with the same removedItem,
// so an object deep below still names the item the user removed. Subcategories are not judged
// themselves; each object is.
void ForgetConfirm::CollectCategory(ICacheEntry* entry, const GUID& removedItem,
                                    std::vector<DocumentHolder>& holders, std::vector<GUID>& seen) {
  const GUID id = IdOf(entry);
  if (Contains(seen, id)) return;
  seen.push_back(id);
  Face<IGuidList> objects;
  if (entry->HasObjects() == S_OK && SUCCEEDED(entry->ListObjects(&objects.p)) && objects.p) {
    WalkListedIds(objects.p, [&](const GUID& object) {
      if (ObjectIsLastReference(object)) holders.push_back(DocumentHolder{object, removedItem});
      return true;
    });
  } else {
    objects.p = nullptr;
  }
  Face<ICacheEntryEnum> subcats;
  if (FAILED(entry->ListSubcats(&subcats.p)) || !subcats.p) {
    subcats.p = nullptr;
    return;
  }
  WalkCacheEntries(subcats.p, kMaxWalkedEntries, [&](ICacheEntry* child) {
    CollectCategory(child, removedItem, holders, seen);
    return true;
  });
}

std::vector<ForgetConfirm::DocumentHolder> ForgetConfirm::DocumentHolders() {
  std::vector<DocumentHolder> holders;
  // removeDocuments starts at 0, so without the dialog a caller has to set it to checked before
  // anything is collected.
  if (removeDocuments != kChecked || (analysed_ && !lastReference_)) return holders;
  try {
    // Shared by all the items: when one removed category lies below another, its objects are
    // collected once, under whichever id comes first.
    std::vector<GUID> seen;
    for (const GUID& id : ids_) {
      Face<ICacheEntry> entry = source_.GetCacheEntry(id);
      if (entry.p) {
        if (CategoryIsLastReference(entry.p)) CollectCategory(entry.p, id, holders, seen);
      } else if (ObjectIsLastReference(id)) {
        holders.push_back(DocumentHolder{id, id});
      }
    }
  } catch (...) {
  }
  return holders;
}

bool ForgetConfirm::ForgetEverywhere(const GUID& id) {
  bool all = true;
  try {
    Face<ICacheEntry> entry = source_.GetCacheEntry(id);
    if (entry.p) {
      size_t count = 0;
      // The parents are gathered into a vector before the first forget, so the walk is over by the
      // time the parent lists change.
      for (const Face<ICacheEntry>& parent : ParentsOf(entry.p, kMaxWalkedEntries, &count)) {
        if (IsUnder(parent.p, ArkID_RemovedItems)) continue;
        Face<ICategory> category = source_.GetCategory(IdOf(parent.p));
        // A failure is remembered but the remaining parents are still tried, so false can mean
        // that some forgets succeeded.
        if (!category.p || FAILED(category->ForgetSubcat(id))) all = false;
      }
    } else {
      for (const GUID& parent : source_.ObjectParents(id)) {
        Face<ICacheEntry> parentEntry = source_.GetCacheEntry(parent);
        // A parent without a cache entry is passed over and does not count as a failure.
        if (!parentEntry.p || IsUnder(parentEntry.p, ArkID_RemovedItems)) continue;
        Face<ICategory> category = source_.GetCategory(parent);
        if (!category.p || FAILED(category->ForgetObject(id))) all = false;
      }
    }
  } catch (...) {
    REPORT_CAUGHT("Trying to enumerate delete all user instances of %s", GuidToString(id).c_str());
    return false;
  }
  return all;
}
