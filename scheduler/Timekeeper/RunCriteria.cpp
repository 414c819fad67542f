/*
 * Holds a schedule's runs, decides which of them an event starts or finishes, and writes and reads
 * them in stored form. ProcessEvent passes a matching run to Fire or Finish, and both reach the
 * schedule's Targets through the callback they are given. A true result tells the caller that the
 * runs no longer match what was last stored.
 */
#include "scheduler/Timekeeper/RunCriteria.h"

#include <algorithm>
#include <cstring>

#include "Common/COM/Face.h"
#include "Common/COM/guid.h"
#include "store/interfaces/GuidCollections.h"

namespace {

constexpr ULONG kStoredRunSize = sizeof(GUID) + sizeof(CriteriaRecord);

// Every byte counts, the remaining count included, so two records that differ only there are two
// runs.
bool SameRecord(const CriteriaRecord& a, const CriteriaRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whether the event's data is a set that holds the schedule id.
bool NamesSchedule(IUnknown* data, const GUID& scheduleID) {
  if (!data) return false;
  Face<IIdBag> bag;
  if (FAILED(data->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&bag.p)))) {
    bag.p = nullptr;
    return false;
  }
  // S_FALSE is a success code too, so the test is for S_OK itself.
  return bag->InSet(scheduleID) == S_OK;
}

}  // namespace

RunCriteria::RunCriteria(const CriteriaList& list, const Targets* targets)
    : SchedulePart(targets ? targets->Id() : GUID_NULL) {
  AddRuns(list);
}

RunCriteria::RunCriteria() : SchedulePart(GUID_NULL) {}

bool RunCriteria::IsAcceptable(const CriteriaList& list) {
  if (list.count == 0) return true;
  return list.count > 0 && list.count <= list.capacity && list.records;
}

bool RunCriteria::AddRuns(const CriteriaList& list) {
  bool added = false;
  for (LONG i = 0; i < list.count; ++i) {
    const CriteriaRecord& record = list.records[i];
    // The search covers the runs this call has already added: for an empty schedule, a list of
    // records 1, 2, 1 adds two runs.
    const bool held = std::any_of(runs_.begin(), runs_.end(),
                                  [&](const auto& run) { return SameRecord(run->record, record); });
    if (held) continue;
    FacePtr<TimeOrEventCriteria> run(new TimeOrEventCriteria);
    run->record = record;
    run->runID = guid();
    runs_.push_back(std::move(run));
    added = true;
  }
  return added;
}

bool RunCriteria::ProcessEvent(const GUID& eventID, IUnknown* data,
                               const FindTargets& findTargets) {
  // Each visit holds its run: a handler started here may change this schedule's runs.
  const std::vector<FacePtr<TimeOrEventCriteria>> visits = runs_;
  if (eventID == EventID_RunNow) {
    if (!NamesSchedule(data, Id())) return false;
    for (const auto& run : visits) Fire(*run, findTargets);
    return false;
  }
  // Each run is tested for its start and then its stop before the next is looked at, so an earlier
  // run's stop match wins over a later run's start match.
  for (const auto& run : visits) {
    if (eventID == run->record.startEvent) {
      Fire(*run, findTargets);
      return false;
    }
    // A stop event of GUID_NULL is none.
    if (eventID == EventID_CuratorFinish ||
        (run->record.stopEvent != GUID_NULL && eventID == run->record.stopEvent))
      return Finish(*run, findTargets);
  }
  return false;
}

void RunCriteria::FireStartedBy(const GUID& eventID, const FindTargets& findTargets) {
  const std::vector<FacePtr<TimeOrEventCriteria>> visits = runs_;
  for (const auto& run : visits) {
    if (run->record.startEvent != eventID) continue;
    Fire(*run, findTargets);
    return;
  }
}

void RunCriteria::Fire(const TimeOrEventCriteria& run, const FindTargets& findTargets) {
  if (Id() == GUID_NULL) return;
  FacePtr<Targets> targets = findTargets(Id());
  if (!targets || !targets->Activate()) return;
  if (run.record.argument != 0) targets->Notify(run.record.argument);
}

bool RunCriteria::Finish(TimeOrEventCriteria& run, const FindTargets& findTargets) {
  if (Id() == GUID_NULL) return false;
  if (FacePtr<Targets> targets = findTargets(Id())) targets->Deactivate();
  // Zero or less means no limit. A run with 2 remaining drops to 1 and stays; the next finish
  // makes it 0 and removes it. The count goes down even when no Targets was found.
  if (run.record.remaining <= 0) return false;
  if (--run.record.remaining == 0) {
    const GUID gone = run.runID;
    // Matched by id, not by position, because Deactivate may have led to a change of runs_.
    std::erase_if(runs_, [&](const auto& held) { return held->runID == gone; });
  }
  return true;
}

void RunCriteria::Save(StateStream& stream) const {
  SchedulePart::Save(stream);
  const ULONG count = static_cast<ULONG>(runs_.size());
  stream.Write(&count, sizeof count);
  for (const auto& run : runs_) {
    stream.Write(&run->runID, sizeof run->runID);
    stream.Write(&run->record, sizeof run->record);
  }
}

void RunCriteria::Load(StateStream& stream) {
  SchedulePart::Load(stream);
  ULONG count = 0;
  stream.Read(&count, sizeof count);
  // Must come before reserve, which would otherwise allocate for a damaged count.
  CheckCount(stream, count, kStoredRunSize);
  std::vector<FacePtr<TimeOrEventCriteria>> loaded;
  loaded.reserve(count);
  for (ULONG i = 0; i < count; ++i) {
    REPORT_TRACE("TimeOrEventCriteria Loading");
    FacePtr<TimeOrEventCriteria> run(new TimeOrEventCriteria);
    stream.Read(&run->runID, sizeof run->runID);
    stream.Read(&run->record, sizeof run->record);
    loaded.push_back(std::move(run));
  }
  // Replaced only after every read has succeeded; a throw above leaves the old runs in place.
  runs_ = std::move(loaded);
}
