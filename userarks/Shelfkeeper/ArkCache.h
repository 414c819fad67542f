// ArkCache: the category cache of the UI-categories handler, a map from category GUID to its
// CacheEntry (one counted reference each), with the operations that build entries from the
// server, the removal of what a forgotten subcategory leaves without a parent, and the stored form
// of the whole cache (docs/formats/ark-cache.md).
//
// Building walks the server's categories depth first with a stack of its own (no recursion, so a
// deep tree cannot exhaust the thread's stack) and builds each category once: a category already
// in the map is not built again, which also ends a walk over lists that loop. Used on one thread.
#pragma once

#include <map>
#include <string>

#include "Common/COM/Face.h"
#include "userarks/Shelfkeeper/CacheEntry.h"

class ArkCache {
 public:
  ArkCache();
  // Empties the link: entries and enumerators that clients still hold stop reaching the cache.
  ~ArkCache();
  ArkCache(const ArkCache&) = delete;
  ArkCache& operator=(const ArkCache&) = delete;

  // The entry under id (no reference added); NULL when there is none. Never inserts.
  CacheEntry* FindEntry(const GUID& id) const;
  // The category's entry: the one in the map, or a new one built from the category together with
  // the entries of every category below it that the map lacks. Empty for a NULL category or one
  // whose GUID cannot be had.
  Face<CacheEntry> EntryForCategory(ICategory* category);
  // The entry under id, or one built from the server's category with that GUID (as
  // EntryForCategory); empty when the server has none.
  Face<CacheEntry> EntryForID(const GUID& id);
  // Drops the map's reference on the entry under id. True when it was removed or was not there.
  bool RemoveEntry(const GUID& id);
  // Empties the map, then builds the entries of the category and of everything below it.
  void Rebuild(ICategory* category);
  // After `parentID` was unlinked from the entry's category: when none of the entry's other
  // parents is cached (it left the cached tree), it leaves the map, and so, below it, does every
  // category left without a cached parent; the removed GUIDs leave the parent sets of the entries
  // that stay. The map then holds what a fresh rebuild would. The root's entry always stays.
  void DropOrphanedSubtree(CacheEntry* entry, const GUID& parentID);
  void Clear() { entries_.clear(); }
  // The category whose tree is cached (its parents are outside the tree).
  void SetRoot(const GUID& id) { root_ = id; }
  const GUID& Root() const { return root_; }

  bool IsEmpty() const { return entries_.empty(); }
  size_t Size() const { return entries_.size(); }
  const CacheLinkPtr& Link() const { return link_; }

  // The stored form: the number of entries, then each entry's record in GUID order.
  std::string Image() const;
  // Replaces the entries with those of a stored image. Throws BrokenCacheRecord, leaving the map
  // as it was, when the image is damaged anywhere. A later record with the GUID of an earlier one
  // replaces it.
  void ReadImage(const std::string& bytes);

 private:
  // A new entry built from the category and put into the map under id.
  Face<CacheEntry> NewEntry(ICategory* category, const GUID& id);
  Face<CacheEntry> Build(ICategory* category, const GUID& id);
  // Whether one of the entry's parents has an entry.
  bool HasCachedParent(const CacheEntry& entry) const;

  std::map<GUID, Face<CacheEntry>, GuidLess> entries_;
  CacheLinkPtr link_;
  GUID root_ = GUID_NULL;
};
