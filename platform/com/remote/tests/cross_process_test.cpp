// The test server program and client processes: activation, sharing one server, every argument
// kind, callbacks into a waiting client, frames larger than a socket holds, a call into a process
// that waits on nothing, references of a killed client, a peer of another user, the server's exit,
// references passed on to a third process, peers that stop answering.
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <vector>

#include "platform/com/remote/exports.h"
#include "platform/com/remote/tests/argument_checks.h"
#include "platform/com/remote/tests/process_support.h"

namespace {

using namespace crossprocess;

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

// A frame far larger than a socket holds arrives in pieces while a thread waits on the socket for
// it: it is read whole (by the connection's reader thread), both ways, and the frames after it
// are read as before.
TEST_F(CrossProcessTest, FramesFarLargerThanASocketHoldsTravelWholeBothWays) {
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  constexpr ULONG kSize = 3u << 20;
  std::vector<BYTE> bytes(kSize);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 13 + i / 4096);
  TestSink* sink = new TestSink(2);
  for (int round = 0; round < 3; ++round) {
    std::vector<BYTE> back(kSize, 0xAA);
    ULONG got = 0;
    ASSERT_EQ(S_OK, calls->Bytes(bytes.data(), kSize, back.data(), &got));
    ASSERT_EQ(kSize / 2, got);
    for (size_t i = 0; i < kSize / 2; ++i) ASSERT_EQ(static_cast<BYTE>(~bytes[i]), back[i]) << i;
    EXPECT_EQ(0xAA, back[kSize / 2]);
    EXPECT_EQ(S_OK, calls->Nothing());
    LONG answer = 0;
    EXPECT_EQ(S_OK, calls->Callback(sink, round, &answer));
    EXPECT_EQ(round * 10 + 2, answer);
  }
  sink->Release();
  calls->Release();
}

// A call into a process none of whose threads waits on its connection (the one that called last
// went on to something else) is read by the connection's reader thread.
TEST_F(CrossProcessTest, CallIntoAProcessWhoseThreadsLeftTheConnectionIsStillServed) {
  Child holder([](int in, int out) {
    ITestCalls* calls = nullptr;
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) ||
        FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
      return 1;
    TestSink* sink = new TestSink(4);  // an object of the multithreaded apartment
    if (FAILED(calls->Hold(sink))) return 2;
    // This thread reads its replies itself, one call after another.
    for (int i = 0; i < 200; ++i)
      if (calls->Nothing() != S_OK) return 3;
    Report(out, 1);
    Await(in);  // neither waits for a reply nor serves anything meanwhile
    Report(out, sink->calls.load());
    if (FAILED(calls->Hold(nullptr))) return 4;
    calls->Release();
    sink->Release();
    CoUninitialize();
    return 0;
  });
  ASSERT_EQ(1, holder.Read());
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  CoSetThreadCallTimeout(kPatienceMs);
  LONG answer = 0;
  EXPECT_EQ(S_OK, calls->CallHeld(3, &answer));
  EXPECT_EQ(34, answer);
  CoSetThreadCallTimeout(0);
  holder.Tell();
  EXPECT_EQ(1, holder.Read());
  EXPECT_EQ(0, holder.Wait());
  calls->Release();
}

TEST_F(CrossProcessTest, ClientsActivatingAtOnceShareOneServer) {
  auto client = [](int in, int out) {
    Await(in);
    ITestCalls* calls = ClientActivate();
    if (!calls) return 2;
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
    ITestCalls* calls = ClientActivate();
    if (!calls) return 1;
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

// A reference the server passes on to a third process is lent to it: the third process's claim
// takes what was lent, and once every holder let go the object has no external reference left.
TEST_F(CrossProcessTest, ReferencePassedOnIsGivenBackWholeOnceEveryHolderLetsGo) {
  Child third([](int in, int out) {
    Await(in);
    ITestCalls* calls = ClientActivate();
    if (!calls) return 1;
    LONG answer = 0;
    for (int i = 0; i < 3; ++i) {
      IUnknown* held = nullptr;
      if (FAILED(calls->GetHeld(&held)) || !held) return 2;
      ITestSink* sink = nullptr;
      if (FAILED(held->QueryInterface(IID_OF(ITestSink), reinterpret_cast<void**>(&sink))))
        return 3;
      if (sink->Notify(i, &answer) != S_OK) return 4;
      sink->Release();
      held->Release();
    }
    calls->Release();
    Report(out, answer);
    Await(in);
    return 0;
  });
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  TestSink* sink = new TestSink(7);
  ASSERT_EQ(S_OK, calls->Hold(sink));
  third.Tell();
  EXPECT_EQ(27, third.Read(true));
  EXPECT_EQ(3, sink->calls.load());
  EXPECT_GT(tamsel::remote::Exports().ExternalReferences(sink), 0u);  // the server holds it
  ASSERT_EQ(S_OK, calls->Hold(nullptr));
  EXPECT_TRUE(Eventually([&] { return tamsel::remote::Exports().ExternalReferences(sink) == 0; }));
  third.Tell();
  EXPECT_EQ(0, third.Wait(true));
  calls->Release();
  sink->Release();
}

TEST_F(CrossProcessTest, ServerThatCannotStartFailsActivation) {
  for (const std::string& program :
       {std::string("/nonexistent/server"), std::string("/bin/true")}) {
    RegisterTestServer(program);
    StartRuntime();
    ITestCalls* calls = reinterpret_cast<ITestCalls*>(1);
    EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE,
              CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_OF(ITestCalls), reinterpret_cast<void**>(&calls)))
        << program;
    EXPECT_EQ(nullptr, calls);
    CoUninitialize();
  }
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
    ITestCalls* calls = ClientActivate();
    if (!calls) return 1;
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
