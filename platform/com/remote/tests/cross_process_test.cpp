// The test server program and client processes: activation, sharing one server, every argument
// kind, callbacks into a waiting client, references of a killed client, a peer of another user,
// the server's exit, references passed on to a third process, peers that stop answering.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/com/messages.h"
#include "platform/com/remote/tests/argument_checks.h"
#include "platform/registry/registry.h"
#include "testsupport/tamsel_home.h"

namespace {

constexpr DWORD kPatienceMs = 20000;  // generous bounds for events that come within milliseconds

void RegisterTestServer() {
  const std::string key =
      "Software\\Classes\\CLSID\\" + GuidToString(CLSID_RemoteTestServer) + "\\LocalServer32";
  HKEY h = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &h, nullptr));
  const std::string path = TEST_SERVER_PATH;
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>(path.size() + 1)));
  RegCloseKey(h);
}

ITestCalls* Activate() {
  ITestCalls* calls = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls));
  EXPECT_EQ(S_OK, hr);
  return calls;
}

struct Counts {
  LONG external = -1, live = -1, pid = -1;
};
Counts CountsOf(ITestCalls* calls) {
  Counts c;
  EXPECT_EQ(S_OK, calls->Counts(&c.external, &c.live, &c.pid));
  return c;
}

void PumpOnce() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Polls (serving this thread's messages) until done() or the patience runs out.
bool Eventually(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > kPatienceMs) return false;
    PumpOnce();
    Sleep(2);
  }
  return true;
}

// The process's state letter (R, S, T, Z ...); 0 when there is no such process.
char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return 0;
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}
bool ProcessGone(pid_t pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z';
}
void Stop(pid_t pid) {
  kill(pid, SIGSTOP);
  EXPECT_TRUE(Eventually([pid] { return ProcessState(pid) == 'T'; }));
}

// A client process: forked before this process uses the runtime, so it starts clean.
struct Child {
  pid_t pid = -1;
  int toChild = -1, fromChild = -1;

  explicit Child(const std::function<int(int in, int out)>& body) {
    int down[2], up[2];
    EXPECT_EQ(0, pipe(down));
    EXPECT_EQ(0, pipe(up));
    pid = fork();
    if (pid == 0) {
      close(down[1]);
      close(up[0]);
      _exit(body(down[0], up[1]));
    }
    close(down[0]);
    close(up[1]);
    toChild = down[1];
    fromChild = up[0];
  }
  void Tell(char c = 'g') const { ASSERT_EQ(1, write(toChild, &c, 1)); }
  // pump: serve this thread's messages while waiting (the client may call into it).
  LONG Read(bool pump = false) const {
    pollfd p{fromChild, POLLIN, 0};
    while (pump && poll(&p, 1, 2) == 0) PumpOnce();
    LONG v = 0;
    if (read(fromChild, &v, sizeof v) != static_cast<ssize_t>(sizeof v))
      ADD_FAILURE() << "the client ended early with " << Wait();
    return v;
  }
  int Wait(bool pump = false) const {
    int status = 0;
    while (waitpid(pid, &status, pump ? WNOHANG : 0) == 0) {
      PumpOnce();
      Sleep(2);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
};

void Await(int in) {
  char c;
  if (read(in, &c, 1) != 1) _exit(90);
}
void Report(int out, LONG v) {
  if (write(out, &v, sizeof v) != sizeof v) _exit(91);
}

class CrossProcessTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override { RegisterTestServer(); }
  void StartRuntime() { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
  void TearDown() override {
    if (CurrentThreadHasApartment()) CoUninitialize();
  }
  static bool CurrentThreadHasApartment() {
    // CoInitialize answers S_FALSE when the thread is in an apartment already.
    HRESULT hr = CoInitialize(nullptr);
    CoUninitialize();
    return hr == S_FALSE;
  }
};

TEST_F(CrossProcessTest, EveryArgumentKindAndCallbacksIntoTheWaitingClient) {
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  CheckEveryArgumentKind(calls);

  // The server queries the sink and calls it back while this STA waits for the server.
  TestSink* sink = new TestSink(4);
  LONG answer = 0;
  EXPECT_EQ(S_OK, calls->Callback(sink, 3, &answer));
  EXPECT_EQ(34, answer);
  EXPECT_EQ(GetCurrentThreadId(), sink->lastThread.load());
  // A sink without the interface: the server's QueryInterface fails and says so.
  ITestCalls* notASink = NewTestCalls();
  EXPECT_EQ(E_NOINTERFACE, calls->Callback(notASink, 3, &answer));
  notASink->Release();
  sink->Release();
  calls->Release();
}

TEST_F(CrossProcessTest, ClientsActivatingAtOnceShareOneServer) {
  auto client = [](int in, int out) {
    Await(in);
    if (FAILED(CoInitialize(nullptr))) return 1;
    ITestCalls* calls = nullptr;
    if (FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
      return 2;
    LONG external, live, pid;
    if (FAILED(calls->Counts(&external, &live, &pid))) return 3;
    Report(out, pid);
    Await(in);  // hold the object until both have reported
    calls->Release();
    CoUninitialize();
    return 0;
  };
  Child a(client), b(client);
  a.Tell();
  b.Tell();
  const LONG pidA = a.Read(), pidB = b.Read();
  EXPECT_GT(pidA, 0);
  EXPECT_EQ(pidA, pidB);
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  EXPECT_EQ(pidA, CountsOf(calls).pid);
  EXPECT_EQ(3, CountsOf(calls).live);
  a.Tell();
  b.Tell();
  EXPECT_EQ(0, a.Wait());
  EXPECT_EQ(0, b.Wait());
  calls->Release();
}

TEST_F(CrossProcessTest, KilledClientReleasesEverythingItHeld) {
  Child doomed([](int in, int out) {
    Await(in);
    CoInitialize(nullptr);
    ITestCalls* held[3] = {};
    for (ITestCalls*& calls : held)
      if (FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                  IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
        return 1;
    // The server holds a proxy of this process's sink, and a lock this process took.
    held[0]->Hold(new TestSink(1));
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(CLSID_RemoteTestServer, CLSCTX_LOCAL_SERVER, nullptr,
                                IID_OF(IClassFactory), reinterpret_cast<void**>(&factory))) ||
        FAILED(factory->LockServer(TRUE)))
      return 2;
    IStream* stream = nullptr;
    held[1]->MakeStream(&stream);
    Report(out, 1);
    for (;;) pause();
  });
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  const Counts before = CountsOf(calls);
  EXPECT_EQ(1, before.external);
  EXPECT_EQ(1, before.live);
  doomed.Tell();
  doomed.Read();
  Counts during = CountsOf(calls);
  EXPECT_EQ(before.external + 3, during.external);
  EXPECT_EQ(before.live + 3, during.live);
  kill(doomed.pid, SIGKILL);
  EXPECT_EQ(128 + SIGKILL, doomed.Wait());
  EXPECT_TRUE(Eventually([&] {
    const Counts now = CountsOf(calls);
    return now.external == before.external && now.live == before.live;
  }));
  // Its server lock went with it: the server ends with this client's last reference.
  calls->Release();
  EXPECT_TRUE(Eventually([&] { return ProcessGone(before.pid); }));
}

TEST_F(CrossProcessTest, ConnectionFromAnotherUserIsRefused) {
  if (getuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  // Let the other user reach the socket; only the peer check stands. The client enters the
  // runtime folder before it becomes the other user, so neither the folders above it (a checkout
  // in a home folder of mode 0700) nor the length of their path matter.
  const std::string socketName = "class-" + GuidToString(CLSID_RemoteTestServer) + ".sock";
  const std::string folder = RuntimeFolder();  // which makes it 0700 again at every call
  chmod(folder.c_str(), 0711);
  chmod((folder + "/" + socketName).c_str(), 0666);
  Child stranger([&](int, int) {
    if (chdir(folder.c_str()) != 0) return 13;
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) return 10;
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketName.c_str(), sizeof addr.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 11;
    char hello[64] = {};
    send(fd, hello, sizeof hello, MSG_NOSIGNAL);
    char answer[64];
    // The server hangs up without a word.
    return recv(fd, answer, sizeof answer, 0) <= 0 ? 0 : 12;
  });
  const int result = stranger.Wait();
  EXPECT_EQ(S_OK, calls->Nothing());  // and serves its own user as before
  calls->Release();
  if (result == 10) GTEST_SKIP() << "this machine does not let root become another user";
  EXPECT_EQ(0, result);
}

TEST_F(CrossProcessTest, ServerExitsWithItsLastReferenceAndActivationMeanwhileGetsANewOne) {
  StartRuntime();
  const std::string socketPath =
      RuntimeFolder() + "/class-" + GuidToString(CLSID_RemoteTestServer) + ".sock";
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  LONG previous = CountsOf(calls).pid;
  for (int round = 0; round < 3; ++round) {
    calls->Release();
    // The server has suspended its class and is on its way out ...
    ASSERT_TRUE(Eventually([&] { return access(socketPath.c_str(), F_OK) != 0; }));
    // ... so this activation starts a new server, never reaches the stopping one.
    calls = Activate();
    ASSERT_NE(nullptr, calls);
    EXPECT_EQ(S_OK, calls->Nothing());
    const LONG pid = CountsOf(calls).pid;
    EXPECT_NE(previous, pid);
    EXPECT_TRUE(Eventually([&] { return ProcessGone(previous); }));
    previous = pid;
  }
  calls->Release();
  EXPECT_TRUE(Eventually([&] { return ProcessGone(previous); }));
}

TEST_F(CrossProcessTest, ReferencePassedOnReachesTheOriginalObjectDirectly) {
  Child third([](int in, int out) {
    Await(in);
    CoInitialize(nullptr);
    ITestCalls* calls = nullptr;
    if (FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
      return 1;
    IUnknown* held = nullptr;
    if (FAILED(calls->GetHeld(&held)) || !held) return 2;
    ITestSink* sink = nullptr;
    if (FAILED(held->QueryInterface(IID_OF(ITestSink), reinterpret_cast<void**>(&sink)))) return 3;
    Report(out, 1);
    Await(in);  // the server is gone now
    LONG answer = 0;
    if (sink->Notify(5, &answer) != S_OK || answer != 57) return 4;
    return 0;
  });
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  TestSink* sink = new TestSink(7);
  ASSERT_EQ(S_OK, calls->Hold(sink));
  const pid_t server = CountsOf(calls).pid;
  third.Tell();
  third.Read(true);
  kill(server, SIGKILL);
  EXPECT_TRUE(Eventually([&] { return ProcessGone(server); }));
  EXPECT_EQ(RPC_E_DISCONNECTED, calls->Nothing());
  third.Tell();
  EXPECT_EQ(0, third.Wait(true));
  EXPECT_EQ(1, sink->calls.load());
  calls->Release();
  sink->Release();
}

TEST_F(CrossProcessTest, ServerThatCannotStartFailsActivation) {
  const std::string key =
      "Software\\Classes\\CLSID\\" + GuidToString(CLSID_RemoteTestServer) + "\\LocalServer32";
  HKEY h = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &h, nullptr));
  for (const std::string& program :
       {std::string("/nonexistent/server"), std::string("/bin/true")}) {
    RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                  static_cast<DWORD>(program.size() + 1));
    StartRuntime();
    ITestCalls* calls = reinterpret_cast<ITestCalls*>(1);
    EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE,
              CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_OF(ITestCalls), reinterpret_cast<void**>(&calls)))
        << program;
    EXPECT_EQ(nullptr, calls);
    CoUninitialize();
  }
  RegCloseKey(h);
}

TEST_F(CrossProcessTest, CallIntoAStoppedServerTimesOutAndTheProxyWorksOnceItRuns) {
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  const LONG server = CountsOf(calls).pid;
  Stop(server);
  CoSetThreadCallTimeout(200);
  LONG external = 7, live = 7, pid = 7;
  EXPECT_EQ(RPC_E_TIMEOUT, calls->Counts(&external, &live, &pid));
  EXPECT_EQ(0, pid);
  kill(server, SIGCONT);
  // The given-up call's reply comes first and is dropped; this call gets its own.
  EXPECT_EQ(S_OK, calls->Counts(&external, &live, &pid));
  EXPECT_EQ(server, pid);
  CoSetThreadCallTimeout(0);
  calls->Release();
}

// A client whose process stops is dropped by the server once it has been silent for the bound:
// what it held is released and the server ends with its last live client. A live client that
// only keeps quiet is kept: the runtimes' pings speak for it.
TEST_F(CrossProcessTest, StoppedClientIsDroppedAndAnIdleOneIsKept) {
  constexpr DWORD kSilenceMs = 1000;
  setenv("TAMSEL_PEER_SILENCE_MS", std::to_string(kSilenceMs).c_str(), 1);  // for every process
  Child frozen([](int in, int out) {
    Await(in);
    CoInitialize(nullptr);
    ITestCalls* calls = nullptr;
    if (FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
      return 1;
    TestSink* sink = new TestSink(1);
    if (FAILED(calls->Hold(sink))) return 2;  // the server holds this process's object too
    Report(out, 1);
    for (;;) pause();
  });
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  const Counts before = CountsOf(calls);
  frozen.Tell();
  frozen.Read();
  EXPECT_EQ(before.external + 1, CountsOf(calls).external);
  Stop(frozen.pid);
  Sleep(3 * kSilenceMs);  // no call from this client meanwhile
  LONG external = -1, live = -1, pid = -1;
  EXPECT_EQ(S_OK, calls->Counts(&external, &live, &pid));
  EXPECT_TRUE(Eventually([&] {
    const Counts now = CountsOf(calls);
    return now.external == before.external && now.live == before.live;
  }));
  // The stopped client's object is out of reach at once, not after a wait for its greeting.
  LONG answer = 0;
  EXPECT_TRUE(FAILED(calls->CallHeld(1, &answer)));
  EXPECT_EQ(S_OK, calls->Hold(nullptr));
  calls->Release();
  EXPECT_TRUE(Eventually([&] { return ProcessGone(before.pid); }));
  kill(frozen.pid, SIGKILL);
  EXPECT_EQ(128 + SIGKILL, frozen.Wait());
}

}  // namespace
