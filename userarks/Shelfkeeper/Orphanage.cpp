/*
 * Judges whether a category or object has dropped out of the user's category tree, and purges
 * items from the store. The judgements read parent lists from the server and climb them; a list
 * that cannot be read counts against removal. Purge first links the item to the Bit Bucket, then
 * purges a category's contents, removes the other links, discards the folder and the names, and
 * drops the Bit Bucket link last. PurgeContents calls Purge again for each content that qualifies,
 * so the two recurse down the subtree.
 */
#include "userarks/Shelfkeeper/Orphanage.h"

#include <algorithm>
#include <deque>
#include <set>

#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "client/StringToGuidMapFace.h"
#include "envelopes/interfaces/Envelopes.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// Copies the whole list first, so callers can change links while they go through it. A NULL
// enumerator gives an empty list, and a failing GetNext ends it with the GUIDs read so far.
std::vector<GUID> Ids(IObjectEnum* ids) {
  std::vector<GUID> out;
  while (ids && ids->HasMore() == S_OK) {
    GUID id = GUID_NULL;
    if (FAILED(ids->GetNext(&id))) break;
    out.push_back(id);
  }
  return out;
}

// The item's stored object (NULL when it cannot be opened).
Face<IPelItem> OpenItem(const GUID& id) {
  Face<IPelItem> item;
  item.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  if (item.p && FAILED(item->Open(id))) item.Release();
  return item;
}

}  // namespace

Orphanage::Orphanage() : server_(PelServices().GetCurator()) {}

Face<ICategory> Orphanage::Category(const GUID& id) {
  Face<ICategory> category;
  if (!server_.p || FAILED(server_->GetCategoryIDed(id, &category.p))) category.p = nullptr;
  return category;
}

bool Orphanage::HasUserTree() {
  if (!treeChecked_) {
    // Set before the lookups, so a missing tree is reported once and later calls reuse the answer.
    treeChecked_ = true;
    hasTree_ = Category(ArkID_CategoryTree).p && Category(ArkID_RemovedItems).p;
    if (!hasTree_) REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"m_iUserArks\".");
  }
  return hasTree_;
}

// ---- the server's lists ----

std::optional<std::vector<GUID>> Orphanage::CategoryParents(const GUID& id) {
  // No value means that the parents could not be read; an empty vector means that there are none.
  // Callers depend on the difference: QualifiesAsOrphan refuses the first and accepts the second.
  Face<ICategory> category = Category(id);
  if (!category.p) return std::nullopt;
  Face<IObjectEnum> parents;
  if (FAILED(category->ListParentSet(&parents.p)) || !parents.p) {
    parents.p = nullptr;
    return std::nullopt;
  }
  return Ids(parents.p);
}

std::optional<std::vector<GUID>> Orphanage::ParentsOf(const Item& item) {
  if (item.isCategory) return CategoryParents(item.id);
  Face<IPelItem> object = OpenItem(item.id);
  if (!object.p) return std::nullopt;
  Face<IGuidList> list;
  Face<IObjectEnum> ids;
  if (FAILED(object->GetParentList(&list.p)) || !list.p || FAILED(list->ListGuids(&ids.p))) {
    ids.p = nullptr;
    return std::nullopt;
  }
  return Ids(ids.p);
}

bool Orphanage::InUserTree(const GUID& category) {
  // Upwards through every parent, each category once.
  std::set<GUID, GuidLess> seen{category};
  std::deque<GUID> next{category};
  while (!next.empty()) {
    const GUID at = next.front();
    next.pop_front();
    if (at == ArkID_CategoryTree) return true;
    if (!Category(at).p) continue;  // no such category: not in the tree
    std::optional<std::vector<GUID>> parents = CategoryParents(at);
    // A category that exists but whose parents cannot be read counts as inside the tree, so that
    // doubt keeps an item from being taken for an orphan.
    if (!parents) return true;
    for (const GUID& parent : *parents)
      if (seen.insert(parent).second) next.push_back(parent);
  }
  return false;
}

std::optional<std::vector<GUID>> Orphanage::TreeParents(const GUID& category) {
  std::optional<std::vector<GUID>> parents = CategoryParents(category);
  if (!parents) return std::nullopt;
  std::vector<GUID> inTree;
  // A link to the Bit Bucket is left out, so a category linked there by a running purge is still
  // judged by its other parents.
  for (const GUID& parent : *parents)
    if (parent != ArkID_BitBucket && InUserTree(parent)) inTree.push_back(parent);
  return inTree;
}

// Tests direct membership only: an item inside a category that is in the Bit Bucket is not itself
// in it. A list that cannot be had answers false.
bool Orphanage::InBitBucket(const Item& item) {
  Face<ICategory> bucket = Category(ArkID_BitBucket);
  if (!bucket.p) return false;
  if (item.isCategory) {
    Face<ICategoryEnum> subcats;
    if (FAILED(bucket->ListSubcats(&subcats.p)) || !subcats.p) return false;
    return subcats->HasObject(item.id) == S_OK;
  }
  Face<IObjectEnum> objects;
  if (FAILED(bucket->ListDecreed(&objects.p)) || !objects.p) return false;
  return objects->HasObject(item.id) == S_OK;
}

// ---- the judgements ----

bool Orphanage::CategoryInRemovedArea(const GUID& category) {
  // Up the chain of single parents in the tree, each category once.
  std::set<GUID, GuidLess> seen;
  GUID at = category;
  while (seen.insert(at).second) {
    std::optional<std::vector<GUID>> parents = TreeParents(at);
    // Exactly one tree parent is needed at each level. If X is only in Y and Y only in Removed
    // Items, all within the tree, the climb goes X, Y and answers true; a second tree parent of Y
    // makes it false. A loop ends at the first repeated category, also with false.
    if (!parents || parents->size() != 1) return false;
    const GUID parent = parents->front();
    if (parent == ArkID_RemovedItems) return true;
    // Lets the contents of a category under purge qualify, since Purge links the category to the
    // Bit Bucket before it calls PurgeContents.
    if (InBitBucket({parent, true, GUID_NULL})) return true;
    at = parent;
  }
  return false;
}

bool Orphanage::ObjectInRemovedArea(const Item& item) {
  std::optional<std::vector<GUID>> parents = ParentsOf(item);
  if (!parents) return false;
  int inTree = 0;
  for (const GUID& parent : *parents) {
    if (parent == ArkID_BitBucket || !InUserTree(parent)) continue;
    // One tree parent at most, in whichever order they come: an object in Removed Items and in
    // another tree category is kept. Parents outside the tree are not counted.
    if (++inTree > 1) return false;
    if (parent != ArkID_RemovedItems && !CategoryInRemovedArea(parent)) return false;
  }
  // Also an object without a parent in the tree.
  return true;
}

bool Orphanage::QualifiesForPurge(const Item& item) {
  try {
    // An item already in the Bit Bucket does not qualify, which keeps a purge under way from being
    // started again for the same item.
    if (!HasUserTree() || InBitBucket(item)) return false;
    return item.isCategory ? CategoryInRemovedArea(item.id) : ObjectInRemovedArea(item);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in Orphanage::QualifiesForAction().");
  }
  return false;
}

bool Orphanage::QualifiesAsOrphan(const Item& item) {
  try {
    if (!HasUserTree() || InBitBucket(item)) return false;
    std::optional<std::vector<GUID>> parents = ParentsOf(item);
    if (!parents) {
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"theObj\".");
      return false;
    }
    // item.parent is treated as already gone, whether or not the server still lists it. With
    // parents A and B and item.parent A, the item is an orphan exactly when B is outside the tree.
    return std::none_of(parents->begin(), parents->end(), [&](const GUID& parent) {
      return parent != item.parent && InUserTree(parent);
    });
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught in Orphanage::QualifiesForAction().");
  }
  return false;
}

bool Orphanage::LosesLastTreeParent(const Item& item) {
  // Leaving Removed Items does not count as losing a tree parent, and neither does leaving a
  // category outside the tree, which is tested next.
  if (item.parent == GUID_NULL || item.parent == ArkID_RemovedItems) return false;
  try {
    if (!HasUserTree() || !InUserTree(item.parent)) return false;
  } catch (...) {
    return false;
  }
  return QualifiesAsOrphan(item);
}

// ---- changes ----

HRESULT Orphanage::Link(const GUID& category, const Item& item) {
  Face<ICategory> to = Category(category);
  if (!to.p) return PEL_E_NOSUCHCATEGORY_LOOKUP;
  return item.isCategory ? to->AddSubcat(item.id) : to->AddObject(item.id);
}

HRESULT Orphanage::Unlink(const GUID& category, const Item& item) {
  Face<ICategory> from = Category(category);
  if (!from.p) return PEL_E_NOSUCHCATEGORY_LOOKUP;
  return item.isCategory ? from->ForgetSubcat(item.id) : from->ForgetObject(item.id);
}

bool Orphanage::AddToOrphanage(const Item& item) {
  try {
    return SUCCEEDED(Link(ArkID_RemovedItems, item));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Orphanage::AddToOrphanage.");
  }
  return false;
}

void Orphanage::UnmapNames(const GUID& id) {
  for (const GUID& index : {ArkID_NamedObjects, ArkID_UNCToObjMap}) {
    StringToGuidMapFace map(index);
    if (map.IsBound()) map.Map()->UnmapAll(id);
  }
}

HRESULT Orphanage::PurgeContents(const GUID& category) {
  Face<ICategory> held = Category(category);
  if (!held.p) return PEL_E_NOSUCHCATEGORY_LOOKUP;
  HRESULT result = S_OK;
  Face<IObjectEnum> objects;
  if (FAILED(held->ListDecreed(&objects.p)) || !objects.p) return E_FAIL;
  // Objects and subcategories are all collected before the first purge, because each purge changes
  // the lists being enumerated.
  std::vector<Item> contents;
  for (const GUID& id : Ids(objects.p)) contents.push_back({id, false, category});
  Face<ICategoryEnum> children;
  if (FAILED(held->ListSubcats(&children.p)) || !children.p) return E_FAIL;
  while (children->HasMore() == S_OK) {
    Face<ICategory> child;
    if (FAILED(children->GetNext(&child.p)) || !child.p) {
      child.p = nullptr;
      continue;
    }
    GUID id = GUID_NULL;
    child->GetID(&id);
    contents.push_back({id, true, category});
  }
  for (const Item& content : contents) {
    try {
      // The content leaves the category with the purge of the category itself.
      Item purged = content;
      // With no parent named, Purge unlinks the content from this category too, and relinks it
      // there if a later step fails.
      purged.parent = GUID_NULL;
      // A content that does not qualify, such as an object also held by another tree category, is
      // passed over without making the result a failure.
      if (!QualifiesForPurge(content)) continue;
      HRESULT hr = Purge(purged);
      // The loop goes on after a failure, and the last one is returned; Purge then puts the
      // category itself back.
      if (FAILED(hr)) result = hr;
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
      result = E_UNEXPECTED;
    } catch (...) {
      REPORT_CAUGHT(
          content.isCategory
              ? "An undescribed exception was caught purging a child category."
              : "An undescribed exception was caught purging a category's orphaned object.");
      result = E_UNEXPECTED;
    }
  }
  return result;
}

HRESULT Orphanage::Purge(const Item& item) {
  if (!Category(ArkID_BitBucket).p) {
    // Without the Bit Bucket the forgets of the purge would come back here for ever.
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"iBitBucket\".");
    return E_FAIL;
  }
  // Taken while the object still reaches its envelope through its categories.
  Face<IWebFolderControl> folder;
  if (Face<IPelItem> object = OpenItem(item.id); object.p) {
    if (FAILED(
            object->QueryInterface(IID_OF(IWebFolderControl), reinterpret_cast<void**>(&folder.p))))
      folder.p = nullptr;
  }
  std::optional<std::vector<GUID>> parents = ParentsOf(item);
  if (!parents) return E_FAIL;

  // Linked here before any other link goes, so the item is never without a category while the
  // unlinking below runs.
  HRESULT hr = Link(ArkID_BitBucket, item);
  if (FAILED(hr)) return hr;
  std::vector<GUID> unlinked;
  // A failed purge relinks what it unlinked. Left a link to remove, the server goes on with it:
  // the item then stays in the Bit Bucket, so that the server's unlinking cannot take it (and
  // its folder) out of the store; otherwise it leaves the Bit Bucket.
  auto putBack = [&](HRESULT failure) {
    for (const GUID& parent : unlinked) Link(parent, item);
    if (item.parent == GUID_NULL) Unlink(ArkID_BitBucket, item);
    REPORT_FAILURE("The purge of %s failed (0x%08lx); it is kept.", GuidToString(item.id).c_str(),
                   static_cast<unsigned long>(static_cast<DWORD>(failure)));
    return failure;
  };

  if (item.isCategory) {
    // Done while the category still has its own parents, because judging the contents climbs
    // through it.
    hr = PurgeContents(item.id);
    if (FAILED(hr)) return putBack(hr);
  }
  for (const GUID& parent : *parents) {
    // With parents A, B and the Bit Bucket and item.parent A, only B is unlinked here; the link to
    // A is left to the server.
    if (parent == ArkID_BitBucket || parent == item.parent) continue;
    hr = Unlink(parent, item);
    // E_INVALIDARG: the parent did not list the item (only the item's own record named it).
    if (hr == E_INVALIDARG) continue;
    if (FAILED(hr)) return putBack(hr);
    unlinked.push_back(parent);
  }
  if (folder.p) {
    // Comes after the unlinking because a failure here can still be undone by relinking. Once it
    // succeeds, no later step reports a failed purge: even a failing last unlink is only reported
    // and the answer is S_OK.
    hr = folder->DiscardFolder();
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return putBack(hr);
    }
    folder.Release();
  }
  UnmapNames(item.id);
  // The last link (the item's own, when the server is not left one) takes it out of the store.
  hr = Unlink(ArkID_BitBucket, item);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  return S_OK;
}

HRESULT Orphanage::PurgeThrough(IObjectEnum* objects) {
  HRESULT result = S_OK;
  for (const GUID& id : Ids(objects)) {
    try {
      const Item item{id, false, GUID_NULL};
      if (!QualifiesForPurge(item)) {
        // S_FALSE tells that something was passed over, but a failure outranks it: passed over,
        // failed, passed over returns the failure.
        if (result == S_OK) result = S_FALSE;
        continue;
      }
      HRESULT hr = Purge(item);
      if (FAILED(hr)) result = hr;
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught purging through an enumerator.");
      result = E_UNEXPECTED;
    }
  }
  return result;
}
