// The quit held back while worker threads run, and the ArkBrowser class object, without a server.
#include <gtest/gtest.h>

#include <atomic>

#include "Common/tests/report_fixture.h"
#include "browser/Tamsel/ArkBrowser.h"
#include "browser/Tamsel/QuitHoldBack.h"
#include "browser/Tamsel/TundraApp.h"
#include "platform/base/threads.h"
#include "platform/com/messages.h"
#include "platform/com/module/com_object.h"

namespace browsertest {
namespace {

// A thread manager whose threads run until `endsAt` (milliseconds of GetTickCount; 0: never).
class FakeRoster final : public ComObject<IWorkerRoster> {
 public:
  // Every call is counted, so a test can tell how often the quit code polled. With `endsAt` 0 the
  // answer stays at `threads` until a test changes it; otherwise it drops to 0 once the tick count
  // reaches `endsAt`.
  HRESULT GetTotalThreads(LONG* count) override {
    ++counts;
    *count = (endsAt == 0 || GetTickCount() < endsAt) ? threads : 0;
    return S_OK;
  }
  // Only records the request: the reported count does not fall, so a hold ends through `threads`,
  // `endsAt` or the time limit.
  HRESULT StopThreads() override {
    ++stops;
    return S_OK;
  }
  HRESULT TerminateThreads() override { return S_OK; }
  HRESULT Activate() override { return S_OK; }

  LONG threads = 2;
  DWORD endsAt = 0;
  std::atomic<int> counts{0};
  std::atomic<int> stops{0};
};

TEST(QuitHoldBack, HeldWhileThreadsRunThenLetThroughAndTheManagerLetGo) {
  auto* roster = new FakeRoster;
  // The test's own reference keeps the roster readable after the holder drops its one, and makes
  // the final Release() return 0 only if the holder's references are balanced.
  roster->AddRef();
  {
    QuitHoldBack holdBack;
    holdBack.Attach(roster);
    // The time is passed in as plain milliseconds, so no test of HoldQuit has to sleep.
    EXPECT_TRUE(holdBack.HoldQuit(1000));
    EXPECT_EQ(roster->stops, 1);
    EXPECT_TRUE(holdBack.HoldQuit(1050));
    roster->threads = 0;
    EXPECT_FALSE(holdBack.HoldQuit(1100));
    EXPECT_FALSE(holdBack.HasRoster());
    // Once let go, a quit goes through unchecked.
    EXPECT_FALSE(holdBack.HoldQuit(1150));
  }
  EXPECT_EQ(roster->Release(), 0u);
}

TEST(QuitHoldBack, TheQuitIsHeldAtMostUntilTheLimit) {
  auto* roster = new FakeRoster;
  roster->AddRef();
  QuitHoldBack holdBack;
  holdBack.Attach(roster);
  EXPECT_TRUE(holdBack.HoldQuit(5000));
  // The limit runs from the first held call, at 5000, and is exclusive: one millisecond short of
  // it still holds, while the exact limit lets go although two threads are still reported.
  EXPECT_TRUE(holdBack.HoldQuit(5000 + QuitHoldBack::kLimitMs - 1));
  EXPECT_FALSE(holdBack.HoldQuit(5000 + QuitHoldBack::kLimitMs));
  EXPECT_FALSE(holdBack.HasRoster());
  // The holder is still alive here, so 0 shows that reaching the limit released the roster, not
  // the destructor.
  EXPECT_EQ(roster->Release(), 0u);
}

class QuitLoop : public commontest::ReportTest {
 protected:
  // COM is set up after the base fixture and taken down before it. S_FALSE, COM's answer when the
  // thread is already initialised, would fail the assertion.
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    ReportTest::TearDown();
  }
};

TEST_F(QuitLoop, AHeldQuitWaitsWithoutSpinningAndKeepsItsExitCode) {
  auto* roster = new FakeRoster;
  roster->AddRef();
  roster->endsAt = GetTickCount() + 400;
  int code = -1;
  DWORD took = 0;
  {
    TundraApp app;
    app.HoldBack().Attach(roster);
    // Posted before Run(), so the loop meets the quit while the roster still reports two threads;
    // the 7 must survive the wait.
    PostQuitMessage(7);
    const DWORD start = GetTickCount();
    code = app.Run();
    took = GetTickCount() - start;
    EXPECT_FALSE(app.HoldBack().HasRoster());
  }
  EXPECT_EQ(code, 7);
  // `endsAt` was fixed before the app was built and `start` taken, so the measured wait can fall a
  // little short of 400 ms.
  EXPECT_GE(took, 350u);
  // About one look each poll interval (and at idle), never thousands of passes.
  EXPECT_LT(roster->counts.load(), 100) << roster->counts.load();
  EXPECT_GE(roster->stops.load(), 1);
  EXPECT_EQ(roster->Release(), 0u);
}

TEST_F(QuitLoop, ArkBrowserWithoutAWindowAnswersFailAndSaysWhich) {
  Configure(0, kReportFailure);
  auto* factory = new BrowserFactory;
  factory->AddRef();
  IArkBrowser* browser = nullptr;
  ASSERT_EQ(
      factory->CreateInstance(nullptr, IID_OF(IArkBrowser), reinterpret_cast<void**>(&browser)),
      S_OK);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(ArkBrowser::LiveObjects(), 1);
  const GUID id = MakeGuid("{9C60F455-E310-4F66-9325-D1CBF92A6AAC}");
  EXPECT_EQ(browser->DisplayCategory(id, TRUE), E_FAIL);
  bool logged = false;
  for (const std::string& line : LogLines())
    logged = logged || line.find(
                           "Displaying {9C60F455-E310-4F66-9325-D1CBF92A6AAC} failed "
                           "because theFrame") != std::string::npos;
  EXPECT_TRUE(logged);
  browser->Release();
  EXPECT_EQ(ArkBrowser::LiveObjects(), 0);

  // Aggregated, only IUnknown may be asked for.
  auto* outer = new FakeRoster;
  outer->AddRef();
  // A non-null start value makes the later null check prove that the failed call cleared the
  // pointer.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(outer, IID_OF(IArkBrowser), &none), E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ArkBrowser::LiveObjects(), 0);
  outer->Release();
  EXPECT_EQ(factory->Release(), 0u);
}

}  // namespace
}  // namespace browsertest
