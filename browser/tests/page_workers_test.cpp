// The page server's page builders are counted by the program's thread manager: the browser's quit
// waits for them as for its own workers.
#include <gtest/gtest.h>

#include <atomic>

#include "Common/COM/Face.h"
#include "pageserver/SchemePages/PageWorkers.h"
#include "platform/com/com.h"
#include "services/interfaces/ThreadManager.h"
#include "testsupport/curator_server.h"
#include "testsupport/tamsel_home.h"
#include "testsupport/ui_test.h"

namespace browsertest {
namespace {

// Registers the curator server and enters COM before the test, then keeps one page worker alive on
// a flag and compares the roster's thread total while it runs and after it ends.
class PageWorkersInRoster : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(PageWorkersInRoster, PageServerWorkersAreCountedWithTheProgramsWorkers) {
  Face<IWorkerRoster> roster;
  ASSERT_EQ(CoCreateInstance(CLSID_WorkerRoster, nullptr, CLSCTX_INPROC_SERVER,
                             IID_OF(IWorkerRoster), reinterpret_cast<void**>(&roster.p)),
            S_OK);
  ASSERT_EQ(roster->Activate(), S_OK);
  std::atomic<bool> release{false};
  // The worker polls the flag in 5 ms sleeps, so it is still running when the total is read; a
  // worker that returned at once could be gone by then.
  ASSERT_TRUE(StartPageWorker([&] {
    while (!release) Sleep(5);
  }));
  LONG threads = 0;
  ASSERT_EQ(roster->GetTotalThreads(&threads), S_OK);
  EXPECT_EQ(threads, 1);
  release = true;
  // Polled, since the worker sees the flag only after its current sleep; the total goes from 1 to
  // 0 some time later.
  EXPECT_TRUE(tamsel::testing::RunUntil([&] {
    roster->GetTotalThreads(&threads);
    return threads == 0;
  }));
  // Asked last, so that the page server's own account is compared with a roster already back at 0.
  EXPECT_TRUE(PageWorkersGone());
}

}  // namespace
}  // namespace browsertest
