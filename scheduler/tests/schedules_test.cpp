// How a schedule reacts to events: which run fires or finishes, how a handler is started, told
// and stopped, and how limited runs count down.
#include <gtest/gtest.h>

#include "scheduler/tests/scheduler_fixture.h"

namespace schedulertest {
namespace {

constexpr GUID kStart = MakeGuid("{51A27000-0000-4000-8000-000000000001}");
constexpr GUID kStop = MakeGuid("{51A27000-0000-4000-8000-000000000002}");
constexpr GUID kOther = MakeGuid("{51A27000-0000-4000-8000-000000000003}");

using Calls = std::vector<std::string>;

class ScheduleTest : public SchedulerTest {
 protected:
  void SetUp() override {
    SchedulerTest::SetUp();
    probe_ = NewProbe("p");
    schedule_ = SchedulerAs<IHandlerSchedule>();
    ASSERT_NE(schedule_.p, nullptr);
    events_ = QueryFace<ICuratorEvents>(schedule_);
  }
  void TearDown() override {
    events_.Release();
    schedule_.Release();
    SchedulerTest::TearDown();
  }
  // The calls the events made, each event sent once, in order.
  Calls Send(std::initializer_list<GUID> events) {
    log_.calls.clear();
    for (const GUID& event : events) EXPECT_EQ(events_->OnEvent(event, nullptr), S_OK);
    return log_.calls;
  }
  GUID probe_ = GUID_NULL;
  Face<IHandlerSchedule> schedule_;
  Face<ICuratorEvents> events_;
};

TEST_F(ScheduleTest, AnUnlimitedRunStartsTellsAndStopsItsHandlerAndStays) {
  ScheduleRuns(schedule_, ProbeTarget(probe_), {Run(kStart, 5, -1, kStop)});
  EXPECT_EQ(Send({kStart}), (Calls{"p Startup", "p told 5"}));
  EXPECT_EQ(Send({kStart}), Calls{"p told 5"});  // no second Startup
  EXPECT_EQ(Send({kOther}), Calls{});
  EXPECT_EQ(Send({kStop, kStop}), Calls{"p Shutdown"});
  EXPECT_EQ(Send({kStart, EventID_CuratorFinish}), (Calls{"p Startup", "p told 5", "p Shutdown"}));
  EXPECT_EQ(Send({kStart}), (Calls{"p Startup", "p told 5"}));
}

TEST_F(ScheduleTest, ForOneEventOnlyTheFirstMatchingRunActs) {
  // Argument 0: the handler is started but never told.
  ScheduleRuns(schedule_, ProbeTarget(probe_), {Run(kStart, 0), Run(kStart, 2), Run(kOther, 3)});
  EXPECT_EQ(Send({kStart}), Calls{"p Startup"});
  EXPECT_EQ(Send({kOther}), Calls{"p told 3"});
  // A stop event of GUID_NULL is none.
  EXPECT_EQ(Send({GUID_NULL}), Calls{});
}

TEST_F(ScheduleTest, ALimitedRunCountsDownAtEachFinishAndGoesAtZero) {
  Scheduler* scheduler = OwnScheduler();
  Face<IHandlerSchedule> own = QueryFace<IHandlerSchedule>(scheduler_);
  events_ = QueryFace<ICuratorEvents>(scheduler_);
  const GUID id = ScheduleRuns(own, ProbeTarget(probe_), {Run(kStart, 0, 2, kStop), Run(kOther)});
  auto runs = [&] {
    for (const FacePtr<RunCriteria>& held : scheduler->HeldCriteria())
      if (held->Id() == id) return held->RunCount();
    return size_t{0};
  };
  EXPECT_EQ(Send({kStart, kStop}), (Calls{"p Startup", "p Shutdown"}));
  EXPECT_EQ(runs(), 2u);
  EXPECT_EQ(Send({kStart, EventID_CuratorFinish}), (Calls{"p Startup", "p Shutdown"}));
  EXPECT_EQ(runs(), 1u);
  // The next finish finds the other run, which is unlimited.
  EXPECT_EQ(Send({kStart, kOther, EventID_CuratorFinish}), (Calls{"p Startup", "p Shutdown"}));
  EXPECT_EQ(runs(), 1u);
}

TEST_F(ScheduleTest, ANewScheduleThatStartsOnItsOwnUpdateIsActiveWhenScheduleReturns) {
  ScheduleRuns(schedule_, ProbeTarget(probe_), {Run(EventID_ScheduleUpdate, 9)});
  EXPECT_EQ(log_.calls, (Calls{"p Startup", "p told 9"}));
}

TEST_F(ScheduleTest, UnschedulingStopsTheHandlerAndAnUnknownIdChangesNothing) {
  const GUID id = ScheduleRuns(schedule_, ProbeTarget(probe_), {Run(kStart)});
  Send({kStart});
  log_.calls.clear();
  EXPECT_EQ(schedule_->Unschedule(MakeGuid("{00000001-0000-0000-0000-000000000000}")), S_OK);
  EXPECT_TRUE(log_.calls.empty());
  EXPECT_EQ(schedule_->Unschedule(id), S_OK);
  EXPECT_EQ(log_.calls, Calls{"p Shutdown"});
  EXPECT_EQ(Send({kStart}), Calls{});
}

// A handler that the category does not have, or a category that is not there: nothing starts.
TEST_F(ScheduleTest, ATargetThatCannotBeHadStartsNothing) {
  ScheduleRuns(schedule_, {MakeGuid("{00000002-0000-0000-0000-000000000000}"), IID_OF(IProbe)},
               {Run(kStart, 1)});
  ScheduleRuns(schedule_, {probe_, MakeGuid("{00000003-0000-0000-0000-000000000000}")},
               {Run(kStart, 1)});
  EXPECT_EQ(Send({kStart}), Calls{});
}

}  // namespace
}  // namespace schedulertest
