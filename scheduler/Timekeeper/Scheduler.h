// Scheduler (class Timekeeper): the handler of the category "Scheduler". The server asks that
// category for IPelScheduler before it serves its first client, starts the scheduler
// (ITaskControl) and tells it OnCuratorStart; each session set's start fires OnCuratorStart again
// to the root's event sinks, of which the started scheduler is one. The server's stop shuts it
// down, which deactivates every handler it started. A run that starts with the server, scheduled
// after the server's start reached the connected scheduler, fires when it is scheduled.
//
// It keeps two maps keyed by schedule id: the Targets and the RunCriteria of every schedule, and
// a queue of events not yet dispatched. Every event is dispatched to every schedule; events that
// arrive while one is being dispatched (a handler that schedules while it starts) are queued and
// dispatched once, in order, by the call that is dispatching.
//
// The schedules live in the stored object ObjID_Scheduler (docs/formats/schedules.md): loaded at
// creation and again at Startup, written whenever they change (a new schedule, added runs, an
// unscheduled schedule, a run counted down) and at Shutdown and destruction when a change is left
// unstored.
//
// Each outer object gets a scheduler of its own. Calls arrive on the apartment of the category
// that aggregates it; the scheduler takes no locks.
#pragma once

#include <deque>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/FacePtr.h"
#include "Common/COM/IKeepAlive.h"
#include "Common/COM/Interface.h"
#include "Common/ValMap.h"
#include "curator/interfaces/CategoryEvents.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/module/com_object.h"
#include "scheduler/Timekeeper/RunCriteria.h"
#include "scheduler/Timekeeper/Targets.h"
#include "scheduler/interfaces/Scheduler.h"
#include "store/interfaces/PropertySet.h"

class Scheduler final : public Aggregatable<IPelScheduler, IHandlerSchedule, ICuratorEvents,
                                            ITaskControl, ISchedulerReserved, IKeepAlive> {
 public:
  // outer: the controlling unknown when made aggregated (the category), else NULL. Loads the
  // schedules.
  explicit Scheduler(IUnknown* outer);
  // Stores what changed; the handlers still active are deactivated.
  ~Scheduler() override;

  // IPelScheduler
  HRESULT RunNow(GUID scheduleID, BYTE force) override;

  // IHandlerSchedule
  HRESULT Schedule(TargetSpec targets, CriteriaList criteria, GUID* scheduleID) override;
  HRESULT Unschedule(GUID scheduleID) override;
  HRESULT EnumSchedules(IHandlerSchedEnumer**) override { return E_NOTIMPL; }

  // ICuratorEvents: each queues the event (OnCuratorStart: EventID_CuratorStart, OnCuratorFinish:
  // EventID_CuratorFinish) and dispatches the queue. S_OK.
  HRESULT OnCuratorStart() override;
  HRESULT OnCuratorFinish() override;
  HRESULT OnEvent(GUID eventID, IUnknown* data) override;

  // ITaskControl. Startup connects to the root's ICuratorEvents and loads the schedules again
  // (E_FAIL, after a Shutdown, when it cannot connect). Shutdown stores what changed, deactivates
  // every handler and disconnects (E_UNEXPECTED when the connection is left). Pause: E_FAIL.
  // CanShutdown: S_OK.
  HRESULT Startup() override;
  HRESULT Shutdown() override;
  HRESULT Pause() override { return E_FAIL; }
  HRESULT CanShutdown() override { return S_OK; }

  HRESULT Reserved1(LONG) override { return S_OK; }
  HRESULT Reserved2() override { return S_OK; }
  HRESULT Ping() override { return S_OK; }

  // For tests: the schedules held now.
  std::vector<FacePtr<RunCriteria>> HeldCriteria() const;
  FacePtr<Targets> FindTargets(const GUID& scheduleID) const;
  bool IsConnected() const { return cookie_ != 0; }

 private:
  struct PendingEvent {
    GUID id;
    Face<IUnknown> data;
  };

  // Dispatches the queue unless a call further out is dispatching it.
  void ProcessEvents();
  // Once the server's start has reached the connected scheduler: fires the schedule's run that
  // starts with it (the start is not waited for again).
  void StartWithServer(const FacePtr<RunCriteria>& runs);
  // The root's ICuratorEvents connection point; empty (reported) when it cannot be had. Throws
  // InterfaceExcep when the server has no root. The root category in *root when asked.
  Interface<IConnectionPoint> ServerEventSource(Face<ICategory>* root = nullptr);
  // The root category's ICuratorEvents connection point; empty (reported) when it has none.
  static Interface<IConnectionPoint> EventSourceOf(ICategory* root);
  void AttachToConnectionPoints();
  void DetachFromConnectionPoints();

  // SchedulerStore.cpp. The stored object's property set (made when `create` and missing); empty,
  // reported, when it cannot be had.
  Face<IPropertySet> OpenPropertySet(bool create);
  // Replaces both maps with the stored schedules; a store that cannot be read leaves them as
  // they were (reported).
  void LoadCriteria();
  // Writes both maps when a change is left unstored. S_OK; a failure leaves the change marked.
  HRESULT StoreCriteria();
  // Marks a change and writes it.
  void StoreChange();

  ValMap<GUID, FacePtr<Targets>> targets_;
  ValMap<GUID, FacePtr<RunCriteria>> criteria_;
  std::deque<PendingEvent> pending_;
  bool dispatching_ = false;
  bool changed_ = false;
  DWORD cookie_ = 0;
  // The server's start dispatched while connected, and no finish or Shutdown since.
  bool serverStarted_ = false;
  // The root while connected to it: a root the server let go would take the connection with it.
  Face<ICategory> eventRoot_;
};
