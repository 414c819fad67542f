#include "userarks/Shelfkeeper/ArkCache.h"

#include <utility>
#include <vector>

#include "Common/COM/Interface.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"

ArkCache::ArkCache() : link_(std::make_shared<CacheLink>()) { link_->cache = this; }

ArkCache::~ArkCache() { link_->cache = nullptr; }

CacheEntry* ArkCache::FindEntry(const GUID& id) const {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : found->second.p;
}

Face<CacheEntry> ArkCache::EntryForCategory(ICategory* category) {
  if (!category) return {};
  GUID id;
  if (FAILED(category->GetID(&id))) return {};
  if (CacheEntry* found = FindEntry(id)) return Face<CacheEntry>(found);
  return Build(category, id);
}

Face<CacheEntry> ArkCache::EntryForID(const GUID& id) {
  if (CacheEntry* found = FindEntry(id)) return Face<CacheEntry>(found);
  // A services object of its own: a server reference kept by the cache would hold the server.
  Interface<ICategory> category = PelServices().GetCategory(id);
  if (category.IsEmpty()) return {};
  return Build(category.p, id);
}

bool ArkCache::RemoveEntry(const GUID& id) {
  entries_.erase(id);
  return true;
}

void ArkCache::Rebuild(ICategory* category) {
  Clear();
  EntryForCategory(category);
}

Face<CacheEntry> ArkCache::NewEntry(ICategory* category, const GUID& id) {
  Face<CacheEntry> entry(new CacheEntry(link_));
  entry->Rebuild(category);
  entries_[id] = entry;
  return entry;
}

Face<CacheEntry> ArkCache::Build(ICategory* category, const GUID& id) {
  // A category being walked: its entry and the enumerator of its subcategories.
  struct Walk {
    Face<CacheEntry> entry;
    Face<ICategoryEnum> subcats;
  };
  auto walk = [](ICategory* of, Face<CacheEntry> entry) {
    Walk w{std::move(entry), {}};
    if (FAILED(of->ListSubcats(&w.subcats.p))) w.subcats.p = nullptr;
    return w;
  };
  Face<CacheEntry> top = NewEntry(category, id);
  std::vector<Walk> stack;
  stack.push_back(walk(category, top));
  while (!stack.empty()) {
    try {
      Walk& current = stack.back();
      Face<ICategory> child;
      // The walk of a category ends with its list, and at the first failure of its enumerator.
      if (!current.subcats.p || current.subcats->HasMore() != S_OK ||
          FAILED(current.subcats->GetNext(&child.p))) {
        child.p = nullptr;
        stack.pop_back();
        continue;
      }
      GUID childID;
      if (!child.p || FAILED(child->GetID(&childID))) continue;
      current.entry->Subcats().Insert(childID);
      if (FindEntry(childID)) continue;
      Face<CacheEntry> made = NewEntry(child, childID);
      stack.push_back(walk(child, std::move(made)));
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
      stack.pop_back();
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught Rebuilding Sub Categories.");
      stack.pop_back();
    }
  }
  return top;
}

bool ArkCache::HasCachedParent(const CacheEntry& entry) const {
  for (const GUID& parent : entry.Parents())
    if (FindEntry(parent)) return true;
  return false;
}

void ArkCache::DropOrphanedSubtree(CacheEntry* entry, const GUID& parentID) {
  std::vector<std::pair<Face<CacheEntry>, GUID>> work;
  work.emplace_back(Face<CacheEntry>(entry), parentID);
  while (!work.empty()) {
    auto [dropped, parent] = std::move(work.back());
    work.pop_back();
    if (!dropped.p) continue;
    dropped->Parents().Remove(parent);
    if (dropped->Id() == root_ || HasCachedParent(*dropped)) continue;
    RemoveEntry(dropped->Id());
    // The entry stays alive while this walk holds it. Children already removed (a loop in stale
    // lists) are not found again.
    for (const GUID& child : dropped->Subcats()) {
      if (CacheEntry* below = FindEntry(child))
        work.emplace_back(Face<CacheEntry>(below), dropped->Id());
    }
  }
}

std::string ArkCache::Image() const {
  RecordWriter out;
  out.Long(static_cast<LONG>(entries_.size()));
  for (const auto& [id, entry] : entries_) entry->Write(out);
  return out.Bytes();
}

void ArkCache::ReadImage(const std::string& bytes) {
  // The smallest record: version, name length, id, icon, rights flag, two empty sets, no objects.
  constexpr size_t kSmallestRecord = 4 + 4 + 16 + 16 + 1 + 8 + 8 + 4;
  RecordReader in(bytes);
  std::map<GUID, Face<CacheEntry>, GuidLess> read;
  for (size_t n = in.Count(kSmallestRecord); n > 0; --n) {
    Face<CacheEntry> entry(new CacheEntry(link_));
    entry->Read(in);
    read[entry->Id()] = std::move(entry);
  }
  entries_.swap(read);
}
