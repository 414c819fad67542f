/*
 * Copies a category subtree out of the cache in batches, then serves it through the same
 * ICacheEntry interface as the cache itself. Read asks for the root, adds each decoded answer and
 * asks again for whatever Missing still lists. EntryOf wraps a stored record in a SnapshotEntry,
 * whose subcategory walk calls EntryOf again for the level below. Every wrapper shares ownership
 * of the snapshot, so the records live as long as any entry or walk made from them.
 */
#include "picker/ArkChooser/CacheSnapshot.h"

#include <utility>

#include "Common/COM/CoTaskString.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/GuidCollections.h"

namespace {

using SnapshotPtr = std::shared_ptr<const CacheSnapshot>;

// The subcategories of one snapshot entry, in the entry's order.
class SnapshotEntryEnum final : public ComObject<ICacheEntryEnum> {
 public:
  SnapshotEntryEnum(SnapshotPtr snapshot, const SubtreeEntry& entry)
      : snapshot_(std::move(snapshot)), ids_(entry.subcats) {}

  HRESULT GetNext(ICacheEntry** out) override {
    const HRESULT hr = PeekAhead(out);
    // An id without a record also moves the walk on, which WalkCacheEntries counts on when it
    // passes over E_UNEXPECTED. For A, X, B with X absent, the answers are S_OK, E_UNEXPECTED,
    // S_OK and then PEL_E_ENDOFENUM.
    if (hr != PEL_E_ENDOFENUM && hr != E_INVALIDARG) ++next_;
    return hr;
  }
  HRESULT HasMore() override { return next_ < ids_.size() ? S_OK : S_FALSE; }
  // Searches the whole list, wherever the walk stands.
  HRESULT HasObject(GUID id) override {
    for (const GUID& listed : ids_)
      if (listed == id) return S_OK;
    return S_FALSE;
  }
  HRESULT PeekAhead(ICacheEntry** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (next_ >= ids_.size()) return PEL_E_ENDOFENUM;
    // The entry is made on demand, so a deep subtree costs no wrapper objects until someone walks
    // it.
    Face<ICacheEntry> entry = CacheSnapshot::EntryOf(snapshot_, ids_[next_]);
    if (!entry.p) return E_UNEXPECTED;
    *out = std::exchange(entry.p, nullptr);
    return S_OK;
  }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  SnapshotPtr snapshot_;
  std::vector<GUID> ids_;
  size_t next_ = 0;
};

// Answers from the record read earlier, so later changes in the cache do not show here; only
// GetCategory goes to the live services.
class SnapshotEntry final : public ComObject<ICacheEntry> {
 public:
  SnapshotEntry(SnapshotPtr snapshot, const SubtreeEntry& entry)
      : snapshot_(std::move(snapshot)), entry_(entry) {}

  HRESULT GetName(char** out) override {
    if (!out) return E_INVALIDARG;
    *out = CoTaskString(entry_.name).CopyToTaskMem();
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT GetID(GUID* out) override {
    if (!out) return E_INVALIDARG;
    *out = entry_.id;
    return S_OK;
  }
  HRESULT GetCategory(ICategory** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // No exception may leave a COM method, so whatever the lookup throws becomes a failure code.
    try {
      Interface<ICategory> category = PelServices().GetCategory(entry_.id);
      if (category.IsEmpty()) return PEL_E_NOSUCHCATEGORY_LOOKUP;
      *out = std::exchange(category.p, nullptr);
      return S_OK;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }
  HRESULT ListSubcats(ICacheEntryEnum** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    auto* walk = new SnapshotEntryEnum(snapshot_, entry_);
    return walk->QueryInterface(IID_OF(ICacheEntryEnum), reinterpret_cast<void**>(out));
  }
  HRESULT ListParents(ICacheEntryEnum** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT HasObjects() override { return entry_.hasObjects ? S_OK : S_FALSE; }
  HRESULT ListObjects(IGuidList** out) override {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // E_NOTIMPL tells that the objects were not read with this snapshot, which differs from an
    // empty list. A failure met while reading them is given back as it was recorded.
    if (!entry_.objectsRead) return E_NOTIMPL;
    if (FAILED(entry_.objectsAnswer)) return entry_.objectsAnswer;
    IGuidList* copy = PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    if (!copy) return E_FAIL;
    // Each call fills a new list, so a caller may change its copy without touching the snapshot.
    for (const GUID& id : entry_.objects) copy->AddTail(id);
    *out = copy;
    return S_OK;
  }
  HRESULT GetRights(SuggestedRights* out) override {
    if (!out) return E_INVALIDARG;
    *out = entry_.rights;
    // Gives back the answer recorded with the rights; they are written out even when it is a
    // failure.
    return entry_.rightsAnswer;
  }
  HRESULT GetIcon(GUID* out) override {
    if (!out) return E_INVALIDARG;
    *out = entry_.icon;
    return S_OK;
  }

 private:
  SnapshotPtr snapshot_;
  const SubtreeEntry& entry_;  // in the snapshot, which this entry keeps
};

}  // namespace

// All or nothing: a failed call, an answer that does not parse, a round without progress or an
// absent root gives NULL, not a partial snapshot.
std::shared_ptr<const CacheSnapshot> CacheSnapshot::Read(ICacheSubtree* cache, const GUID& root,
                                                         bool objects) {
  if (!cache) return nullptr;
  auto snapshot = std::make_shared<CacheSnapshot>();
  std::vector<GUID> roots{root};
  // Each call reads at least one entry or one absent id of the roots, so the walk ends; an answer
  // that brings nothing new ends it too.
  while (!roots.empty()) {
    // Ids cut off here are not lost, since Missing finds them again after the next answer. With a
    // limit of 100, 250 missing ids without subcategories would go out as 100, 100 and 50.
    if (roots.size() > kMaxSubtreeRoots) roots.resize(kMaxSubtreeRoots);
    CoTaskString record;
    const HRESULT hr =
        cache->ReadSubtree(static_cast<ULONG>(roots.size()), roots.data(),
                           objects ? kSubtreeObjects : kSubtreeBasics, &record.taskMem);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return nullptr;
    }
    record.AdoptTaskMem();
    CacheSubtree part;
    if (!DecodeCacheSubtree(record.text, &part)) {
      REPORT_FAILURE("The subtree the category cache read does not parse.");
      return nullptr;
    }
    // Both containers ignore ids they already hold, so an unchanged total means the answer
    // repeated known ids or was empty.
    const size_t known = snapshot->entries_.size() + snapshot->absent_.size();
    snapshot->Add(std::move(part));
    if (snapshot->entries_.size() + snapshot->absent_.size() == known) {
      REPORT_FAILURE("The category cache read nothing of the subtree asked for.");
      return nullptr;
    }
    roots = snapshot->Missing();
  }
  // An absent root counts as progress and leaves nothing missing, so the loop ends normally and
  // the case has to be caught here.
  if (!snapshot->Find(root)) return nullptr;
  return snapshot;
}

void CacheSnapshot::Add(CacheSubtree&& part) {
  for (SubtreeEntry& entry : part.entries) {
    // The id is copied out before the entry is moved from. If a category comes twice, emplace
    // keeps the first record.
    const GUID id = entry.id;
    entries_.emplace(id, std::move(entry));
  }
  absent_.insert(part.absent.begin(), part.absent.end());
}

std::vector<GUID> CacheSnapshot::Missing() const {
  std::vector<GUID> missing;
  // A subcategory listed under two parents is asked for once. Ids known to be absent are left out
  // too, or the loop in Read would ask for them in every round.
  std::unordered_set<GUID, GuidHash> listed;
  for (const auto& [id, entry] : entries_)
    for (const GUID& subcat : entry.subcats)
      if (!entries_.count(subcat) && !absent_.count(subcat) && listed.insert(subcat).second)
        missing.push_back(subcat);
  return missing;
}

// The pointer leads into the snapshot and is good only while the snapshot lives.
const SubtreeEntry* CacheSnapshot::Find(const GUID& id) const {
  auto found = entries_.find(id);
  return found == entries_.end() ? nullptr : &found->second;
}

Face<ICacheEntry> CacheSnapshot::EntryOf(const std::shared_ptr<const CacheSnapshot>& snapshot,
                                         const GUID& id) {
  Face<ICacheEntry> entry;
  const SubtreeEntry* found = snapshot ? snapshot->Find(id) : nullptr;
  if (!found) return entry;
  // The wrapper keeps a reference to the record, so it is given the shared pointer along with it.
  auto* made = new SnapshotEntry(snapshot, *found);
  if (FAILED(made->QueryInterface(IID_OF(ICacheEntry), reinterpret_cast<void**>(&entry.p))))
    entry.p = nullptr;
  return entry;
}
