// The schedules in the store: their byte layout, written whenever they change, read back by the
// next scheduler, and stored counts checked against the bytes that are there.
#include <gtest/gtest.h>

#include <cstring>

#include "scheduler/tests/scheduler_fixture.h"

namespace schedulertest {
namespace {

constexpr GUID kStart = MakeGuid("{5704ED00-0000-4000-8000-000000000001}");
constexpr GUID kKnownID = MakeGuid("{5704ED00-0000-4000-8000-0000000000AA}");

std::string Bytes(const void* data, size_t size) {
  return std::string(static_cast<const char*>(data), size);
}
std::string Word(uint32_t value) { return Bytes(&value, 4); }
std::string Id(const GUID& id) { return Bytes(&id, sizeof id); }

class StoredScheduleTest : public SchedulerTest {
 protected:
  // The schedules a new scheduler reads from the store: each id with its number of runs.
  std::vector<std::pair<GUID, size_t>> ReadBack() {
    std::vector<std::pair<GUID, size_t>> read;
    Scheduler* scheduler = OwnScheduler();
    for (const FacePtr<RunCriteria>& runs : scheduler->HeldCriteria())
      read.emplace_back(runs->Id(), runs->RunCount());
    return read;
  }
};

TEST_F(StoredScheduleTest, EveryChangeIsStoredWhenMadeInTheDocumentedLayout) {
  const GUID probe = NewProbe("probe");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  const CriteriaRecord first = Run(kStart, 7, 3);
  const GUID id = ScheduleRuns(schedule, ProbeTarget(probe), {first});
  ASSERT_NE(id, GUID_NULL);
  const std::string runs = ReadProperty(ObjID_Scheduler, PropID_Schedules);
  ASSERT_EQ(runs.size(), 4u + 16 + 4 + 68);
  EXPECT_EQ(runs.substr(0, 24), Word(1) + Id(id) + Word(1));
  EXPECT_EQ(runs.substr(24 + 16), Bytes(&first, sizeof first));
  const TargetSpec target = ProbeTarget(probe);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_ScheduleTargets),
            Word(1) + Id(id) + Bytes(&target, sizeof target));

  // Regression: added runs and unscheduled schedules waited for the scheduler's shutdown, and
  // were lost when the server did not get there. Each is in the store when the call returns.
  ASSERT_EQ(ScheduleRuns(schedule, ProbeTarget(probe), {Run(kStart, 8)}, id), id);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_Schedules).size(), 4u + 16 + 4 + 2 * 68);
  // A caller's own id for a new schedule.
  ASSERT_EQ(ScheduleRuns(schedule, ProbeTarget(probe), {Run(kStart)}, kKnownID), kKnownID);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_ScheduleTargets).substr(0, 4), Word(2));
  EXPECT_EQ(ReadBack().size(), 2u);
  ASSERT_EQ(schedule->Unschedule(kKnownID), S_OK);
  EXPECT_EQ(ReadBack(), (std::vector<std::pair<GUID, size_t>>{{id, 2}}));
  ASSERT_EQ(schedule->Unschedule(id), S_OK);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_Schedules), "");
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_ScheduleTargets), "");
}

// Regression: population run again added the same run to its schedule each time.
TEST_F(StoredScheduleTest, ARunTheScheduleHasIsNotAddedAgain) {
  const GUID probe = NewProbe("probe");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  const GUID id = ScheduleRuns(schedule, ProbeTarget(probe), {Run(kStart, 1)});
  for (int again = 0; again < 3; ++again)
    ScheduleRuns(schedule, ProbeTarget(probe), {Run(kStart, 1)}, id);
  ScheduleRuns(schedule, ProbeTarget(probe), {Run(kStart, 1), Run(kStart, 2)}, id);
  EXPECT_EQ(ReadBack(), (std::vector<std::pair<GUID, size_t>>{{id, 2}}));
}

// Regression: a list whose count was above its capacity, or that had no records, was read all
// the same.
TEST_F(StoredScheduleTest, AListThatDoesNotHoldItsCountIsRefused) {
  const GUID probe = NewProbe("probe");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  CriteriaRecord run = Run(kStart);
  struct Case {
    const char* what;
    CriteriaList list;
  } const cases[] = {
      {"count above capacity", {1, 2, &run}},
      {"no records", {4, 4, nullptr}},
      {"negative count", {1, -1, &run}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUID id = GUID_NULL;
    EXPECT_EQ(schedule->Schedule(ProbeTarget(probe), c.list, &id), E_INVALIDARG);
    EXPECT_EQ(id, GUID_NULL);
  }
  EXPECT_EQ(schedule->Schedule(ProbeTarget(probe), {0, 0, nullptr}, nullptr), E_INVALIDARG);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_Schedules), "");
  // An empty list makes a schedule without runs.
  GUID empty = GUID_NULL;
  EXPECT_EQ(schedule->Schedule(ProbeTarget(probe), {0, 0, nullptr}, &empty), S_OK);
  EXPECT_EQ(ReadProperty(ObjID_Scheduler, PropID_Schedules), Word(1) + Id(empty) + Word(0));
}

// Regression: a stored count was looped over before it was checked; a count of 0xFFFFFFFF kept
// the scheduler reading for ever.
TEST_F(StoredScheduleTest, StoredCountsAreCheckedAgainstTheBytesThere) {
  const CriteriaRecord record = Run(kStart);
  const GUID a = MakeGuid("{5704ED00-0000-4000-8000-00000000000A}");
  const GUID b = MakeGuid("{5704ED00-0000-4000-8000-00000000000B}");
  const std::string runA = Id(a) + Word(1) + Id(a) + Bytes(&record, sizeof record);
  const std::string runB = Id(b) + Word(1) + Id(b) + Bytes(&record, sizeof record);
  struct Case {
    const char* what;
    std::string schedules;
    std::vector<GUID> read;  // nothing when the whole load fails
    const char* report;
  } const cases[] = {
      {"sound", Word(2) + runA + runB, {a, b}, nullptr},
      {"count of all ones", Word(0xFFFFFFFF) + runA, {}, "larger than the"},
      {"count above the entries", Word(3) + runA + runB, {a, b}, "could not be read"},
      {"run count of all ones", Word(2) + Id(a) + Word(0xFFFFFFFF) + runB, {}, "larger than the"},
      {"cut inside a run", Word(2) + runA + runB.substr(0, 40), {a}, "could not be read"},
      {"cut inside the count", Word(1).substr(0, 2), {}, "Loading Scheduler Criteria"},
  };
  Face<IPropertySet> made;
  ASSERT_EQ(curator_->PersistenceManager()->CreateObject(nullptr, ObjID_Scheduler, &made.p), S_OK);
  made.Release();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteProperty(ObjID_Scheduler, PropID_Schedules, c.schedules);
    if (c.report) ExpectReport(c.report);
    ExpectReport("Loading Scheduler Criteria");
    ExpectReport("A COM interface method returned");
    std::vector<GUID> read;
    for (const auto& [id, runs] : ReadBack()) read.push_back(id);
    std::sort(read.begin(), read.end(), GuidLess());
    EXPECT_EQ(read, c.read);
  }
}

}  // namespace
}  // namespace schedulertest
