// The server application base in this process: the shutdown timer against the lock count, the
// once-only stop, the end of the login session, and a forced shutdown while clients in another
// apartment still hold sessions, an enumerator and a category.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Common/COM/COMServerApp.h"
#include "Common/tests/report_fixture.h"
#include "curator/Curator.h"
#include "curator/SessionSet.h"
#include "curator/SessionSetFactory.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/server/ServerHost.h"
#include "platform/com/remoting.h"
#include "testsupport/apartments.h"
#include "testsupport/curator_server.h"

namespace {

constexpr char kEndSessionTrace[] =
    "The user's login session is ending before this server;  forcing shutdown.";

// The base with the program's part recorded; its server object runs in this process.
class TestServerApp final : public COMServerApp {
 public:
  TestServerApp() : COMServerApp("TestServer") {
    curator::SessionSetFactory::Instance().Attach(&curator);
  }
  ~TestServerApp() override { curator::SessionSetFactory::Instance().Attach(nullptr); }

  void RegisterFactories() override {
    steps.push_back("register");
    if (startCurator) curator.Start();
  }
  void RevokeFactories() override {
    steps.push_back("revoke");
    curator.Stop();
  }
  void KillShutdownTimer() override {
    steps.push_back("kill");
    COMServerApp::KillShutdownTimer();
  }
  void ArmShutdownTimer() override {
    steps.push_back("arm");
    COMServerApp::ArmShutdownTimer();
  }
  // Hands the window a message the way the loop would.
  void Deliver(UINT message, WPARAM wParam) { SendMessage(TimerWindow(), message, wParam, 0); }
  // The exit code of the quit waiting in the queue, taken out; -1 when none waits.
  static int TakeQuit() {
    MSG msg{};
    if (!PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || msg.message != WM_QUIT)
      return -1;
    return static_cast<int>(msg.wParam);
  }
  int Count(const std::string& step) const {
    return static_cast<int>(std::count(steps.begin(), steps.end(), step));
  }

  bool startCurator = false;
  std::vector<std::string> steps;
  ServerHost host{*this};
  curator::Curator curator{&host};
};

class ServerAppTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, kReportTrace | kReportLifetime | kReportFailure);
  }
  void TearDown() override {
    app_.ExitInstance();
    ReportTest::TearDown();
  }
  int Logged(const std::string& part) const {
    int n = 0;
    for (const std::string& line : LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  TestServerApp app_;
};

TEST_F(ServerAppTest, ALateShutdownTimerNeverStopsAServerThatJustGainedAClient) {
  ASSERT_TRUE(app_.InitInstance());
  EXPECT_EQ(app_.steps, (std::vector<std::string>{"register"}));
  app_.Lock();
  EXPECT_EQ(app_.Count("kill"), 1);
  // A timer that came due before the lock arrived.
  app_.Deliver(WM_TIMER, COMServerApp::kShutdownTimerId);
  EXPECT_FALSE(app_.ServerStopped());
  EXPECT_EQ(app_.Count("revoke"), 0);
  EXPECT_EQ(TestServerApp::TakeQuit(), -1);

  // Two holders: only the last unlock arms the timer, and then the timer stops the server.
  app_.Lock();
  app_.Unlock();
  EXPECT_EQ(app_.Count("arm"), 0);
  app_.Unlock();
  EXPECT_EQ(app_.Count("arm"), 1);
  app_.Unlock();  // one too many: nothing
  EXPECT_EQ(app_.LockCount(), 0);
  app_.Deliver(WM_TIMER, COMServerApp::kShutdownTimerId);
  EXPECT_TRUE(app_.ServerStopped());
  EXPECT_EQ(app_.Count("revoke"), 1);
  EXPECT_EQ(TestServerApp::TakeQuit(), COMServerApp::kQuitCode);
}

TEST_F(ServerAppTest, StopServerRunsOnce) {
  ASSERT_TRUE(app_.InitInstance());
  app_.StopServer();
  // The forced shutdown, then the timer and the end of the session.
  app_.StopServer();
  app_.Deliver(WM_TIMER, COMServerApp::kShutdownTimerId);
  app_.Deliver(WM_ENDSESSION, TRUE);
  EXPECT_EQ(app_.Count("revoke"), 1);
  EXPECT_EQ(TestServerApp::TakeQuit(), COMServerApp::kQuitCode);
  EXPECT_EQ(TestServerApp::TakeQuit(), -1);
  // Nothing holds the server after its stop: the last unlock arms no timer.
  app_.Lock();
  app_.Unlock();
  EXPECT_EQ(app_.Count("arm"), 0);
}

TEST_F(ServerAppTest, TheEndOfTheLoginSessionStopsTheServerOnlyWhenItEnds) {
  ASSERT_TRUE(app_.InitInstance());
  app_.Lock();  // a client holds the server: the session's end stops it all the same
  app_.Deliver(WM_ENDSESSION, FALSE);
  EXPECT_EQ(Logged(kEndSessionTrace), 1);
  EXPECT_FALSE(app_.ServerStopped());
  app_.Deliver(WM_ENDSESSION, TRUE);
  EXPECT_EQ(Logged(kEndSessionTrace), 2);
  EXPECT_TRUE(app_.ServerStopped());
  EXPECT_EQ(TestServerApp::TakeQuit(), COMServerApp::kQuitCode);
}

// The message filter the server replaces answers for it; without one the neutral answers hold.
class RecordingFilter final : public IMessageFilter {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_OF(IMessageFilter)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IMessageFilter*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  DWORD HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override { return 2; }
  DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return 100; }
  DWORD MessagePending(HTASK, DWORD, DWORD) override { return 2; }
  LONG refs = 1;
};

TEST_F(ServerAppTest, TheMessageFilterForwardsToTheOneItReplaced) {
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  RecordingFilter previous;
  ASSERT_EQ(CoRegisterMessageFilter(&previous, nullptr), S_OK);
  ASSERT_TRUE(app_.InitInstance());
  IMessageFilter* filter = app_.MessageFilter();
  EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, 1, 0, nullptr), 2u);
  EXPECT_EQ(filter->RetryRejectedCall(1, 0, SERVERCALL_REJECTED), 100u);
  EXPECT_EQ(filter->MessagePending(1, 0, PENDINGTYPE_TOPLEVEL), 2u);
  EXPECT_EQ(Logged("COMServerApp::XMessageFilter::HandleInComingCall: prevFilter returned 2."), 1);
  EXPECT_EQ(Logged("COMServerApp::XMessageFilter::RetryRejectedCall: calledTask==0x00000001."), 1);
  // The stop puts the previous filter back and gives back the server's references on it.
  app_.StopServer();
  IMessageFilter* current = nullptr;
  ASSERT_EQ(CoRegisterMessageFilter(nullptr, &current), S_OK);
  EXPECT_EQ(current, &previous);
  if (current) current->Release();
  EXPECT_EQ(previous.refs, 1);
  CoUninitialize();
}

TEST_F(ServerAppTest, WithoutAPreviousFilterTheNeutralAnswersHold) {
  ASSERT_TRUE(app_.InitInstance());
  IMessageFilter* filter = app_.MessageFilter();
  EXPECT_EQ(filter->HandleInComingCall(CALLTYPE_TOPLEVEL, 1, 0, nullptr), SERVERCALL_ISHANDLED);
  EXPECT_EQ(filter->RetryRejectedCall(1, 0, SERVERCALL_REJECTED), static_cast<DWORD>(-1));
  EXPECT_EQ(filter->MessagePending(1, 0, PENDINGTYPE_TOPLEVEL), PENDINGMSG_WAITNOPROCESS);
}

// A forced shutdown while a client in another apartment holds the session set, a session, an
// enumerator of the sessions and the root category: the clients' calls fail as disconnected,
// and the session the enumerator still holds keeps the set until the enumerator goes.
TEST_F(ServerAppTest, ForceShutdownWhileClientsStillCall) {
  // Freed memory is overwritten, so that an object used after its end misbehaves at once.
  mallopt(M_PERTURB, 0x55);
  std::string failure;
  ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/database"));
  app_.startCurator = true;
  ASSERT_TRUE(app_.InitInstance());
  ASSERT_TRUE(app_.curator.Started());

  ISessionSet* set = nullptr;
  ASSERT_EQ(curator::SessionSetFactory::Instance().CreateInstance(nullptr, IID_OF(ISessionSet),
                                                                  reinterpret_cast<void**>(&set)),
            S_OK);
  ICategory* root = nullptr;
  ASSERT_EQ(app_.curator.GetRootCategory(&root), S_OK);
  IStream* setStream = nullptr;
  IStream* rootStream = nullptr;
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_OF(ISessionSet), set, &setStream), S_OK);
  ASSERT_EQ(CoMarshalInterThreadInterfaceInStream(IID_OF(ICategory), root, &rootStream), S_OK);
  set->Release();
  root->Release();

  std::atomic<int> phase{0};
  HRESULT afterShutdown[3] = {S_OK, S_OK, S_OK};
  std::thread client([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ISessionSet* remoteSet = nullptr;
    ICategory* remoteRoot = nullptr;
    ISession* session = nullptr;
    ISessionEnum* sessions = nullptr;
    CoGetInterfaceAndReleaseStream(setStream, IID_OF(ISessionSet),
                                   reinterpret_cast<void**>(&remoteSet));
    CoGetInterfaceAndReleaseStream(rootStream, IID_OF(ICategory),
                                   reinterpret_cast<void**>(&remoteRoot));
    if (remoteSet && SUCCEEDED(remoteSet->OpenSession(7, &session)))
      remoteSet->ListSessions(&sessions);
    phase = 1;
    while (phase != 2) Sleep(1);
    char* name = nullptr;
    afterShutdown[0] = session ? session->GetName(&name) : E_POINTER;
    ISessionEnum* again = nullptr;
    afterShutdown[1] = remoteSet ? remoteSet->ListSessions(&again) : E_POINTER;
    afterShutdown[2] = remoteRoot ? remoteRoot->GetName(&name) : E_POINTER;
    phase = 3;
    while (phase != 4) Sleep(1);
    if (sessions) sessions->Release();
    for (IUnknown* held : {static_cast<IUnknown*>(session), static_cast<IUnknown*>(remoteSet),
                           static_cast<IUnknown*>(remoteRoot)})
      if (held) held->Release();
    CoUninitialize();
    phase = 5;
  });
  tamsel::testing::PumpUntil([&] { return phase == 1; });
  ASSERT_NE(curator::SessionSet::Current(), nullptr);
  EXPECT_EQ(curator::SessionSet::Current()->SessionCount(), 1);

  ICuratorAdmin* admin = nullptr;
  ASSERT_EQ(app_.curator.QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin)),
            S_OK);
  EXPECT_EQ(admin->ForceShutdown(), S_OK);
  admin->Release();
  EXPECT_TRUE(app_.ServerStopped());
  EXPECT_EQ(TestServerApp::TakeQuit(), COMServerApp::kQuitCode);
  EXPECT_FALSE(app_.curator.Started());
  EXPECT_EQ(app_.curator.LiveCount(), 0u);
  // The enumerator still holds the session, and the session its set.
  EXPECT_NE(curator::SessionSet::Current(), nullptr);

  phase = 2;
  tamsel::testing::PumpUntil([&] { return phase == 3; });
  for (HRESULT hr : afterShutdown) EXPECT_EQ(hr, RPC_E_DISCONNECTED);
  phase = 4;
  tamsel::testing::PumpUntil([&] { return phase == 5; });
  client.join();
  // The releases reach this apartment as messages.
  const DWORD start = GetTickCount();
  tamsel::testing::PumpUntil(
      [&] { return curator::SessionSet::Current() == nullptr || GetTickCount() - start > 5000; });
  EXPECT_EQ(curator::SessionSet::Current(), nullptr);
  EXPECT_EQ(app_.LockCount(), 0);
}

}  // namespace
