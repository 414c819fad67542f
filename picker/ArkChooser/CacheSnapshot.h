// CacheSnapshot: a subtree of the category cache, read from the UI-categories handler in a few
// calls (ICacheSubtree), with its entries as ICacheEntry objects in this process, so that the
// tree builds itself from them as from the cache's own entries without a call for every value.
// A snapshot entry answers its name, id, objects, rights and icon as the cache's entry answered
// them when read, and walks its subcategories over the snapshot (one the cache holds no entry for
// answers E_UNEXPECTED, as the cache's walk does); GetCategory asks the server; its parents, and
// its objects when they were not read, it does not know (E_NOTIMPL).
#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Common/COM/Face.h"
#include "client/CacheSubtree.h"
#include "userarks/interfaces/UIArks.h"

class CacheSnapshot {
 public:
  // The subtree below the root, read from the cache in as few calls as its size needs (a call for
  // the subcategories the answers so far listed without their entries); empty, after a report,
  // when a call fails, an answer does not parse or brings nothing new, or the cache holds no
  // entry for the root.
  static std::shared_ptr<const CacheSnapshot> Read(ICacheSubtree* cache, const GUID& root,
                                                   bool objects);

  // Takes the entries and absent ids of one record (an entry read twice keeps its first form).
  void Add(CacheSubtree&& part);
  // The subcategories the entries list that the snapshot neither holds nor knows to be absent.
  std::vector<GUID> Missing() const;
  // NULL when the snapshot does not hold the entry.
  const SubtreeEntry* Find(const GUID& id) const;
  bool IsAbsent(const GUID& id) const { return absent_.count(id) != 0; }
  size_t Size() const { return entries_.size(); }

  // The snapshot's entry of the id as an ICacheEntry (the snapshot is kept while it lives); empty
  // when the snapshot does not hold it.
  static Face<ICacheEntry> EntryOf(const std::shared_ptr<const CacheSnapshot>& snapshot,
                                   const GUID& id);

 private:
  std::unordered_map<GUID, SubtreeEntry, GuidHash> entries_;
  std::unordered_set<GUID, GuidHash> absent_;
};
