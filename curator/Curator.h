// The server object: the one entry through which clients reach categories. It owns the process's
// persistence manager (living inside the category "Local Persist Manager" as its installed
// handler), the table of live categories, the cache of released categories, and three periodic
// jobs on its timer window: sweeping released categories, counting caller threads and marking a
// storage commit due. The change events for the handlers that listen to their own categories
// wait on its thread: it delivers them through a call posted to the same window, and before every
// commit point and every stop of the handlers.
//
// Its reference count locks the server process (CuratorHost::LockServer) but never frees the
// object. All calls and timers arrive on the server's message-loop thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Common/COM/NotificationBase.h"
#include "Common/Ptr.h"
#include "curator/CuratorHost.h"
#include "curator/GuidOrder.h"
#include "curator/DepartedCategories.h"
#include "curator/ReleasedCategoryCache.h"
#include "curator/SchedulerLink.h"
#include "curator/TimerCallback.h"
#include "curator/interfaces/Curator.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/interfaces/StorageManager.h"
#include "store/interfaces/TypedHandlers.h"

namespace curator {

class Category;

inline constexpr UINT_PTR TimerID_SweepReleased = 2087;
inline constexpr UINT_PTR TimerID_CountThreads = 2088;
inline constexpr UINT_PTR TimerID_CommitDue = 2089;
// A posted call, not a timer: delivers the events that wait for the handlers
// (DeliverHandlerEvents).
inline constexpr UINT_PTR TimerID_DeliverEvents = 2090;
inline constexpr UINT kSweepReleasedMs = 4000;
inline constexpr UINT kCountThreadsMs = 60000;
inline constexpr UINT kCommitDueMs = 5000;
// Seconds after a commit point at which the next is taken between two calls, idle or not.
inline constexpr time_t kCommitOverdue = 10;
// A released category older than this (seconds) is destroyed by the sweep.
inline constexpr time_t kReleasedAgeLimit = 10;

class Curator : public ICurator, public ICuratorAdmin, public IObjectMaking, private TimerOwner {
 public:
  // host: the program's hooks (NULL: none); kept, not owned. clock: see ReleasedCategoryCache.
  explicit Curator(CuratorHost* host = nullptr, std::function<time_t()> clock = nullptr);
  ~Curator();
  Curator(const Curator&) = delete;
  Curator& operator=(const Curator&) = delete;

  // IUnknown: the first reference locks the server, the last unlocks it; never freed.
  HRESULT QueryInterface(REFIID iid, void** out) override;
  ULONG AddRef() override;
  ULONG Release() override;

  // ICurator
  HRESULT GetCategoryIDed(GUID id, ICategory** out) override;
  HRESULT GetRootCategory(ICategory** out) override;
  HRESULT MakeAggregatable(IUnknown* outer, IUnknown** out) override;
  HRESULT CreateBaseCategory(GUID id, ICategory** out) override;

  // ICuratorAdmin
  HRESULT ForceShutdown() override;
  HRESULT TakeCommitPoint() override;

  // IObjectMaking (CuratorObjectMaking.cpp): a client's batch of objects, made here.
  HRESULT MakeObjects(const char* request, char** record) override;

  // Opens the persistence chain (once) and sets the timers. Throws AbortException when there is
  // no persistence manager. Idempotent.
  void Start();
  // Shuts the scheduler down, destroys the released categories, stops the timers, force-releases
  // the live categories and releases the persistence manager.
  void Stop();
  // Starts the scheduler (SchedulerLink) when it does not run yet: the server program does it
  // before it hands the server object to a client, and the first session set does, and it runs
  // until Stop, so that the handlers it drives (the category cache) follow every change any
  // client makes, with or without a session, for as long as the server runs. A store found
  // without the scheduler is searched again only after a handler was installed somewhere; none
  // is started once StopScheduler ran, until Stop.
  void StartScheduler();
  // Shuts the scheduler down now (Stop does it too): the server program does it while its server
  // object can still be reached, so that the handlers disconnect from their categories.
  void StopScheduler();
  bool HasScheduler() const { return scheduler_.HasScheduler(); }
  // A commit point of the store when one is due (idle time after the commit timer).
  void CommitIfDue();
  // A commit point when the last one is kCommitOverdue old: a server that calls keep busy without
  // a pause (no idle time, no timer) still stores that often. Called between two calls.
  void CommitIfOverdue();
  // Commits the handlers aggregated into the live categories and into the released categories
  // the server still keeps (Category::CommitHandlers).
  void CommitHandlers();
  void MarkCommitDue() { commitDue_ = true; }
  // A commit point of the store now: everything the categories and objects changed since the last
  // one is stored as one transaction. Taken between calls, never inside one. The handlers hear
  // every change first (DeliverHandlerEvents), so the state they store belongs to the same commit
  // point as the changes it follows. S_OK once the transaction is in the journal and flushed; the
  // store's failure (reported) otherwise; E_UNEXPECTED without a persistence manager.
  HRESULT CommitNow();
  // Wakes the caller threads after changes were queued for them, and has the events that wait for
  // the handlers delivered soon, from the message loop.
  void WakeSinks();
  // Delivers now, on this thread, the events that wait for the sinks of this thread: handlers
  // aggregated into a category that listen to it (Caller, CallerThreadHolder::DeliverHere).
  void DeliverHandlerEvents();
  // While a client's batch of changes runs (its call), AddObject leaves a category's lists to be
  // saved once when the outermost batch ends, instead of after every object, and the caller
  // threads that deliver the changes' events are woken once at its end, instead of for every
  // change. Both happen before the batch's call returns, so no commit point falls between.
  // Batches nest.
  class Batch {
   public:
    explicit Batch(Curator& curator) : curator_(curator) { ++curator_.batches_; }
    ~Batch() { curator_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Curator& curator_;
  };
  bool InBatch() const { return batches_ > 0; }
  // Keeps a reference on the category until its lists are saved at the end of the batch.
  void SaveLater(Category* category);
  // Tells the store whether the category tree reaches the object (see IStorageReach): an object
  // nothing reaches is no part of a commit point.
  void SetReached(const GUID& id, bool reached);
  bool Started() const { return started_; }

  // The category with a reference added (live, revived from the cache, or loaded); NULL when the
  // id names no stored category. Loading the root of a store without one creates it. Throws
  // when the root can be neither opened nor created.
  Category* FindCategory(const GUID& id);
  // Announces a change on each of the parents and, through them, on their ancestors (path: the
  // categories of this path so far, which are not visited again).
  void FireOnParents(const std::vector<GUID>& parents, const CategoryChange& change,
                     const Ptr<NotificationBase>& notification, std::vector<GUID>& path);
  // Announces a change on the ancestor `id` and, through it, on its ancestors (path: the
  // categories of this path so far, which are not visited again). An ancestor that is not in
  // memory has no sinks: when its parents are known (DepartedCategories) it is passed without
  // being loaded.
  void FireOnAncestor(const GUID& id, const CategoryChange& change,
                      const Ptr<NotificationBase>& notification, std::vector<GUID>& path);
  // What the categories that left memory left with (Category's destructor keeps it here).
  DepartedCategories& Departed() { return departed_; }
  void AddLiveCategory(Category* category);
  void RemoveLiveCategory(Category* category);
  // Saves every live category (the session set's end).
  void SaveLiveCategories();

  // The persistence manager (no reference added); NULL before Start and after Stop.
  IPersistenceManager* PersistenceManager() const { return persistence_; }
  // An unbound GUID handler for the stream form of the categories' lists (no reference added);
  // made on first need, NULL when it cannot be made.
  IGuidHandler* ListCodec();
  // A new empty GUID list (one reference for the caller), made through the list class's factory,
  // which is got once and kept until Stop; NULL (reported) when it cannot be made.
  IGuidList* NewGuidList();
  CriticalSection& CategoryLock() { return categoryLock_; }
  ReleasedCategoryCache& ReleasedCache() { return released_; }
  CuratorHost& Host() { return *host_; }
  size_t LiveCount() const { return live_.size(); }
  bool IsLive(const GUID& id) const { return live_.count(id) != 0; }
  // Counts the installations of handler classes: a search that found nothing before the last one
  // may find a handler now (a class installed on the category or on one of its ancestors).
  uint64_t HandlerInstallations() const { return handlerInstallations_; }
  void HandlerInstalled() { ++handlerInstallations_; }

  // TimerOwner: the server's periodic jobs.
  void OnTimer(UINT_PTR id) override;

 private:
  Category* LoadCategory(const GUID& id);
  void ReleaseListMakers();
  void OpenPersistenceChain();
  // Ends one batch; the outermost saves the categories left to it and wakes the caller threads.
  void EndBatch();

  CuratorHost defaultHost_;
  CuratorHost* host_;
  std::map<GUID, Category*, GuidLess> live_;  // no references held
  DepartedCategories departed_;               // outlives the released categories
  ReleasedCategoryCache released_;
  TimerCallback timers_;
  IPersistenceManager* persistence_ = nullptr;  // one reference
  IStorageReach* reach_ = nullptr;              // one reference; NULL when the store has none
  IGuidHandler* listCodec_ = nullptr;           // one reference
  IClassFactory* guidLists_ = nullptr;          // one reference
  CriticalSection categoryLock_;
  CriticalSection startLock_;
  std::function<time_t()> clock_;
  bool started_ = false;
  bool commitDue_ = false;
  time_t lastCommit_;
  uint64_t handlerInstallations_ = 0;
  int batches_ = 0;
  std::map<GUID, Category*, GuidLess> saveLater_;  // one reference each
  std::atomic<LONG> refs_{0};
  // The handler installations counted when the last search found no scheduler.
  std::optional<uint64_t> withoutSchedulerSince_;
  bool startingScheduler_ = false;
  bool schedulerStopped_ = false;
  // Last: shut down before anything else of the server goes.
  SchedulerLink scheduler_;
};

}  // namespace curator
