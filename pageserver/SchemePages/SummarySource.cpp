/*
 * Fills the plain fact structures the pages are written from, out of the category cache and the
 * object summaries. The methods for whole pages are built from the smaller readers: ReadObjectIds
 * gives the ids, ReadItems turns them into items in batches and in the same order, and
 * CategoriesOf adds the names of the categories an item is in. Objects are asked of the handler
 * first and read here when it gives no usable answer. known_ and localReader_ are filled on demand
 * and kept as long as the source lives, so later rows and later calls reuse them.
 */
#include "pageserver/SchemePages/SummarySource.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/StockDescriptionWeb.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "platform/base/taskmem.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// Walks a cache enumerator: each entry that comes back, in order. An entry the cache lacks is
// skipped (the walk has advanced); any other failure ends the walk.
template <class Visit>
void ForEachEntry(ICacheEntryEnum* entries, Visit visit) {
  // The loop relies on GetNext moving past a missing entry; without that, the continue below would
  // ask for the same entry forever. A null enumerator counts as an empty list, so callers can pass
  // on whatever the list functions gave.
  while (entries && entries->HasMore() == S_OK) {
    Face<ICacheEntry> entry;
    const HRESULT hr = entries->GetNext(&entry.p);
    if (FAILED(hr) || !entry.p) {
      // What a failed call left in the pointer is not a reference held here, so it is cleared
      // before the Face goes out of scope.
      entry.p = nullptr;
      if (hr == E_UNEXPECTED) continue;
      break;
    }
    visit(entry.p);
  }
}

Face<ICacheEntryEnum> Subcategories(ICacheEntry* entry) {
  Face<ICacheEntryEnum> list;
  if (entry && FAILED(entry->ListSubcats(&list.p))) list.p = nullptr;
  return list;
}

Face<ICacheEntryEnum> Parents(ICacheEntry* entry) {
  Face<ICacheEntryEnum> list;
  if (entry && FAILED(entry->ListParents(&list.p))) list.p = nullptr;
  return list;
}

// The file's times and size; empty when it cannot be read. The creation time is the birth time
// where the file system keeps one, else the last change of the content.
std::optional<FileFacts> ReadFileFacts(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct statx status {};
  // Flags of 0 follow a symbolic link, so the facts are those of the file it leads to.
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &status) != 0)
    return std::nullopt;
  FileFacts file;
  file.modified = status.stx_mtime.tv_sec;
  // Asking for the birth time does not guarantee it: stx_mask tells which fields were really
  // filled.
  file.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : file.modified;
  file.size = status.stx_size;
  return file;
}

// The objects of the entry's list, walked id by id; empty when there is none.
std::vector<GUID> ListedObjectIds(ICacheEntry* entry) {
  std::vector<GUID> ids;
  Face<IGuidList> list;
  if (!entry || FAILED(entry->ListObjects(&list.p)) || !list.p) {
    list.p = nullptr;
    return ids;
  }
  Face<IObjectEnum> walk;
  if (FAILED(list->ListGuids(&walk.p)) || !walk.p) {
    walk.p = nullptr;
    return ids;
  }
  // The first failed GetNext ends the walk, and the ids gathered until then are still returned.
  GUID id = GUID_NULL;
  while (walk->HasMore() == S_OK && SUCCEEDED(walk->GetNext(&id))) ids.push_back(id);
  return ids;
}

}  // namespace

SummarySource::SummarySource(CategoryLookup& categories) : categories_(categories) {}

Face<ICacheEntry> SummarySource::GetCategoryById(const GUID& id) {
  return categories_.GetCategoryById(id);
}

std::string SummarySource::CategoryName(ICacheEntry* entry) {
  CoTaskString name;
  if (!entry || FAILED(entry->GetName(&name.taskMem))) return {};
  // The call hands over task memory; text holds the name only after this step.
  name.AdoptTaskMem();
  return name.text;
}

GUID SummarySource::CategoryId(ICacheEntry* entry) {
  GUID id = GUID_NULL;
  if (!entry || FAILED(entry->GetID(&id))) return GUID_NULL;
  return id;
}

std::string SummarySource::Description(const GUID& id) {
  Stringer stringer(id);
  return stringer.Read(PropID_Description);
}

std::vector<CategoryRef> SummarySource::ReadParents(ICacheEntry* entry) {
  std::vector<CategoryRef> parents;
  // The temporary that owns the enumerator lives until the end of the whole statement, so its raw
  // pointer stays valid throughout the walk.
  ForEachEntry(Parents(entry).p, [&](ICacheEntry* parent) {
    parents.push_back({CategoryId(parent), CategoryName(parent)});
  });
  return parents;
}

std::vector<SubcategoryFacts> SummarySource::ReadSubcategories(ICacheEntry* entry) {
  std::vector<SubcategoryFacts> subcategories;
  ForEachEntry(Subcategories(entry).p, [&](ICacheEntry* subcategory) {
    SubcategoryFacts row;
    row.category.id = CategoryId(subcategory);
    row.category.name = CategoryName(subcategory);
    // The description is a property looked up by id, not something the cache entry holds, so the
    // id has to be read first.
    row.description = Description(row.category.id);
    subcategories.push_back(std::move(row));
  });
  return subcategories;
}

std::vector<GUID> SummarySource::ReadObjectIds(ICacheEntry* entry, const GUID& categoryId) {
  // In one call where the handler answers; through the entry's list (a call per id) otherwise.
  Face<IObjectSummaries> server = categories_.ObjectSummaries();
  if (server.p) {
    GuidArray listed{0, nullptr};
    const HRESULT hr = server->ListCategoryObjects(categoryId, &listed);
    // Ownership is taken before the result is looked at, so that every return below frees the
    // array, even one that came with a failure.
    std::unique_ptr<GUID, decltype(&CoTaskMemFree)> held(listed.Guids, &CoTaskMemFree);
    // This code is taken as a final answer of no objects. Other failures, and a success with a
    // malformed array such as size 3 with a null pointer, go on to the entry's own list.
    if (hr == E_UNEXPECTED) return {};
    if (SUCCEEDED(hr) && listed.size >= 0 && (listed.Guids || listed.size == 0))
      return std::vector<GUID>(listed.Guids, listed.Guids + listed.size);
  }
  return ListedObjectIds(entry);
}

std::vector<CategoryRef> SummarySource::CategoriesOf(const std::vector<GUID>& ids,
                                                     const GUID& skip) {
  std::vector<CategoryRef> found;
  for (const GUID& id : ids) {
    if (id == skip) continue;
    // Misses are remembered as well as hits. If ten rows name the same category outside the cache,
    // the first stores inCache = false and the other nine are settled from the map.
    auto known = known_.find(id);
    if (known == known_.end()) {
      Face<ICacheEntry> entry = GetCategoryById(id);
      KnownCategory category{entry.p != nullptr, CategoryName(entry.p)};
      // emplace returns the position of the new record, so the code below works the same for a
      // fresh lookup and a remembered one.
      known = known_.emplace(id, std::move(category)).first;
    }
    if (known->second.inCache) found.push_back({id, known->second.name});
  }
  return found;
}

bool SummarySource::ReadSummariesInServer(const GUID* ids, size_t count, unsigned parts,
                                          std::vector<ObjectSummary>& out) {
  Face<IObjectSummaries> server = categories_.ObjectSummaries();
  // Having no handler is an ordinary case and is not reported; a handler that fails or answers
  // wrongly is.
  if (!server.p) return false;
  CoTaskString record;
  const HRESULT hr = server->ReadSummaries(static_cast<ULONG>(count), ids, static_cast<LONG>(parts),
                                           &record.taskMem);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return false;
  }
  record.AdoptTaskMem();
  if (!DecodeObjectSummaries(record.text, &out) || out.size() != count) {
    REPORT_FAILURE("The object summaries the server read do not parse.");
    return false;
  }
  // ReadItems takes the order of the summaries as the order of its items, so the answer has to
  // match the request position by position, not just in number.
  for (size_t i = 0; i < count; ++i)
    if (out[i].id != ids[i]) {
      REPORT_FAILURE("The object summaries the server read are not those asked for.");
      return false;
    }
  return true;
}

std::vector<ItemFacts> SummarySource::ReadItems(const std::vector<GUID>& ids, const GUID& pageId,
                                                unsigned parts) {
  std::vector<ItemFacts> items;
  items.reserve(ids.size());
  std::vector<ObjectSummary> summaries;
  // The handler takes a limited number of ids per call. With a limit of L, 2L + 1 ids go in
  // batches of L, L and 1. Each batch falls back on its own, so one failed call does not send the
  // rest of the list to the local reader.
  for (size_t first = 0; first < ids.size(); first += kMaxObjectSummaries) {
    const size_t count = std::min<size_t>(kMaxObjectSummaries, ids.size() - first);
    if (!ReadSummariesInServer(ids.data() + first, count, parts, summaries)) {
      if (!localReader_) localReader_.emplace();
      // A refused answer may have left some records in the vector; they must not be mixed with
      // those read here.
      summaries.clear();
      for (size_t i = first; i < first + count; ++i)
        summaries.push_back(localReader_->Read(ids[i], parts));
    }
    for (ObjectSummary& summary : summaries) {
      ItemFacts item;
      // Moves just the summary part into the item. The categories are worked out afterwards from
      // item.parentIds, because the summary no longer holds its ids.
      static_cast<ObjectSummary&>(item) = std::move(summary);
      if (parts & kItemCategories) item.categories = CategoriesOf(item.parentIds, pageId);
      items.push_back(std::move(item));
    }
  }
  return items;
}

FavoritesFacts SummarySource::ReadFavorites() {
  FavoritesFacts favorites;
  Face<ICacheEntry> entry = GetCategoryById(ArkID_Favorites);
  if (!entry.p) return favorites;
  ForEachEntry(Subcategories(entry.p).p, [&](ICacheEntry* subcategory) {
    favorites.categories.push_back({CategoryId(subcategory), CategoryName(subcategory)});
  });
  std::vector<GUID> ids = ReadObjectIds(entry.p, ArkID_Favorites);
  // Null ids are dropped first, since ReadItems makes an item for each id it is given.
  std::erase(ids, GUID_NULL);
  favorites.clippings = ReadItems(ids, ArkID_Favorites, kItemBasics);
  return favorites;
}

std::string SummarySource::QuickHelpPath(const GUID& categoryId) {
  StockDescriptionWeb web(categoryId);
  // The index URI is asked for only once the envelope is bound, so this order has to stay.
  if (!IsIntroHelpInstalled(web) || !web.BindToEnvelope()) return {};
  return PathText::FromUrl(web.GetIndexURI());
}

// Leaves out the parents, the favorites and the quick help, which the XML summary does not show,
// and so spares their calls.
CategoryPageFacts SummarySource::ReadCategorySummary(ICacheEntry* entry) {
  CategoryPageFacts page;
  page.category = {CategoryId(entry), CategoryName(entry)};
  page.description = Description(page.category.id);
  page.subcategories = ReadSubcategories(entry);
  page.items = ReadItems(ReadObjectIds(entry, page.category.id), page.category.id, kItemWhole);
  return page;
}

CategoryPageFacts SummarySource::ReadCategoryPageBesideItems(ICacheEntry* entry, bool navigation) {
  CategoryPageFacts page;
  page.category = {CategoryId(entry), CategoryName(entry)};
  page.description = Description(page.category.id);
  page.subcategories = ReadSubcategories(entry);
  page.quickHelpPath = QuickHelpPath(page.category.id);
  if (navigation) {
    page.parents = ReadParents(entry);
    page.favorites = ReadFavorites();
  }
  return page;
}

CategoryPageFacts SummarySource::ReadCategoryPage(ICacheEntry* entry, bool navigation) {
  CategoryPageFacts page = ReadCategoryPageBesideItems(entry, navigation);
  // The page's own id does double duty: it selects the objects, and it keeps this category out of
  // the list of categories shown with each item.
  page.items = ReadItems(ReadObjectIds(entry, page.category.id), page.category.id, kItemWhole);
  return page;
}

ObjectPageFacts SummarySource::ReadObjectPage(const GUID& id, bool navigation) {
  ObjectPageFacts page;
  // front() is valid because ReadItems returns exactly one item per id, from the handler or from
  // the local reader. GUID_NULL as the page id means that no real category is left out.
  page.item = std::move(ReadItems({id}, GUID_NULL, kItemWhole).front());
  if (navigation) page.favorites = ReadFavorites();
  if (page.item.kind == ItemKind::kFile) page.file = ReadFileFacts(page.item.path);
  return page;
}
