// The UI-categories handler's IObjectSummaries: a category's object list in one array, and the
// page server's reading of objects, done in the server's process through the same reader the page
// server would use itself.
#include <cstring>

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/ObjectSummary.h"
#include "platform/base/taskmem.h"
#include "userarks/Shelfkeeper/CacheEntry.h"
#include "userarks/Shelfkeeper/UserArks.h"

HRESULT UserArks::ListCategoryObjects(GUID categoryID, GuidArray* ids) {
  if (!ids) return E_INVALIDARG;
  // Cleared before the lookup, so every failure below leaves the caller an empty array with
  // nothing to free.
  ids->size = 0;
  ids->Guids = nullptr;
  try {
    const CacheEntry* entry = cache_.FindEntry(categoryID);
    if (!entry) return PEL_E_NOSUCHCATEGORY_LOOKUP;
    // Null means the entry was never given a list, which is a failure; a list that is present but
    // empty succeeds just below with size 0.
    if (!entry->Objects()) return E_UNEXPECTED;
    const std::vector<GUID>& listed = entry->Objects()->Ids();
    if (listed.empty()) return S_OK;
    // The array is filled in only after the allocation succeeded, so size never counts GUIDs that
    // are not there.
    auto* copy = static_cast<GUID*>(CoTaskMemAlloc(listed.size() * sizeof(GUID)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, listed.data(), listed.size() * sizeof(GUID));
    ids->size = static_cast<LONG>(listed.size());
    ids->Guids = copy;
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught listing a category's objects.");
    return E_UNEXPECTED;
  }
}

HRESULT UserArks::ReadSummaries(ULONG count, const GUID* ids, LONG parts, char** record) {
  if (!record) return E_INVALIDARG;
  *record = nullptr;
  // A count of 0 passes even with null ids and gives a record of no summaries. The upper bound
  // also caps the reserve below.
  if ((count && !ids) || count > kMaxObjectSummaries) return E_INVALIDARG;
  try {
    ObjectSummaryReader reader;
    std::vector<ObjectSummary> summaries;
    summaries.reserve(count);
    // One reader serves the whole batch, and summaries are appended in the order of ids, so
    // position i in the record belongs to ids[i].
    for (ULONG i = 0; i < count; ++i)
      summaries.push_back(reader.Read(ids[i], static_cast<unsigned>(parts) & kItemWhole));
    *record = CoTaskString(EncodeObjectSummaries(summaries)).CopyToTaskMem();
    return *record ? S_OK : E_OUTOFMEMORY;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading object summaries.");
    return E_UNEXPECTED;
  }
}
