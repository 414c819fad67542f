// The scheduler object: its module and population, its class object, starting and stopping, how
// events are queued and dispatched, and RunNow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/remoting.h"
#include "scheduler/tests/scheduler_fixture.h"
#include "store/interfaces/GuidCollections.h"

namespace schedulertest {
namespace {

using tamsel::testing::CallEntryPoint;

constexpr GUID kEvent = MakeGuid("{E0E0E0E0-1111-4222-8333-444455556666}");

TEST_F(SchedulerTest, PopulationMakesTheSchedulerCategoryOnceAndNeedsAServer) {
  EXPECT_EQ(CallEntryPoint<LONG>(library_, "PellinRegisterInfo", 0), 0x110);
  Face<ICategory> category = Get(ArkID_Scheduler);
  ASSERT_NE(category.p, nullptr);
  EXPECT_EQ(Parents(category), std::vector<GUID>{ArkID_Root});

  // Again, on a category renamed meanwhile: the name comes back, the handler is listed once.
  ASSERT_EQ(category->SetName("Renamed"), S_OK);
  ASSERT_EQ(CallEntryPoint(library_, "PellinRegister"), S_OK);
  EXPECT_EQ(NameOf(category), "Scheduler");
  EXPECT_EQ(Handlers(category), std::vector<GUID>{CLSID_Timekeeper});
  EXPECT_EQ(Subcats(Root()).size(), 2u);  // "Scheduler" and the store's own

  EXPECT_EQ(CallEntryPoint(library_, "DllUnregisterServer"), E_FAIL);

  // Without a server nothing is installed, and the failure is answered.
  category.Release();
  EndServer();
  ExpectReport("failed to CoCreate");
  EXPECT_EQ(CallEntryPoint(library_, "PellinRegister"), PEL_E_NOCURATOR);
}

TEST_F(SchedulerTest, ClassObjectsServeOnlyTheSchedulerAndEachOuterGetsItsOwn) {
  HMODULE module = LoadLibrary(library_.c_str());
  ASSERT_NE(module, nullptr);
  auto getClassObject = reinterpret_cast<HRESULT (*)(REFCLSID, REFIID, void**)>(
      GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(CLSID_Probe, IID_OF(IClassFactory), &out), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(getClassObject(CLSID_Timekeeper, IID_OF(ITaskControl), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);

  Face<IClassFactory> factory;
  ASSERT_EQ(
      getClassObject(CLSID_Timekeeper, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory.p)),
      S_OK);
  Face<ICategory> first = NewSubcat(Root(), "first outer");
  Face<ICategory> second = NewSubcat(Root(), "second outer");
  EXPECT_EQ(factory->CreateInstance(first, IID_OF(IHandlerSchedule), &out), E_INVALIDARG);
  EXPECT_EQ(out, nullptr);
  Face<IUnknown> firstInner, secondInner;
  ASSERT_EQ(factory->CreateInstance(first, IID_IUnknown, reinterpret_cast<void**>(&firstInner.p)),
            S_OK);
  ASSERT_EQ(factory->CreateInstance(second, IID_IUnknown, reinterpret_cast<void**>(&secondInner.p)),
            S_OK);
  EXPECT_NE(firstInner.p, secondInner.p);

  // Regression: a second outer was handed the first outer's scheduler, which delegated to the
  // first outer after that had gone. Each answers for its own outer, and outlives the other.
  Face<IHandlerSchedule> schedule = QueryFace<IHandlerSchedule>(secondInner);
  ASSERT_NE(schedule.p, nullptr);
  Face<IUnknown> identity = QueryFace<IUnknown>(schedule);
  Face<IUnknown> secondIdentity = QueryFace<IUnknown>(second);
  EXPECT_EQ(identity.p, secondIdentity.p);
  firstInner.Release();
  first.Release();
  const GUID probe = NewProbe("probe");
  EXPECT_NE(ScheduleRuns(schedule, ProbeTarget(probe), {Run(EventID_ScheduleUpdate)}), GUID_NULL);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"probe Startup"});
  schedule.Release();
  identity.Release();
  secondIdentity.Release();
  secondInner.Release();
  factory.Release();
  FreeLibrary(module);
}

TEST_F(SchedulerTest, StartupConnectsToTheServersStartOnceAndShutdownStopsEveryHandler) {
  const GUID a = NewProbe("a");
  const GUID b = NewProbe("b");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  ASSERT_NE(schedule.p, nullptr);
  ScheduleRuns(schedule, ProbeTarget(a), {Run(EventID_CuratorStart)});
  ScheduleRuns(schedule, ProbeTarget(b), {Run(EventID_CuratorStart, 3)});
  Face<ITaskControl> control = QueryFace<ITaskControl>(schedule);
  StartScheduler();
  ASSERT_EQ(control->Startup(), S_OK);

  // The server's start reaches the scheduler through the root's connection point, once.
  Face<ICategory> root = Root();
  auto* rootCategory = static_cast<curatortest::Category*>(static_cast<ICategory*>(root.p));
  rootCategory->NotifyChange(
      {curatortest::ChangeKind::CuratorStart, ArkID_Root, GUID_NULL, GUID_NULL, {}, {}});
  ASSERT_TRUE(Await([&] { return log_.calls.size() >= 3; }));
  Serve(100);
  EXPECT_EQ(log_.calls.size(), 3u);

  log_.calls.clear();
  StopScheduler();
  std::sort(log_.calls.begin(), log_.calls.end());
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"a Shutdown", "b Shutdown"}));
  log_.calls.clear();
  EXPECT_EQ(control->Shutdown(), S_OK);
  EXPECT_TRUE(log_.calls.empty());

  EXPECT_EQ(control->Pause(), E_FAIL);
  EXPECT_EQ(control->CanShutdown(), S_OK);
  IHandlerSchedEnumer* untouched = reinterpret_cast<IHandlerSchedEnumer*>(1);
  EXPECT_EQ(schedule->EnumSchedules(&untouched), E_NOTIMPL);
  EXPECT_EQ(untouched, reinterpret_cast<IHandlerSchedEnumer*>(1));
  EXPECT_EQ(QueryFace<ISchedulerReserved>(schedule)->Reserved1(7), S_OK);
  EXPECT_EQ(QueryFace<IKeepAlive>(schedule)->Ping(), S_OK);
}

// A database populated while its server ran: the cache's schedule, made after the server's start
// had reached the scheduler, waited for a start that this server never gives again, so the cache
// heard nothing until the next server. A run that starts with the server now starts when it is
// made once the server's start reached the connected scheduler, and not before.
TEST_F(SchedulerTest, ARunStartingWithTheServerMadeAfterItsStartStartsAtOnce) {
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  ASSERT_NE(schedule.p, nullptr);
  const GUID early = NewProbe("early");
  StartScheduler();
  ScheduleRuns(schedule, ProbeTarget(early), {Run(EventID_CuratorStart)});
  EXPECT_TRUE(log_.calls.empty()) << "before the server's start";

  ASSERT_EQ(QueryFace<ICuratorEvents>(schedule)->OnCuratorStart(), S_OK);
  EXPECT_EQ(log_.calls, std::vector<std::string>{"early Startup"});
  const GUID late = NewProbe("late");
  const GUID id = ScheduleRuns(schedule, ProbeTarget(late), {Run(EventID_CuratorStart, 5)});
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"early Startup", "late Startup", "late told 5"}));
  // Another run for the active schedule tells its handler again, as the server's start would.
  ScheduleRuns(schedule, ProbeTarget(late), {Run(EventID_CuratorStart, 6)}, id);
  EXPECT_EQ(log_.calls.back(), "late told 5");

  StopScheduler();
  log_.calls.clear();
  ScheduleRuns(schedule, ProbeTarget(NewProbe("after")), {Run(EventID_CuratorStart)});
  EXPECT_TRUE(log_.calls.empty()) << "after the shutdown";
}

TEST_F(SchedulerTest, StartupWithoutAServerFailsAfterShuttingDown) {
  Scheduler* scheduler = OwnScheduler();
  Face<ITaskControl> control = QueryFace<ITaskControl>(scheduler_);
  EndServer();
  ExpectReport("failed to CoCreate");
  ExpectReport("Failed \"iPropSet\".");
  ExpectReport("failed to connect to Root's event source.");
  ExpectReport("Failure to attach to connection points.");
  EXPECT_EQ(control->Startup(), E_FAIL);
  EXPECT_FALSE(scheduler->IsConnected());
}

TEST_F(SchedulerTest, RunNowFiresTheRunsOfAnInactiveScheduleOrOfAnyWhenForced) {
  const GUID probe = NewProbe("probe");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  const GUID id = ScheduleRuns(schedule, ProbeTarget(probe), {Run(kEvent, 4)});
  Face<IPelScheduler> scheduler = QueryFace<IPelScheduler>(schedule);
  EXPECT_EQ(scheduler->RunNow(MakeGuid("{12345678-0000-0000-0000-000000000000}"), 0),
            PEL_E_NOSUCHSCHEDULE);
  EXPECT_TRUE(log_.calls.empty());

  EXPECT_EQ(scheduler->RunNow(id, 0), S_OK);
  EXPECT_EQ(log_.calls, (std::vector<std::string>{"probe Startup", "probe told 4"}));
  EXPECT_EQ(scheduler->RunNow(id, 0), S_OK);  // active: nothing
  EXPECT_EQ(log_.calls.size(), 2u);
  EXPECT_EQ(scheduler->RunNow(id, 1), S_OK);
  EXPECT_EQ(log_.calls.back(), "probe told 4");
  EXPECT_EQ(log_.calls.size(), 3u);
}

// The class object of the set that RunNow hands with its event, refusing every creation.
class RefusingFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown || iid == IID_OF(IClassFactory) ? this : nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID, void** out) override {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Regression: RunNow went on with the set it could not create.
TEST_F(SchedulerTest, RunNowWithoutItsSetAnswersAFailureAndFiresNothing) {
  const GUID probe = NewProbe("probe");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  const GUID id = ScheduleRuns(schedule, ProbeTarget(probe), {Run(kEvent)});
  RefusingFactory refusing;
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_IdBag, &refusing, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                  &cookie),
            S_OK);
  ExpectReport("PelServices::CoCreateA: failed to CoCreate CLSID");
  EXPECT_EQ(QueryFace<IPelScheduler>(schedule)->RunNow(id, 1), E_FAIL);
  CoRevokeClassObject(cookie);
  EXPECT_TRUE(log_.calls.empty());
}

// Regression: a Schedule made by a handler while the scheduler dispatched an event dispatched the
// outer event again and lost events queued meanwhile. Every event is dispatched once, in order.
TEST_F(SchedulerTest, ASchedulingHandlerNeitherRepeatsNorLosesEvents) {
  const GUID first = NewProbe("first");
  const GUID second = NewProbe("second");
  const GUID third = NewProbe("third");
  Face<IHandlerSchedule> schedule = SchedulerAs<IHandlerSchedule>();
  Face<ICuratorEvents> events = QueryFace<ICuratorEvents>(schedule);
  ScheduleRuns(schedule, ProbeTarget(first), {Run(kEvent, 1)});
  ScheduleRuns(schedule, ProbeTarget(third), {Run(EventID_CuratorStart, 3)});
  // Started, "first" schedules "second" (whose run starts on the update that Schedule raises)
  // and raises the server's start.
  log_.onStartup = [&](const std::string& probe) {
    if (probe != "first") return;
    ScheduleRuns(schedule, ProbeTarget(second), {Run(EventID_ScheduleUpdate, 2)});
    events->OnCuratorStart();
  };
  ASSERT_EQ(events->OnEvent(kEvent, nullptr), S_OK);
  EXPECT_EQ(log_.calls,
            (std::vector<std::string>{"first Startup", "first told 1", "second Startup",
                                      "second told 2", "third Startup", "third told 3"}));
}

// A run enumerator of the test's own: nothing in the system serves one, but its records cross
// apartments and processes through the generated proxies, the callee's record handed over.
class OneRun final : public ComObject<IRunEnumer> {
 public:
  explicit OneRun(const CriteriaRecord& run) : run_(run) {}
  HRESULT GetNext(CriteriaRecord** out) override {
    *out = nullptr;
    if (given_++ == 0) {
      *out = static_cast<CriteriaRecord*>(CoTaskMemAlloc(sizeof run_));
      **out = run_;
    }
    return S_OK;
  }
  HRESULT GetNextList(LONG, LONG*, CriteriaList*) override { return E_NOTIMPL; }
  HRESULT GetNextArray(LONG, LONG*, LONG, LONG*, CriteriaRecord*) override { return E_NOTIMPL; }
  HRESULT HasMore() override { return given_ == 0 ? S_OK : S_FALSE; }
  HRESULT HasObject(GUID) override { return S_FALSE; }
  HRESULT PeekAhead(GUID*) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_OK; }

 private:
  CriteriaRecord run_;
  int given_ = 0;
};

TEST_F(SchedulerTest, ACalleesRecordCrossesApartmentsOrComesBackNull) {
  const CriteriaRecord run = Run(kEvent, 6, 2);
  Face<IRunEnumer> runs;
  (new OneRun(run))->QueryInterface(IID_OF(IRunEnumer), reinterpret_cast<void**>(&runs.p));
  IStream* stream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_OF(IRunEnumer), runs, &stream), S_OK);
  std::vector<CriteriaRecord> got;
  int nulls = 0;
  tamsel::testing::RunInMta([&] {
    IRunEnumer* proxy = nullptr;
    ASSERT_EQ(CoGetInterfaceAndReleaseStream(stream, IID_OF(IRunEnumer),
                                             reinterpret_cast<void**>(&proxy)),
              S_OK);
    for (int i = 0; i < 2; ++i) {
      CriteriaRecord* next = reinterpret_cast<CriteriaRecord*>(1);
      EXPECT_EQ(proxy->GetNext(&next), S_OK);
      if (next)
        got.push_back(*next);
      else
        ++nulls;
      CoTaskMemFree(next);
    }
    proxy->Release();
  });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(std::memcmp(&got[0], &run, sizeof run), 0);
  EXPECT_EQ(nulls, 1);
}

}  // namespace
}  // namespace schedulertest
