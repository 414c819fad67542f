// The scheduler's interfaces, records and ids. The scheduler (class Timekeeper) is the handler of
// the category "Scheduler" (ArkID_Scheduler): it starts and stops handlers of the category
// database when server events occur, and keeps its schedules in the database. Other components
// reach it by asking that category for IHandlerSchedule, from any process (the proxies and stubs
// are in the shared library tamsel_scheduler_interfaces, generated from scheduler.idl).
//
// A schedule has an id, a target (a category and the interface it is asked for: the handler) and
// an ordered list of runs; each run is a CriteriaRecord that says which event starts the handler,
// which event stops it, how often, and what number the handler is told.
//
// GUID arguments are passed by value. No exception leaves a method.
#pragma once

#include <cstddef>

#include "curator/interfaces/TaskControl.h"  // ArkID_Scheduler, IID_IPelScheduler, ITaskControl
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// One run's criteria, as callers pass them and the scheduler stores them (52 bytes,
// docs/formats/schedules.md).
struct CriteriaRecord {
  LONG reserved1;   // kept and stored unchanged; callers pass 0
  GUID startEvent;  // the event that fires the run
  LONG reserved2;   // kept and stored unchanged; callers pass 0
  LONG reserved3;   // kept and stored unchanged; callers pass 0
  GUID stopEvent;   // the event that finishes the run; GUID_NULL for none
  // Activations left: each finish counts it down while above 0, and the run goes at 0; 0 or a
  // negative value is unlimited (callers pass -1).
  LONG remaining;
  LONG argument;  // told to the handler each time the run fires; 0: not told
};
static_assert(sizeof(CriteriaRecord) == 52 && offsetof(CriteriaRecord, stopEvent) == 28);

// The target of a schedule: the category, and the interface it is asked for (its handler).
struct TargetSpec {
  GUID categoryID;
  GUID handlerIID;
};
static_assert(sizeof(TargetSpec) == 32);

// Runs to add: `count` records of an array of `capacity` elements. The scheduler refuses a list
// whose count is negative or above its capacity, or that has no records for a count above 0.
struct CriteriaList {
  LONG capacity;
  LONG count;
  CriteriaRecord* records;
};

struct IRunEnumer;
struct IHandlerSchedEnumer;

// The scheduler's interface on the category "Scheduler"; the server keeps it while a session set
// lives and drives the scheduler through ITaskControl.
struct IPelScheduler : IUnknown {
  // Fires every run of the schedule whose handler is not active (all of them when force is not
  // 0). S_OK; PEL_E_NOSUCHSCHEDULE for an unknown schedule; a failure when the event could not
  // be made.
  virtual HRESULT RunNow(GUID scheduleID, BYTE force) = 0;
};
TAMSEL_INTERFACE(IPelScheduler, "{9C211ADA-2104-11D2-A2E3-000000000000}")
static_assert(IID_OF(IPelScheduler) == IID_IPelScheduler);

struct IHandlerSchedule : IUnknown {
  // Adds a schedule, or runs to an existing one. *scheduleID GUID_NULL: a new schedule, whose id
  // is written back. An id the scheduler knows: the records are added as runs of that schedule
  // (a run equal to one it already has is not added again; its target is not changed). Any other
  // id: a new schedule with that id. The change is stored at once. S_OK; E_INVALIDARG for a
  // NULL scheduleID or a list the scheduler refuses (nothing changed).
  virtual HRESULT Schedule(TargetSpec targets, CriteriaList criteria, GUID* scheduleID) = 0;
  // Removes the schedule (its handler is deactivated) and stores the change. S_OK, also for an
  // unknown id.
  virtual HRESULT Unschedule(GUID scheduleID) = 0;
  // E_NOTIMPL; *out untouched.
  virtual HRESULT EnumSchedules(IHandlerSchedEnumer** out) = 0;
};
TAMSEL_INTERFACE(IHandlerSchedule, "{34AF0880-21C0-11D3-BD4B-00C0F01CA6A0}")

// Enumerators of schedules and of their runs: declared so that they can cross processes; nothing
// in the system implements or calls them.
struct IHandlerSchedEnumer : IUnknown {
  virtual HRESULT GetNext(TargetSpec* target, IRunEnumer** runs) = 0;
  virtual HRESULT HasMore() = 0;
  virtual HRESULT HasObject(GUID id) = 0;
  virtual HRESULT PeekAhead(GUID* id) = 0;
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IHandlerSchedEnumer, "{34AF0881-21C0-11D3-BD4B-00C0F01CA6A0}")

struct IRunEnumer : IUnknown {
  // A record allocated by the callee (task memory), or NULL.
  virtual HRESULT GetNext(CriteriaRecord** out) = 0;
  virtual HRESULT GetNextList(LONG first, LONG* next, CriteriaList* out) = 0;
  virtual HRESULT GetNextArray(LONG first, LONG* next, LONG capacity, LONG* fetched,
                               CriteriaRecord* records) = 0;
  virtual HRESULT HasMore() = 0;
  virtual HRESULT HasObject(GUID id) = 0;
  virtual HRESULT PeekAhead(GUID* id) = 0;
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IRunEnumer, "{34AF0882-21C0-11D3-BD4B-00C0F01CA6A0}")

// Answered by a handler that wants to be told when a run of its schedule fires with a non-zero
// argument.
struct IScheduleEvent : IUnknown {
  virtual HRESULT OnSchedule(LONG argument) = 0;
};
TAMSEL_INTERFACE(IScheduleEvent, "{DAEA7FE0-2247-11D3-BD4B-00C0F01CA6A0}")

// A further interface of the scheduler whose two methods do nothing and answer S_OK.
struct ISchedulerReserved : IUnknown {
  virtual HRESULT Reserved1(LONG unused) = 0;
  virtual HRESULT Reserved2() = 0;
};
TAMSEL_INTERFACE(ISchedulerReserved, "{90718660-BB94-11D4-B3AF-0020781C2204}")

// The scheduler's class ("Pellin.Timekeeper").
inline constexpr CLSID CLSID_Timekeeper = MakeGuid("{C1CBACA0-B725-11D3-88F1-00C0F01CA6A0}");

// The events. The server's start becomes EventID_CuratorStart (ICuratorEvents::OnCuratorStart);
// EventID_CuratorFinish finishes the first run of every schedule; the scheduler raises
// EventID_ScheduleUpdate after loading and after a schedule was added, and EventID_RunNow (its
// data an IIdBag of schedule ids) for RunNow.
inline constexpr GUID EventID_CuratorStart = MakeGuid("{0F755FA0-2725-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID EventID_CuratorFinish = MakeGuid("{FB854F00-2724-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID EventID_ScheduleUpdate = MakeGuid("{BF8324C5-E445-4767-B9B1-9B9F6661CF89}");
inline constexpr GUID EventID_RunNow = MakeGuid("{6BEAC9A0-B9D8-11D3-88F1-00C0F01CA6A0}");

// The stored object whose two properties hold the schedules (docs/formats/schedules.md).
inline constexpr GUID ObjID_Scheduler = MakeGuid("{0B73D980-2C94-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID PropID_Schedules = MakeGuid("{3BF6AE40-2C7E-11D3-BD4B-00C0F01CA6A0}");
inline constexpr GUID PropID_ScheduleTargets = MakeGuid("{3BF6AE41-2C7E-11D3-BD4B-00C0F01CA6A0}");

// RunNow of a schedule the scheduler does not know.
inline constexpr HRESULT PEL_E_NOSUCHSCHEDULE = PEL_E_NOSUCHCATEGORY;  // 0x8000800D
