/*
 * Runs the category server: it hands out categories by GUID, keeps the tables that say which are
 * in memory, and decides when changes reach the store. A lookup goes through the live table, then
 * the released cache, then the departed records or the store, and ends with the category in the
 * live table and one reference for the caller. Timers and posted calls arrive in OnTimer, which
 * sweeps, delivers events or only marks a commit due; CommitNow does the storing. Start must have
 * opened the persistence manager before categories can be loaded or committed. Stop undoes this in
 * a fixed order, handlers first and the persistence manager near the end.
 */
#include "curator/Curator.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "curator/Category.h"
#include "curator/CuratorErrors.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"

namespace curator {

// Members are initialised in the order the class declares them, not the order written here:
// released_ is given clock before clock_ moves from it, and lastCommit_ can call clock_ because it
// is declared after it. Keep that order when adding or moving members.
Curator::Curator(CuratorHost* host, std::function<time_t()> clock)
    : host_(host ? host : &defaultHost_),
      released_(clock),
      timers_(*this),
      clock_(clock ? std::move(clock) : [] { return time(nullptr); }),
      lastCommit_(clock_()) {}

// Start sets persistence_ before started_, so either one alone means there is something to undo.
// The list makers are made on demand, even without Start, and are therefore released here as well.
Curator::~Curator() {
  if (started_ || persistence_) Stop();
  ReleaseListMakers();
}

HRESULT Curator::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  try {
    // ICurator stands for IUnknown too: a COM object must answer every query for IUnknown with the
    // same pointer.
    if (iid == IID_IUnknown || iid == IID_OF(ICurator)) {
      *out = static_cast<ICurator*>(this);
    } else if (iid == IID_OF(ICuratorAdmin)) {
      *out = static_cast<ICuratorAdmin*>(this);
    } else if (iid == IID_OF(IObjectMaking)) {
      *out = static_cast<IObjectMaking*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

// Only the step from 0 to 1 locks the server. Two AddRef calls and two Release calls give one
// LockServer and one UnlockServer.
ULONG Curator::AddRef() {
  if (refs_ <= 0) {
    host_->LockServer();
    refs_ = 0;
  }
  return static_cast<ULONG>(++refs_);
}

ULONG Curator::Release() {
  // A Release at zero changes nothing, so a surplus call neither unlocks twice nor drives the
  // count negative.
  if (refs_ > 0 && --refs_ == 0) host_->UnlockServer();
  return static_cast<ULONG>(refs_ < 0 ? 0 : refs_.load());
}

// The reference that FindCategory added passes to the caller. On failure *out is left as it was,
// which is why callers here start with a null pointer or reset it. The HRESULT that LoadCategory
// throws for the root ends as E_UNEXPECTED.
HRESULT Curator::GetCategoryIDed(GUID id, ICategory** out) {
  if (!out) return E_INVALIDARG;
  try {
    Category* category = FindCategory(id);
    if (!category) return E_INVALIDARG;
    *out = category;
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Curator::GetRootCategory(ICategory** out) { return GetCategoryIDed(ArkID_Root, out); }

HRESULT Curator::MakeAggregatable(IUnknown*, IUnknown** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT Curator::CreateBaseCategory(GUID, ICategory** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

HRESULT Curator::ForceShutdown() {
  try {
    CommitNow();
    host_->DisconnectSessions();
    host_->StopServer();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Curator::TakeCommitPoint() {
  try {
    return CommitNow();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void Curator::Start() {
  CriticalSectionLock lock(startLock_);
  if (!persistence_) {
    OpenPersistenceChain();
    // From now on objects are stored once the tree reaches them.
    if (SUCCEEDED(CoCreateInstance(CLSID_StorageManager, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_OF(IStorageReach), reinterpret_cast<void**>(&reach_))) &&
        reach_) {
      // This comes after the chain is open, so the root and the carrier created there are not
      // among the held objects.
      reach_->HoldNewObjects(TRUE);
    } else {
      reach_ = nullptr;
    }
  }
  if (timers_.CreateWindow()) {
    timers_.SetTimer(TimerID_CountThreads, kCountThreadsMs, false);
    timers_.SetTimer(TimerID_CommitDue, kCommitDueMs, false);
    timers_.SetTimer(TimerID_SweepReleased, kSweepReleasedMs, false);
  }
  started_ = true;
}

// Works in two stages. A free-standing persistence manager is needed first, because LoadCategory
// finds nothing without one; with it the root and the carrier category are opened or created. The
// manager is then installed as the carrier's handler, and persistence_ changes over to that inner
// instance.
void Curator::OpenPersistenceChain() {
  HRESULT hr =
      CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                       IID_OF(IPersistenceManager), reinterpret_cast<void**>(&persistence_));
  if (FAILED(hr) || !persistence_) {
    persistence_ = nullptr;
    REPORT_HRESULT(hr);
    throw AbortException();
  }
  // The root first (a new store gets it here), then the category that carries the persistence
  // manager from now on.
  Face<ICategory> root;
  GetCategoryIDed(ArkID_Root, &root.p);
  Face<ICategory> carrier;
  if (FAILED(GetCategoryIDed(ArkID_LocalPersistManager, &carrier.p))) {
    carrier.p = nullptr;
    if (root.p) root->CreateSubcatIDed(ArkID_LocalPersistManager, &carrier.p);
  }
  root.Release();
  if (!carrier.p) {
    std::exchange(persistence_, nullptr)->Release();
    throw AbortException();
  }
  carrier->SetName("Local Persist Manager");
  carrier->AddHandler(CLSID_PersistenceManager);

  std::exchange(persistence_, nullptr)->Release();
  IPersistenceManager* inside = nullptr;
  hr = carrier->QueryInterface(IID_OF(IPersistenceManager), reinterpret_cast<void**>(&inside));
  // persistence_ is already null here, as on the other throwing paths, so a later Start goes
  // through the whole opening again.
  if (FAILED(hr) || !inside) {
    REPORT_HRESULT(hr);
    throw AbortException();
  }
  persistence_ = inside;
}

void Curator::StartScheduler() {
  if (scheduler_.HasScheduler() || startingScheduler_ || schedulerStopped_) return;
  // An empty optional equals no number, so the first search is always made. If it fails at 3
  // installations, further calls return here until the count reaches 4.
  if (withoutSchedulerSince_ == handlerInstallations_) return;
  // Begin receives this object; a call back into StartScheduler while it runs returns at the first
  // check.
  startingScheduler_ = true;
  try {
    withoutSchedulerSince_.reset();
    // If Begin throws, withoutSchedulerSince_ stays empty and the next call tries again, unlike a
    // search that simply found nothing.
    if (!scheduler_.Begin(this)) withoutSchedulerSince_ = handlerInstallations_;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught starting the scheduler.");
  }
  startingScheduler_ = false;
}

void Curator::StopScheduler() {
  // The handlers hear what changed before they stop listening.
  DeliverHandlerEvents();
  // Set before End, so that a StartScheduler call made while the handlers shut down cannot start
  // the scheduler again.
  schedulerStopped_ = true;
  scheduler_.End();
}

void Curator::Stop() {
  // The scheduled handlers hear what changed, then stop first and let their categories go.
  DeliverHandlerEvents();
  schedulerStopped_ = true;
  scheduler_.End();
  // Handlers write their state while every category is still whole.
  CommitHandlers();
  timers_.KillTimer(TimerID_SweepReleased);
  {
    CriticalSectionLock lock(categoryLock_);
    // With a limit of -1 even a category released this very second, at age 0, is too old, so the
    // cache is emptied.
    released_.EvictOlderThan(-1);
  }
  started_ = false;
  timers_.KillTimer(TimerID_CommitDue);
  timers_.KillTimer(TimerID_CountThreads);
  timers_.DestroyWindow();
  // The carrier of the persistence manager stays alive through the manager's reference.
  live_.erase(ArkID_LocalPersistManager);
  if (!live_.empty()) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "categoriesByID.IsEmpty()");
    // The first entry is looked up afresh on each pass, because a final release may remove entries
    // from the table and would invalidate a kept iterator.
    while (!live_.empty()) {
      Category* category = live_.begin()->second;
      size_t before = live_.size();
      category->ForceFinalRelease();
      // A category that does not leave the table by itself is taken out here.
      if (live_.size() == before && live_.begin()->second == category) live_.erase(live_.begin());
    }
  }
  // Stores what the releases above changed. It must run before persistence_ is let go, since
  // CommitNow without it returns E_UNEXPECTED.
  CommitNow();
  // A stopped server may find another store when it starts again.
  departed_ = DepartedCategories();
  withoutSchedulerSince_.reset();
  schedulerStopped_ = false;
  if (persistence_) std::exchange(persistence_, nullptr)->Release();
  if (reach_) {
    reach_->HoldNewObjects(FALSE);
    std::exchange(reach_, nullptr)->Release();
  }
  ReleaseListMakers();
}

void Curator::ReleaseListMakers() {
  if (listCodec_) std::exchange(listCodec_, nullptr)->Release();
  if (guidLists_) std::exchange(guidLists_, nullptr)->Release();
}

IGuidList* Curator::NewGuidList() {
  if (!guidLists_) {
    HRESULT hr = CoGetClassObject(CLSID_GuidList, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_OF(IClassFactory), reinterpret_cast<void**>(&guidLists_));
    if (FAILED(hr) || !guidLists_) {
      guidLists_ = nullptr;
      // Reported as every other creation of a list.
      return PelServices::CoCreateA<IGuidList>(CLSID_GuidList);
    }
  }
  IGuidList* made = nullptr;
  HRESULT hr =
      guidLists_->CreateInstance(nullptr, IID_OF(IGuidList), reinterpret_cast<void**>(&made));
  if (FAILED(hr) || !made) {
    REPORT_COM_FAILURE("PelServices::CoCreateA: failed to CoCreate CLSID %s.",
                       GuidToString(CLSID_GuidList).c_str());
    return nullptr;
  }
  return made;
}

IGuidHandler* Curator::ListCodec() {
  if (!listCodec_) {
    Interface<IGuidHandler> made = PelServices::CreateGuidHandler();
    // The exchange takes the reference out of the wrapper, whose destructor would otherwise
    // release the handler now kept in listCodec_.
    listCodec_ = std::exchange(made.p, nullptr);
  }
  return listCodec_;
}

void Curator::CommitIfDue() {
  if (!commitDue_) return;
  CommitNow();
}

void Curator::CommitIfOverdue() {
  // With the last commit at second 100, a call at 109 does nothing and one at 110 commits.
  if (clock_() - lastCommit_ >= kCommitOverdue) CommitNow();
}

void Curator::SetReached(const GUID& id, bool reached) {
  if (reach_) reach_->SetReached(id, reached ? TRUE : FALSE);
}

void Curator::WakeSinks() {
  CallerThreadHolder& threads = CallerThreadHolder::Instance();
  threads.WakeAll();
  // Handlers on this thread get a posted message rather than a direct call, so they run from the
  // message loop and not in the middle of the change that woke them.
  if (threads.WaitingHere()) timers_.Post(TimerID_DeliverEvents);
}

void Curator::DeliverHandlerEvents() {
  try {
    CallerThreadHolder::Instance().DeliverHere();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught notifying clients.");
  }
}

HRESULT Curator::CommitNow() {
  // Both are set before the work. A failed commit thus waits for the next timer mark or overdue
  // check instead of being repeated at once, and a mark made while the handlers run is not lost.
  commitDue_ = false;
  lastCommit_ = clock_();
  if (!persistence_) return E_UNEXPECTED;
  // A handler's state (the category cache) is stored with the changes it has heard: all of them.
  DeliverHandlerEvents();
  CommitHandlers();
  try {
    Face<IStorageCommit> commit;
    HRESULT hr =
        persistence_->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(&commit.p));
    if (FAILED(hr)) {
      commit.p = nullptr;
      return hr;
    }
    hr = commit->CommitStorages();
    if (FAILED(hr)) REPORT_HRESULT(hr);
    return hr;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught committing storages.");
  }
  return E_UNEXPECTED;
}

void Curator::CommitHandlers() {
  // Works on a copy of the table, with a reference on each entry, because a handler may load or
  // release categories while it commits. The handlers of live categories then run without the lock
  // held here.
  std::vector<Category*> live;
  {
    CriticalSectionLock lock(categoryLock_);
    for (auto& [id, category] : live_) {
      category->AddRef();
      live.push_back(category);
    }
  }
  // Catches per category, so one failing handler neither stops the others nor skips the Release
  // that follows.
  auto commit = [](Category* category) {
    try {
      category->CommitHandlers();
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught committing a category's handlers.");
    }
  };
  for (Category* category : live) {
    commit(category);
    category->Release();
  }
  // A released category keeps its handlers until it is destroyed: what they changed before its
  // release belongs to this commit point as well. The lock keeps other threads' releases from
  // evicting a category under the walk.
  CriticalSectionLock lock(categoryLock_);
  released_.ForEach(commit);
}

void Curator::OnTimer(UINT_PTR id) {
  switch (id) {
    case TimerID_SweepReleased: {
      CriticalSectionLock lock(categoryLock_);
      released_.EvictOlderThan(kReleasedAgeLimit);
      break;
    }
    case TimerID_CountThreads: {
      // Pings every sink and prunes the caller threads that ended; the count is not used.
      LONG threads = 0;
      CallerThreadHolder::Instance().GetNumThreads(&threads);
      break;
    }
    case TimerID_CommitDue:
      // Only a mark: the commit itself waits for CommitIfDue, so it does not happen inside the
      // timer call.
      commitDue_ = true;
      break;
    case TimerID_DeliverEvents:
      DeliverHandlerEvents();
      break;
    default:
      break;
  }
}

void Curator::SaveLater(Category* category) {
  // Only the first insertion takes a reference. A hundred objects added to one category in a batch
  // give one entry, one reference and one Save.
  if (saveLater_.emplace(category->Id(), category).second) category->AddRef();
}

void Curator::EndBatch() {
  if (--batches_ > 0) return;
  std::map<GUID, Category*, GuidLess> waiting;
  // The batch count is already 0 here. Swapping the map out lets a Save that begins another batch
  // fill a fresh map instead of changing the one being walked.
  waiting.swap(saveLater_);
  for (auto& [id, category] : waiting) {
    try {
      category->Save();
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("Category(%s): caught an unnamed exception while saving a batch's changes.",
                    GuidToString(id).c_str());
    }
    category->Release();
  }
  WakeSinks();
}

Category* Curator::FindCategory(const GUID& id) {
  // The lock spans the lookup and the insertion, so two threads asking for the same id cannot each
  // load their own copy.
  CriticalSectionLock lock(categoryLock_);
  auto live = live_.find(id);
  if (live != live_.end()) {
    live->second->AddRef();
    return live->second;
  }
  // Take removes the category from the released cache, so it is not in both tables once it is live
  // again.
  if (Category* cached = released_.Take(id)) {
    cached->Revive();
    cached->AddRef();
    AddLiveCategory(cached);
    return cached;
  }
  Category* loaded = LoadCategory(id);
  if (!loaded) return nullptr;
  loaded->AddRef();
  AddLiveCategory(loaded);
  return loaded;
}

Category* Curator::LoadCategory(const GUID& id) {
  if (!persistence_ || id == GUID_NULL) return nullptr;
  // A category that was in memory before comes back as it left; its stored object is read when
  // something needs more of it.
  if (id != ArkID_Root)
    if (const DepartedCategories::Departed* departed = departed_.Find(id))
      return Category::MakeDeparted(*this, id, departed->name);
  Face<IPropertySet> set;
  HRESULT hr = persistence_->OpenObject(nullptr, id, &set.p);
  if (FAILED(hr) || !set.p) {
    set.p = nullptr;
    // Any other id without a stored object is simply unknown; only the root is created on demand.
    if (id != ArkID_Root) return nullptr;
    // A store without a root gets one, made as every stored category is.
    hr = persistence_->CreateObject(nullptr, id, &set.p);
    if (FAILED(hr) || !set.p) {
      set.p = nullptr;
      REPORT_HRESULT(hr);
      throw hr;
    }
    Face<IProperty> marker;
    hr = set->CreateProperty(PropID_CategoryMarker, &marker.p);
    if (FAILED(hr)) {
      marker.p = nullptr;
      REPORT_HRESULT(hr);
      throw hr;
    }
    // Has no effect while reach_ is null, as during OpenPersistenceChain.
    SetReached(id, true);
  }
  return Category::Make(*this, id, set.p);
}

// The path guards against loops, not against repeats. If departed categories B and C share the
// parent A, A is told twice, once through each; if A lists B as a parent and B lists A, the walk
// stops on returning to A.
void Curator::FireOnParents(const std::vector<GUID>& parents, const CategoryChange& change,
                            const Ptr<NotificationBase>& notification, std::vector<GUID>& path) {
  for (const GUID& parentID : parents) {
    if (parentID == GUID_NULL) continue;
    // A stored parent list that loops back onto this path is not followed again.
    if (std::find(path.begin(), path.end(), parentID) != path.end()) continue;
    FireOnAncestor(parentID, change, notification, path);
  }
}

void Curator::FireOnAncestor(const GUID& id, const CategoryChange& change,
                             const Ptr<NotificationBase>& notification, std::vector<GUID>& path) {
  // The parents are copied under the lock, so the walk below runs without it and does not depend
  // on the departed record staying in place. An engaged but empty list means a known category
  // without parents, which is still announced; an empty optional sends the walk through
  // FindCategory.
  std::optional<std::vector<GUID>> parents;
  {
    CriticalSectionLock lock(categoryLock_);
    if (!live_.count(id) && !released_.Contains(id)) {
      const DepartedCategories::Departed* departed = departed_.Find(id);
      if (departed) parents = departed->parents;
    }
  }
  if (parents) {
    host_->FireChange(id, change);
    path.push_back(id);
    FireOnParents(*parents, change, notification, path);
    path.pop_back();
    return;
  }
  Category* ancestor = FindCategory(id);
  if (!ancestor) return;
  ancestor->FireUpward(change, notification, path);
  ancestor->Release();
}

// Stores the bare pointer without a reference, so a category has to be taken out with
// RemoveLiveCategory before it is destroyed.
void Curator::AddLiveCategory(Category* category) { live_[category->Id()] = category; }

void Curator::RemoveLiveCategory(Category* category) {
  CriticalSectionLock lock(categoryLock_);
  auto found = live_.find(category->Id());
  // The pointer is compared as well as the id, so a category cannot remove another one that has
  // since been entered under the same id.
  if (found != live_.end() && found->second == category) live_.erase(found);
}

void Curator::SaveLiveCategories() {
  // Walks the table itself, not a copy as CommitHandlers does, so a Save must not take its own
  // category out of live_.
  for (auto& [id, category] : live_) category->Save();
}

}  // namespace curator
