// Orphanage: the rules of the removed-item handler. A category unlinked from, or an object
// forgotten from, its last parent in the user's tree (the categories below "The Category tree")
// is kept in "Removed Items"; what is forgotten from "Removed Items" (or from a category on a
// chain of single parents leading there) is purged: its qualifying contents purged first, its
// clipping folder discarded, its names unmapped, and it is unlinked everywhere, so it leaves the
// store.
//
// Judgements rest on the server's parent lists at the moment of the call, never on the category
// cache: the cache hears of a change only after the change's events have been delivered, and
// during a hook call it still shows the very link that is being removed. Where a list cannot be
// read, the answer is the one that keeps the item (nothing is purged on doubt).
//
// A purge marks its item in the "Bit Bucket" while it runs: the orphanage leaves items in the
// Bit Bucket alone, so the forgets the purge itself causes, which come back into the hooks, do
// nothing. Nothing irreversible (the folder discarded, the last link removed) happens before every
// step that can fail has succeeded. A purge that fails relinks what it unlinked and answers the
// failure; when the server is about to remove a link of its own (a hook call), the item stays in
// the Bit Bucket, out of the user's tree but in the store with its folder.
//
// One Orphanage serves one call of the handler; it takes no locks.
#pragma once

#include <optional>
#include <vector>

#include "Common/COM/Face.h"
#include "curator/interfaces/Curator.h"
#include "platform/base/guid.h"
#include "store/interfaces/GuidCollections.h"
#include "store/interfaces/PelItem.h"

class Orphanage {
 public:
  // An item under judgement: an object or a category, and the category it is being taken from
  // (GUID_NULL: none).
  struct Item {
    GUID id = GUID_NULL;
    bool isCategory = false;
    GUID parent = GUID_NULL;
  };

  Orphanage();

  // Whether the item is in the removed area and not in the Bit Bucket: it qualifies for purging.
  bool QualifiesForPurge(const Item& item);
  // Whether no parent but item.parent belongs to the user's tree and the item is not in the Bit
  // Bucket: it qualifies for the orphanage.
  bool QualifiesAsOrphan(const Item& item);
  // Whether item.parent belongs to the user's tree (other than "Removed Items") and is the item's
  // last parent there, the item not in the Bit Bucket: an object taken from it would be out of
  // the user's sight.
  bool LosesLastTreeParent(const Item& item);
  // Links the item into "Removed Items". Whether that succeeded.
  bool AddToOrphanage(const Item& item);

  // Purges the item. item.parent, when given, is the one link left for the server to remove (the
  // server's own unlinking follows the hook's answer); otherwise the purge unlinks the item from
  // every parent. S_OK; the failure of the step that failed otherwise (the item kept); E_FAIL,
  // nothing changed, without a Bit Bucket.
  HRESULT Purge(const Item& item);
  // Purges each object of the enumerator that qualifies. S_OK when every one did and was purged,
  // S_FALSE when one did not qualify, the failure of a purge that failed (the walk goes on).
  HRESULT PurgeThrough(IObjectEnum* objects);

 private:
  Face<ICategory> Category(const GUID& id);
  // The parents the server lists for the item; nothing when they cannot be read.
  std::optional<std::vector<GUID>> ParentsOf(const Item& item);
  std::optional<std::vector<GUID>> CategoryParents(const GUID& id);
  // Whether the category lies below "The Category tree" (true, as the answer that keeps, when a
  // parent list on the way cannot be read).
  bool InUserTree(const GUID& category);
  // The parents of a category item that belong to the user's tree, the Bit Bucket left out.
  std::optional<std::vector<GUID>> TreeParents(const GUID& category);
  bool InBitBucket(const Item& item);
  bool CategoryInRemovedArea(const GUID& category);
  bool ObjectInRemovedArea(const Item& item);
  // Whether the stock categories the judgements need are there (reported when not).
  bool HasUserTree();

  // Links or unlinks the item as a subcategory or object of the category.
  HRESULT Link(const GUID& category, const Item& item);
  HRESULT Unlink(const GUID& category, const Item& item);
  // Purges the qualifying objects, then subcategories, of a category in the Bit Bucket.
  HRESULT PurgeContents(const GUID& category);
  void UnmapNames(const GUID& id);

  Face<ICurator> server_;
  bool treeChecked_ = false;
  bool hasTree_ = false;
};
