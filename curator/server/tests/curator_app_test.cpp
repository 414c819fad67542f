// The Curator program's application in this process: a quit waits while the thread manager
// reports worker threads, telling them to stop on every turn of the loop, and the loop then ends
// with that quit's code.
#include <gtest/gtest.h>

#include "Common/tests/report_fixture.h"
#include "curator/server/CuratorApp.h"
#include "platform/com/remoting.h"

namespace {

// A thread manager that reports worker threads for a number of counts, then none; served as the
// WorkerRoster class of this process. Never freed.
class FakeRoster final : public IWorkerRoster, public IClassFactory {
 public:
  int countsWithThreads = 3;
  int stops = 0;
  int counts = 0;
  bool activated = false;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_OF(IWorkerRoster))
      *out = static_cast<IWorkerRoster*>(this);
    else if (iid == IID_OF(IClassFactory))
      *out = static_cast<IClassFactory*>(this);
    else
      *out = nullptr;
    return *out ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetTotalThreads(LONG* count) override {
    ++counts;
    *count = countsWithThreads-- > 0 ? 2 : 0;
    return S_OK;
  }
  HRESULT StopThreads() override {
    ++stops;
    return S_OK;
  }
  HRESULT TerminateThreads() override { return S_OK; }
  HRESULT Activate() override {
    activated = true;
    return S_OK;
  }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override {
    return QueryInterface(iid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class CuratorAppTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoRegisterClassObject(CLSID_WorkerRoster, static_cast<IClassFactory*>(&roster_),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    CoUninitialize();
    ReportTest::TearDown();
  }

  FakeRoster roster_;
  DWORD cookie_ = 0;
};

TEST_F(CuratorAppTest, AQuitWaitsForWorkerThreadsAndKeepsItsCode) {
  CuratorApp app({"/Embedding"});
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(roster_.activated);
  app.StopServer();  // revokes the class objects and posts the quit
  EXPECT_EQ(app.Run(), COMServerApp::kQuitCode);
  // Three turns found threads and told them to stop; the fourth count let the quit through.
  EXPECT_EQ(roster_.stops, 3);
  EXPECT_EQ(roster_.counts, 4);
}

}  // namespace
