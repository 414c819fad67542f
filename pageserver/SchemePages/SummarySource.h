// SummarySource: reads what the summary pages show from the database: categories through the
// category cache of "The Category tree", objects (their names, envelopes and parents) as object
// summaries that the cache's handler reads in the server's process, a list of objects in one
// call (IObjectSummaries), or, where the handler does not answer, read here through the object
// faces. One source serves one page on its worker thread; it keeps the categories it has looked
// up (an object's categories repeat from row to row). Failed calls are reported by the faces and
// give empty values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "client/ObjectSummary.h"
#include "pageserver/SchemePages/CategoryLookup.h"
#include "pageserver/SchemePages/PageFacts.h"

class SummarySource {
 public:
  explicit SummarySource(CategoryLookup& categories);

  // The cache entry of the category; empty when the cache holds none.
  Face<ICacheEntry> GetCategoryById(const GUID& id);
  // The entry's name; empty when it cannot be read.
  static std::string CategoryName(ICacheEntry* entry);
  static GUID CategoryId(ICacheEntry* entry);
  // The description property of the object or category; empty when it has none.
  static std::string Description(const GUID& id);

  // The category's parents, subcategories (with their descriptions) and object ids, in the
  // cache's order. A list that cannot be had is empty.
  std::vector<CategoryRef> ReadParents(ICacheEntry* entry);
  std::vector<SubcategoryFacts> ReadSubcategories(ICacheEntry* entry);
  std::vector<GUID> ReadObjectIds(ICacheEntry* entry, const GUID& categoryId);
  // The objects in the order given, each as ObjectSummaryReader reads it with the parts asked
  // for (ItemParts), and kItemCategories giving its categories by name. `pageId` is the category
  // whose page lists them (left out of their categories).
  std::vector<ItemFacts> ReadItems(const std::vector<GUID>& ids, const GUID& pageId,
                                   unsigned parts);
  // The subcategories and objects of "Favorites"; empty when it is not in the cache.
  FavoritesFacts ReadFavorites();
  // The file of the category's quick help when it is installed and names a local file.
  static std::string QuickHelpPath(const GUID& categoryId);

  // What the XML summary of the category shows: the category, its subcategories and its items.
  CategoryPageFacts ReadCategorySummary(ICacheEntry* entry);
  // Everything the category page shows, and the object page; the parents and favorites only for
  // a page with a navigation column.
  CategoryPageFacts ReadCategoryPage(ICacheEntry* entry, bool navigation);
  // The same but the items (to be read with ReadObjectIds and ReadItems, kItemWhole).
  CategoryPageFacts ReadCategoryPageBesideItems(ICacheEntry* entry, bool navigation);
  ObjectPageFacts ReadObjectPage(const GUID& id, bool navigation);

 private:
  // The categories of the cache among the ids, each with its name, but `skip`.
  std::vector<CategoryRef> CategoriesOf(const std::vector<GUID>& ids, const GUID& skip);
  // The summaries of the ids (at most kMaxObjectSummaries) from the handler; false when it does
  // not answer, or answers with a record that is not theirs.
  bool ReadSummariesInServer(const GUID* ids, size_t count, unsigned parts,
                             std::vector<ObjectSummary>& out);

  CategoryLookup& categories_;
  std::optional<ObjectSummaryReader> localReader_;  // made when first needed
  struct KnownCategory {
    bool inCache = false;
    std::string name;
  };
  std::map<GUID, KnownCategory, GuidLess> known_;
};
