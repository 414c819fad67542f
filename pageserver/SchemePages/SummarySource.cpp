#include "pageserver/SchemePages/SummarySource.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "client/StockDescriptionWeb.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "client/Stringer.h"
#include "pageserver/SchemePages/IntroHelp.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// Walks a cache enumerator: each entry that comes back, in order. An entry the cache lacks is
// skipped (the walk has advanced); any other failure ends the walk.
template <class Visit>
void ForEachEntry(ICacheEntryEnum* entries, Visit visit) {
  while (entries && entries->HasMore() == S_OK) {
    Face<ICacheEntry> entry;
    const HRESULT hr = entries->GetNext(&entry.p);
    if (FAILED(hr) || !entry.p) {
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

std::string FirstName(StringToGuidMapFace& map, const GUID& id) {
  if (!map.IsBound()) return {};
  StringEnumFace names = map.ListNames(id);
  if (names.IsEmpty() || names->HasMore() != S_OK) return {};
  CoTaskString name;
  const HRESULT hr = names->GetNext(&name.taskMem);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return {};
  }
  name.AdoptTaskMem();
  return name.text;
}

// The file's times and size; empty when it cannot be read. The creation time is the birth time
// where the file system keeps one, else the last change of the content.
std::optional<FileFacts> ReadFileFacts(const std::string& path) {
  if (path.empty()) return std::nullopt;
  struct statx status {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME | STATX_SIZE, &status) != 0)
    return std::nullopt;
  FileFacts file;
  file.modified = status.stx_mtime.tv_sec;
  file.created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : file.modified;
  file.size = status.stx_size;
  return file;
}

}  // namespace

SummarySource::SummarySource(CategoryLookup& categories)
    : categories_(categories), names_(guid(ArkID_NamedObjects)), paths_(guid(ArkID_UNCToObjMap)) {}

Face<ICacheEntry> SummarySource::GetCategoryById(const GUID& id) {
  return categories_.GetCategoryById(id);
}

std::string SummarySource::CategoryName(ICacheEntry* entry) {
  CoTaskString name;
  if (!entry || FAILED(entry->GetName(&name.taskMem))) return {};
  name.AdoptTaskMem();
  return name.text;
}

GUID SummarySource::CategoryId(ICacheEntry* entry) {
  GUID id = GUID_NULL;
  if (!entry || FAILED(entry->GetID(&id))) return GUID_NULL;
  return id;
}

std::string SummarySource::IndexedObjectName(const GUID& id) { return FirstName(names_, id); }

std::string SummarySource::MappedFilePath(const GUID& id) { return FirstName(paths_, id); }

std::string SummarySource::Description(const GUID& id) {
  Stringer stringer(id);
  return stringer.Read(PropID_Description);
}

std::vector<CategoryRef> SummarySource::ReadParents(ICacheEntry* entry) {
  std::vector<CategoryRef> parents;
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
    row.description = Description(row.category.id);
    subcategories.push_back(std::move(row));
  });
  return subcategories;
}

std::vector<GUID> SummarySource::ReadObjectIds(ICacheEntry* entry) {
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
  GUID id = GUID_NULL;
  while (walk->HasMore() == S_OK && SUCCEEDED(walk->GetNext(&id))) ids.push_back(id);
  return ids;
}

std::vector<CategoryRef> SummarySource::CategoriesOf(ObjectEnumFace& ids, const GUID& skip) {
  std::vector<CategoryRef> found;
  guid id(GUID_NULL);
  while (ids.GetNext(id)) {
    if (id == skip) continue;
    auto known = known_.find(id);
    if (known == known_.end()) {
      Face<ICacheEntry> entry = GetCategoryById(id);
      KnownCategory category{entry.p != nullptr, CategoryName(entry.p)};
      known = known_.emplace(id, std::move(category)).first;
    }
    if (known->second.inCache) found.push_back({id, known->second.name});
  }
  return found;
}

void SummarySource::ReadEnvelope(StockWeb& web, ItemFacts& item) {
  if (web.BindToEnvelope()) {
    item.kind = ItemKind::kWeb;
    item.indexUri = web.GetIndexURI();
    item.linkOnly = web.envelope.p->IsLinkOnly() == S_OK;
    if (item.linkOnly) item.mappedPath = MappedFilePath(item.id);
    item.sourceUrl = web.GetSourceUrl();
    // The envelope keeps the low 32 bits of the time, to be read as unsigned.
    item.time = static_cast<uint32_t>(web.GetTime());
    return;
  }
  Face<IFileEnvelope> file;
  if (FAILED(web.pelItem.p->QueryInterface(IID_OF(IFileEnvelope),
                                           reinterpret_cast<void**>(&file.p))) ||
      !file.p) {
    file.p = nullptr;
    return;
  }
  item.kind = ItemKind::kFile;
  CoTaskString path;
  if (SUCCEEDED(file->GetPath(&path.taskMem))) path.AdoptTaskMem();
  item.path = path.text;
}

ItemFacts SummarySource::ReadItem(const GUID& id, const GUID& pageId, unsigned parts) {
  ItemFacts item;
  item.id = id;
  item.indexedName = IndexedObjectName(id);
  StockWeb face(id);
  if (!face.EnsureOpen()) return item;
  item.opened = true;
  // The name handler keeps the object's name as its one entry in "Named Objects": the name read
  // there already is the name, and asking the object itself costs a handler of its own.
  item.name = item.indexedName.empty() ? face.GetName() : item.indexedName;
  ReadEnvelope(face, item);
  if (item.kind == ItemKind::kNone) return item;
  if (parts & kItemCategories) {
    ObjectEnumFace parents = face.ListParents();
    item.categories = CategoriesOf(parents, pageId);
  }
  if (parts & kItemDescription) {
    Stringer stringer(face.pelItem.p);
    item.description = stringer.Read(PropID_Description);
  }
  return item;
}

FavoritesFacts SummarySource::ReadFavorites() {
  FavoritesFacts favorites;
  Face<ICacheEntry> entry = GetCategoryById(ArkID_Favorites);
  if (!entry.p) return favorites;
  ForEachEntry(Subcategories(entry.p).p, [&](ICacheEntry* subcategory) {
    favorites.categories.push_back({CategoryId(subcategory), CategoryName(subcategory)});
  });
  for (const GUID& id : ReadObjectIds(entry.p))
    if (id != GUID_NULL) favorites.clippings.push_back(ReadItem(id, ArkID_Favorites, kItemBasics));
  return favorites;
}

std::string SummarySource::QuickHelpPath(const GUID& categoryId) {
  StockDescriptionWeb web(categoryId);
  if (!IsIntroHelpInstalled(web) || !web.BindToEnvelope()) return {};
  return PathText::FromUrl(web.GetIndexURI());
}

CategoryPageFacts SummarySource::ReadCategorySummary(ICacheEntry* entry) {
  CategoryPageFacts page;
  page.category = {CategoryId(entry), CategoryName(entry)};
  page.description = Description(page.category.id);
  page.subcategories = ReadSubcategories(entry);
  for (const GUID& id : ReadObjectIds(entry))
    page.items.push_back(ReadItem(id, page.category.id, kItemWhole));
  return page;
}

CategoryPageFacts SummarySource::ReadCategoryPage(ICacheEntry* entry, bool navigation) {
  CategoryPageFacts page = ReadCategorySummary(entry);
  page.quickHelpPath = QuickHelpPath(page.category.id);
  if (navigation) {
    page.parents = ReadParents(entry);
    page.favorites = ReadFavorites();
  }
  return page;
}

ObjectPageFacts SummarySource::ReadObjectPage(const GUID& id, bool navigation) {
  ObjectPageFacts page;
  page.item = ReadItem(id, GUID_NULL, kItemWhole);
  if (navigation) page.favorites = ReadFavorites();
  if (page.item.kind == ItemKind::kFile) page.file = ReadFileFacts(page.item.path);
  return page;
}
