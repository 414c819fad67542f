// SummarySource: reads what the summary pages show from the database: categories through the
// category cache of "The Category tree", objects and their envelopes through the object faces,
// names and paths through the maps "Named Objects" and "UNCToObjMap". One source serves one page
// on its worker thread; it keeps the categories it has looked up (an object's categories repeat
// from row to row). Failed calls are reported by the faces and give empty values.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/StockWeb.h"
#include "client/StringToGuidMapFace.h"
#include "pageserver/SchemePages/CategoryLookup.h"
#include "pageserver/SchemePages/PageFacts.h"

// What ReadItem reads besides the object's kind, names and envelope values.
enum ItemParts : unsigned {
  kItemBasics = 0,
  kItemCategories = 1,   // the categories that hold it
  kItemDescription = 2,  // its description
  kItemWhole = kItemCategories | kItemDescription,
};

class SummarySource {
 public:
  explicit SummarySource(CategoryLookup& categories);

  // The cache entry of the category; empty when the cache holds none.
  Face<ICacheEntry> GetCategoryById(const GUID& id);
  // The entry's name; empty when it cannot be read.
  static std::string CategoryName(ICacheEntry* entry);
  static GUID CategoryId(ICacheEntry* entry);
  // The first name the map holds for the id; empty when none.
  std::string IndexedObjectName(const GUID& id);
  std::string MappedFilePath(const GUID& id);
  // The description property of the object or category; empty when it has none.
  static std::string Description(const GUID& id);

  // The category's parents, subcategories (with their descriptions) and object ids, in the
  // cache's order. A list that cannot be had is empty.
  std::vector<CategoryRef> ReadParents(ICacheEntry* entry);
  std::vector<SubcategoryFacts> ReadSubcategories(ICacheEntry* entry);
  static std::vector<GUID> ReadObjectIds(ICacheEntry* entry);
  // The object: opened once, its web envelope or else its file envelope read, and the parts
  // asked for. `pageId` is the category whose page lists it (left out of its categories).
  ItemFacts ReadItem(const GUID& id, const GUID& pageId, unsigned parts);
  // The subcategories and objects of "Favorites"; empty when it is not in the cache.
  FavoritesFacts ReadFavorites();
  // The file of the category's quick help when it is installed and names a local file.
  static std::string QuickHelpPath(const GUID& categoryId);

  // What the XML summary of the category shows: the category, its subcategories and its items.
  CategoryPageFacts ReadCategorySummary(ICacheEntry* entry);
  // Everything the category page shows, and the object page; the parents and favorites only for
  // a page with a navigation column.
  CategoryPageFacts ReadCategoryPage(ICacheEntry* entry, bool navigation);
  ObjectPageFacts ReadObjectPage(const GUID& id, bool navigation);

 private:
  // The categories of the cache among the ids, each with its name, but `skip`.
  std::vector<CategoryRef> CategoriesOf(ObjectEnumFace& ids, const GUID& skip);
  void ReadEnvelope(StockWeb& face, ItemFacts& item);

  CategoryLookup& categories_;
  StringToGuidMapFace names_;
  StringToGuidMapFace paths_;
  struct KnownCategory {
    bool inCache = false;
    std::string name;
  };
  std::map<GUID, KnownCategory, GuidLess> known_;
};
