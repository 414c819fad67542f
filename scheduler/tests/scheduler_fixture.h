// The fixture of the scheduler's tests: a server object in this process over the real store
// libraries, the Timekeeper library registered and populated from its own entry points (so the
// category "Scheduler" carries the scheduler as in a real database), and probe handlers: a
// handler class of the test's own, installed on probe categories, that records what the scheduler
// asks of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Common/COM/CallerThreadHolder.h"
#include "Common/COM/Face.h"
#include "curator/tests/curator_fixture.h"
#include "platform/base/threads.h"
#include "platform/com/module/com_object.h"
#include "scheduler/Timekeeper/Scheduler.h"
#include "scheduler/interfaces/Scheduler.h"
#include "testsupport/apartments.h"
#include "testsupport/test_class_object.h"

// The interface a probe answers; schedules name it as their handler's.
struct IProbe : IUnknown {
  virtual HRESULT Ping() = 0;
};
TAMSEL_INTERFACE(IProbe, "{5C0E9B1A-2D3F-4A6B-8C7D-9E0F1A2B3C4D}")

namespace schedulertest {

inline constexpr CLSID CLSID_Probe = MakeGuid("{5C0E9B1B-2D3F-4A6B-8C7D-9E0F1A2B3C4D}");

// What the probes were asked, one line per call: "<probe category name> Startup|Shutdown|told N".
struct ProbeLog {
  std::vector<std::string> calls;
  // Run by a probe's Startup (after it is recorded).
  std::function<void(const std::string& probe)> onStartup;
};

class Probe final : public Aggregatable<IProbe, ITaskControl, IScheduleEvent> {
 public:
  Probe(IUnknown* outer, ProbeLog& log) : Aggregatable(outer), log_(log) {}
  HRESULT Ping() override { return S_OK; }
  HRESULT Startup() override {
    Record("Startup");
    if (log_.onStartup) log_.onStartup(Name());
    return S_OK;
  }
  HRESULT Shutdown() override { return Record("Shutdown"); }
  HRESULT Pause() override { return E_FAIL; }
  HRESULT CanShutdown() override { return S_OK; }
  HRESULT OnSchedule(LONG argument) override { return Record("told " + std::to_string(argument)); }

 private:
  std::string Name() {
    Face<ICategory> category;
    if (FAILED(QueryInterface(IID_OF(ICategory), reinterpret_cast<void**>(&category.p))))
      return "?";
    char* text = nullptr;
    category->GetName(&text);
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }
  HRESULT Record(const std::string& what) {
    log_.calls.push_back(Name() + " " + what);
    return S_OK;
  }
  ProbeLog& log_;
};

class SchedulerTest : public curatortest::CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    library_ = tamsel::testing::Canonical(TIMEKEEPER_PATH);
    ASSERT_EQ(tamsel::testing::CallEntryPoint(library_, "DllRegisterServer"), S_OK);
    // The first population looks "Scheduler" up before it makes it; a new database has no stored
    // schedules.
    ExpectReport("A COM interface method returned 0x80070057");
    ExpectReport("A COM interface method returned 0x80030002");
    ExpectReport("Failed \"iPropSet\".");
    ASSERT_EQ(tamsel::testing::CallEntryPoint(library_, "PellinRegister"), S_OK);
    ASSERT_EQ(CoRegisterClassObject(CLSID_Probe, &probeFactory_, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &probeCookie_),
              S_OK);
    MarkHandlerClass(CLSID_Probe);
  }
  void TearDown() override {
    scheduler_.Release();
    // The handlers still active are let go while their categories are there.
    if (curator_) StopScheduler();
    EndServer();
    CoRevokeClassObject(probeCookie_);
    CuratorTest::TearDown();
  }

  // A new category under the root named `name` with the probe installed; its id.
  GUID NewProbe(const char* name) {
    Face<ICategory> probe = NewSubcat(Root(), name);
    EXPECT_EQ(probe->AddHandler(CLSID_Probe), S_OK);
    return IdOf(probe);
  }
  static TargetSpec ProbeTarget(const GUID& probe) { return {probe, IID_OF(IProbe)}; }
  static CriteriaRecord Run(const GUID& start, LONG argument = 0, LONG remaining = -1,
                            const GUID& stop = GUID_NULL) {
    return {0, start, 0, 0, stop, remaining, argument};
  }

  // The scheduler of the category "Scheduler", as the server reaches it.
  template <class I>
  Face<I> SchedulerAs() {
    return QueryFace<I>(Get(ArkID_Scheduler));
  }
  // A scheduler of this process's own (not aggregated), for what only its C++ face tells.
  Scheduler* OwnScheduler() {
    scheduler_.Release();
    auto* made = new Scheduler(nullptr);
    scheduler_.p = made->NonDelegatingUnknown();
    scheduler_.p->AddRef();
    return made;
  }

  // Schedules the runs; the schedule's id (GUID_NULL on failure).
  static GUID ScheduleRuns(IHandlerSchedule* scheduler, const TargetSpec& target,
                           std::vector<CriteriaRecord> runs, GUID id = GUID_NULL) {
    const CriteriaList list{static_cast<LONG>(runs.size()), static_cast<LONG>(runs.size()),
                            runs.empty() ? nullptr : runs.data()};
    return SUCCEEDED(scheduler->Schedule(target, list, &id)) ? id : GUID_NULL;
  }

  static bool Await(const std::function<bool()>& done) { return tamsel::testing::ServeUntil(done); }

  // Starts the scheduler of "Scheduler" and keeps the caller thread that delivers its events.
  void StartScheduler() {
    Face<ITaskControl> control = SchedulerAs<ITaskControl>();
    ASSERT_NE(control.p, nullptr);
    ASSERT_EQ(control->Startup(), S_OK);
    Face<IUnknown> sink = QueryFace<IUnknown>(control);
    sinkThread_ = CallerThreadHolder::Instance().Find(sink);
  }
  // Shuts it down and waits until that caller thread has ended and the references it gave up
  // (queued for this thread) are back.
  void StopScheduler() {
    if (Face<ITaskControl> control = SchedulerAs<ITaskControl>(); control.p) {
      EXPECT_EQ(control->Shutdown(), S_OK);
    }
    if (sinkThread_) {
      EXPECT_TRUE(Await([&] { return sinkThread_->ExitCode() != STILL_ACTIVE; }));
    }
    Serve(0);
    sinkThread_ = Ptr<CallerThread>();
  }

  // Serves this thread's messages for a while (to let a wrong second delivery show).
  static void Serve(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
      MSG msg;
      while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
      if (ms) Sleep(1);
    } while (GetTickCount() - start < ms);
  }

  std::string library_;
  ProbeLog log_;
  tamsel::testing::TestClassObject<Probe> probeFactory_{
      [this](IUnknown* outer) { return new Probe(outer, log_); }};
  DWORD probeCookie_ = 0;
  Face<IUnknown> scheduler_;
  Ptr<CallerThread> sinkThread_;
};

}  // namespace schedulertest
