// The UI-categories handler's ICacheSubtree: the cache's entries below some categories, read here
// as each entry would answer its own calls, in one record.
#include <deque>
#include <unordered_set>

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/CacheSubtree.h"
#include "userarks/Shelfkeeper/UserArks.h"

namespace {

// What the entry answers to the calls a tree makes of it.
SubtreeEntry Answers(const CacheEntry& entry, bool objects) {
  SubtreeEntry read;
  read.id = entry.Id();
  read.name = entry.Name();
  // A null object list and an empty one both read as false here; objectsAnswer below tells them
  // apart, but only when the caller asked for objects.
  read.hasObjects = entry.Objects() && !entry.Objects()->IsEmpty();
  read.rightsAnswer = entry.HasRights() ? S_OK : S_FALSE;
  read.rights = entry.Rights();
  read.icon = entry.Icon();
  read.subcats.assign(entry.Subcats().begin(), entry.Subcats().end());
  if (objects) {
    read.objectsRead = true;
    read.objectsAnswer = entry.Objects() ? S_OK : E_UNEXPECTED;
    if (entry.Objects()) read.objects = entry.Objects()->Ids();
  }
  return read;
}

}  // namespace

HRESULT UserArks::ReadSubtree(ULONG count, const GUID* roots, LONG parts, char** record) {
  if (!record) return E_INVALIDARG;
  *record = nullptr;
  if ((count && !roots) || count > kMaxSubtreeRoots) return E_INVALIDARG;
  try {
    const bool objects = (static_cast<unsigned>(parts) & kSubtreeObjects) != 0;
    CacheSubtree subtree;
    // Seeding the queue with all roots in order puts them ahead of any subcategory, so when the
    // limit cuts the walk short it is the deeper levels that go missing first.
    std::deque<GUID> waiting(roots, roots + count);
    std::unordered_set<GUID, GuidHash> reached;
    // Absent ids do not count towards the limit. Ids still waiting when it is hit are dropped,
    // listed neither as entries nor as absent.
    while (!waiting.empty() && subtree.entries.size() < kMaxSubtreeEntries) {
      const GUID id = waiting.front();
      waiting.pop_front();
      // An id is marked when taken out, not when queued, so it can wait twice: if A lists B and C
      // and both list D, the queue becomes D, D and the second is skipped here. This also ends
      // loops.
      if (!reached.insert(id).second) continue;
      const CacheEntry* entry = cache_.FindEntry(id);
      if (!entry) {
        subtree.absent.push_back(id);
        continue;
      }
      subtree.entries.push_back(Answers(*entry, objects));
      for (const GUID& subcat : entry->Subcats())
        if (!reached.count(subcat)) waiting.push_back(subcat);
    }
    *record = CoTaskString(EncodeCacheSubtree(subtree)).CopyToTaskMem();
    return *record ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading a subtree of the category cache.");
    return E_UNEXPECTED;
  }
}
