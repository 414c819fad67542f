// RunCriteria: the run half of a schedule: its runs in the order they were added or loaded. Each
// run (TimeOrEventCriteria) has a run id of its own and one CriteriaRecord. ProcessEvent is how a
// schedule reacts to an event: an EventID_RunNow naming the schedule fires every run; any other
// event acts on at most one run, the first whose start event matches (fired) or, failing that,
// the first that the event finishes (EventID_CuratorFinish, or its stop event). Firing activates
// the schedule's Targets (and tells its handler a non-zero argument); finishing deactivates it and
// counts a limited run down, removing it at 0.
#pragma once

#include <functional>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "platform/com/unknown.h"
#include "scheduler/Timekeeper/SchedulePart.h"
#include "scheduler/Timekeeper/Targets.h"

// One run.
struct TimeOrEventCriteria final : RefCounted {
  CriteriaRecord record{};
  GUID runID = GUID_NULL;
};

class RunCriteria final : public SchedulePart {
 public:
  // The Targets of a schedule id, as the scheduler holds them (empty when it holds none).
  using FindTargets = std::function<FacePtr<Targets>(const GUID& scheduleID)>;

  // The runs of the list for the schedule of `targets` (GUID_NULL without targets). The list
  // must be acceptable (IsAcceptable).
  RunCriteria(const CriteriaList& list, const Targets* targets);
  // For loading.
  RunCriteria();

  // Whether a list may be taken: a count of 0, or a count from 1 to its capacity with records.
  static bool IsAcceptable(const CriteriaList& list);

  // Appends a new run (new run id) for each record of a checked list, in array order, except a
  // record equal to that of a run the schedule holds. Whether a run was added.
  bool AddRuns(const CriteriaList& list);
  // The schedule's reaction to an event (data: the event's data, NULL for most). Whether a run was
  // counted down or removed.
  bool ProcessEvent(const GUID& eventID, IUnknown* data, const FindTargets& findTargets);
  // Fires the first run whose start event is eventID, as ProcessEvent does, finishing nothing.
  void FireStartedBy(const GUID& eventID, const FindTargets& findTargets);

  size_t RunCount() const { return runs_.size(); }
  const std::vector<FacePtr<TimeOrEventCriteria>>& Runs() const { return runs_; }

  // The id, the number of runs, then each run's id and record (68 bytes each).
  void Save(StateStream& stream) const override;
  void Load(StateStream& stream) override;

 private:
  void Fire(const TimeOrEventCriteria& run, const FindTargets& findTargets);
  // Whether the run was counted down or removed.
  bool Finish(TimeOrEventCriteria& run, const FindTargets& findTargets);

  std::vector<FacePtr<TimeOrEventCriteria>> runs_;
};
