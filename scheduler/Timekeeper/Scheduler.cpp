/*
 * Keeps each schedule as a Targets and a RunCriteria under one id, and turns server events and
 * client calls into handler starts and stops. Events pass through one queue to every RunCriteria,
 * which gets its Targets back through FindTargets. Changes to the maps or to run counts end in
 * StoreChange. Startup connects to the root's event source and Shutdown disconnects; a non-zero
 * cookie_ means connected, and both the start flag and the connection code depend on it.
 */
#include "scheduler/Timekeeper/Scheduler.h"

#include <utility>

#include "Common/COM/Interface.h"
#include "Common/COM/guid.h"
#include "Common/ReportMacros.h"
#include "client/CuratorFace.h"
#include "client/PelServices.h"
#include "platform/com/connectionpoints.h"
#include "scheduler/Timekeeper/MapValues.h"
#include "store/interfaces/GuidCollections.h"

namespace {

// The caller receives the value after its key has left the map, so whatever the value's release
// sets off finds the map already changed.
template <class Value>
Value TakeOut(ValMap<GUID, Value>& map, const GUID& key) {
  Value value;
  if (map.Lookup(key, value)) map.RemoveKey(key);
  return value;
}

}  // namespace

Scheduler::Scheduler(IUnknown* outer) : Aggregatable(outer) { LoadCriteria(); }

Scheduler::~Scheduler() {
  try {
    // The write has to come first, while the maps still hold the schedules.
    StoreCriteria();
    pending_.clear();
    TakeAll(criteria_);
    // Each Targets that goes deactivates its handler.
    TakeAll(targets_);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying the Scheduler.");
  }
}

std::vector<FacePtr<RunCriteria>> Scheduler::HeldCriteria() const { return MapValues(criteria_); }

FacePtr<Targets> Scheduler::FindTargets(const GUID& scheduleID) const {
  FacePtr<Targets> found;
  if (!targets_.Lookup(scheduleID, found)) found = nullptr;
  return found;
}

void Scheduler::StoreChange() {
  // Set before the write, so a failed write leaves the change marked and a later StoreCriteria
  // tries again. The failure is reported here and not passed to the caller.
  changed_ = true;
  HRESULT hr = StoreCriteria();
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

// ---- IPelScheduler ----

HRESULT Scheduler::RunNow(GUID scheduleID, BYTE force) {
  try {
    FacePtr<Targets> targets = FindTargets(scheduleID);
    if (!targets) return PEL_E_NOSUCHSCHEDULE;
    // Without force, an active schedule counts as success and no event is queued.
    if (targets->IsActive() && !force) return S_OK;
    Face<IIdBag> bag;
    bag.p = PelServices::CoCreateA<IIdBag>(CLSID_IdBag);
    if (!bag.p) return E_FAIL;
    HRESULT hr = bag->Insert(scheduleID);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return hr;
    }
    // Every schedule sees this event, but only the one named in the bag fires. Called during a
    // dispatch, this returns S_OK before the run has fired.
    return OnEvent(EventID_RunNow, bag.p);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// ---- IHandlerSchedule ----

HRESULT Scheduler::Schedule(TargetSpec target, CriteriaList criteria, GUID* scheduleID) {
  if (!scheduleID || !RunCriteria::IsAcceptable(criteria)) return E_INVALIDARG;
  try {
    const GUID asked = *scheduleID;
    FacePtr<Targets> targets;
    const bool known = asked != GUID_NULL && targets_.Lookup(asked, targets);
    if (known) {
      FacePtr<RunCriteria> runs;
      // A schedule that has both halves only gains runs: its Targets stays and the target argument
      // is not used. If every record is held already, nothing is stored or fired.
      if (criteria_.Lookup(asked, runs)) {
        if (runs->AddRuns(criteria)) {
          StoreChange();
          StartWithServer(runs);
        }
        return S_OK;
      }
    } else {
      // An id that was asked for but is not held becomes the new schedule's id; with GUID_NULL,
      // the id the new Targets brings is used and handed back below.
      targets = FacePtr<Targets>(new Targets(target));
      if (asked != GUID_NULL) targets->SetId(asked);
    }
    const GUID id = targets->Id();
    FacePtr<RunCriteria> runs(new RunCriteria(criteria, targets.p));
    if (!known) targets_.SetAt(id, targets);
    // A replaced entry goes after the map has its new one.
    FacePtr<RunCriteria> replaced = TakeOut(criteria_, id);
    criteria_.SetAt(id, runs);
    replaced = nullptr;
    if (asked == GUID_NULL) *scheduleID = id;
    StoreChange();
    // During a dispatch this event only joins the queue, while StartWithServer below fires at
    // once.
    OnEvent(EventID_ScheduleUpdate, nullptr);
    StartWithServer(runs);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Scheduler::Unschedule(GUID scheduleID) {
  try {
    // Both halves stay in these locals until StoreChange has run, so the write comes before the
    // handler is stopped. An unknown id changes nothing and still gives S_OK.
    FacePtr<Targets> targets = TakeOut(targets_, scheduleID);
    FacePtr<RunCriteria> runs = TakeOut(criteria_, scheduleID);
    if (targets || runs) StoreChange();
    // The schedule's handler is deactivated when its Targets goes.
  } catch (...) {
  }
  return S_OK;
}

// ---- events ----

HRESULT Scheduler::OnCuratorStart() {
  REPORT_TRACE("Event: CuratorStart");
  return OnEvent(EventID_CuratorStart, nullptr);
}

HRESULT Scheduler::OnCuratorFinish() {
  REPORT_TRACE("Event: CuratorFinish");
  return OnEvent(EventID_CuratorFinish, nullptr);
}

HRESULT Scheduler::OnEvent(GUID eventID, IUnknown* data) {
  try {
    REPORT_TRACE("Event caught: %s", GuidToString(eventID).c_str());
    pending_.push_back({eventID, Face<IUnknown>(data)});
    ProcessEvents();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught processing scheduler events.");
  }
  // S_OK even after an exception; events still queued then wait for the next call of OnEvent.
  return S_OK;
}

void Scheduler::StartWithServer(const FacePtr<RunCriteria>& runs) {
  // Before the server's start there is nothing to catch up on: the start event itself will fire
  // the run.
  if (!serverStarted_) return;
  runs->FireStartedBy(EventID_CuratorStart, [this](const GUID& id) { return FindTargets(id); });
}

void Scheduler::ProcessEvents() {
  // A nested call leaves its event to the loop further out, which runs until the queue is empty.
  if (dispatching_) return;
  struct Dispatching {
    bool& flag;
    explicit Dispatching(bool& f) : flag(f) { flag = true; }
    // Resets the flag on an exception too; left set, it would keep every later event in the queue.
    ~Dispatching() { flag = false; }
  } dispatching(dispatching_);
  REPORT_TRACE("Processing Events");
  const RunCriteria::FindTargets findTargets = [this](const GUID& id) { return FindTargets(id); };
  bool counted = false;
  // Taken from the front: an event queued meanwhile is dispatched after this one, once.
  while (!pending_.empty()) {
    PendingEvent event = std::move(pending_.front());
    pending_.pop_front();
    // A start that arrives without a connection does not count as the server's start.
    if (event.id == EventID_CuratorStart) serverStarted_ = cookie_ != 0;
    if (event.id == EventID_CuratorFinish) serverStarted_ = false;
    // The walk uses a copy of the list, so handlers may schedule or unschedule meanwhile. A
    // schedule added during the walk does not see this event; one removed is still visited but
    // finds no Targets.
    for (const FacePtr<RunCriteria>& runs : HeldCriteria())
      counted = runs->ProcessEvent(event.id, event.data.p, findTargets) || counted;
  }
  // One write covers the whole queue: three runs counted down in this call are stored once.
  if (counted) StoreChange();
}

// ---- ITaskControl ----

HRESULT Scheduler::Startup() {
  try {
    // Schedules made from here on wait for a new start event instead of firing at once.
    serverStarted_ = false;
    AttachToConnectionPoints();
    if (cookie_) {
      // A change that could not be stored is kept, not replaced by the stored state.
      StoreCriteria();
      LoadCriteria();
      return S_OK;
    }
    REPORT_FAILURE("Failure to attach to connection points.");
    Shutdown();
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Scheduler::Shutdown() {
  try {
    serverStarted_ = false;
    StoreCriteria();
    // Walks a copy, because a handler being stopped may change the map.
    for (const FacePtr<Targets>& targets : MapValues(targets_)) targets->Deactivate();
    DetachFromConnectionPoints();
    return cookie_ ? E_UNEXPECTED : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

Interface<IConnectionPoint> Scheduler::ServerEventSource(Face<ICategory>* heldRoot) {
  CuratorFace server;
  if (!server.curator.p) return Interface<IConnectionPoint>();
  FaceQI<ICategory> root = server.GetRootCategory();
  if (heldRoot && root.p) {
    // The caller's holder needs a reference of its own beside the local one. It must come in
    // empty, since its pointer is overwritten.
    root.p->AddRef();
    heldRoot->p = root.p;
  }
  return EventSourceOf(root.p);
}

Interface<IConnectionPoint> Scheduler::EventSourceOf(ICategory* root) {
  Interface<IConnectionPoint> point;
  Interface<IConnectionPointContainer> container(
      InterfaceQuery{root, IID_OF(IConnectionPointContainer), false});
  HRESULT hr = container->FindConnectionPoint(IID_OF(ICuratorEvents), &point.p);
  if (FAILED(hr)) {
    point.p = nullptr;
    REPORT_HRESULT(hr);
  }
  return point;
}

void Scheduler::AttachToConnectionPoints() {
  // Connected already: a second connection would deliver every event twice.
  if (cookie_) return;
  try {
    Face<ICategory> root;
    if (Interface<IConnectionPoint> point = ServerEventSource(&root); point.p) {
      // The sink is the controlling unknown: the category that aggregates the scheduler.
      Face<IUnknown> sink = QueryFace<IUnknown>(static_cast<IPelScheduler*>(this));
      HRESULT hr = point->Advise(sink.p, &cookie_);
      if (FAILED(hr)) {
        // Zero is the mark for not connected, so nothing a failed Advise wrote may stay here.
        cookie_ = 0;
        REPORT_HRESULT(hr);
      } else {
        eventRoot_ = std::move(root);
      }
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Connecting to Curator event source..");
  }
  if (!cookie_)
    REPORT_FAILURE(
        "Scheduler::AttachToConnectionPoints: failed to connect to Root's event source.");
}

void Scheduler::DetachFromConnectionPoints() {
  if (!cookie_) return;
  try {
    // The root held since the connection was made: no need to reach the server, which may be
    // stopping.
    Interface<IConnectionPoint> point =
        eventRoot_.p ? EventSourceOf(eventRoot_.p) : ServerEventSource();
    if (point.p) {
      // If this fails, cookie_ keeps its value: Shutdown then returns E_UNEXPECTED, and a later
      // attach does not connect a second time.
      HRESULT hr = point->Unadvise(cookie_);
      if (FAILED(hr))
        REPORT_HRESULT(hr);
      else
        cookie_ = 0;
    }
    // The root is let go only once disconnected, so that another attempt can still use it.
    if (!cookie_) eventRoot_.Release();
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Disconnecting Root's event source..");
  }
  if (cookie_)
    REPORT_FAILURE(
        "Scheduler::DetachFromConnectionPoints: failed to disconnect from Root's event source.");
}
