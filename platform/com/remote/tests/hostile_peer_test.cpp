// Processes of the same user that do not play by the wire format's rules, spoken to the test
// server (and to a client) in raw frames: each case is one way such a peer crashed, exhausted,
// held up, kept alive or ended the other side before, and shows that it no longer does.
#include <sys/resource.h>
#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "platform/base/files.h"
#include "platform/com/remote/connection.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/router.h"
#include "platform/com/remote/socket.h"
#include "platform/com/remote/tests/process_support.h"
#include "testsupport/raw_wire_client.h"

namespace {

using namespace crossprocess;
using tamsel::remote::FrameType;
using tamsel::testing::RawBody;
using tamsel::testing::RawFrame;
using tamsel::testing::RawReference;
using tamsel::testing::RawWireClient;
using tamsel::testing::UseOf;

constexpr uint32_t kCreateInstance = 3;  // IClassFactory slots
constexpr uint32_t kLockServer = 4;
constexpr uint32_t kCallback = 12;  // ITestCalls slots
constexpr uint32_t kHold = 13;

// A raw peer on the test server's class socket that greeted and holds the class object.
struct RawSession {
  RawWireClient raw{ClassSocketPath()};
  RawReference factory;

  bool Open() {
    if (!raw.Greet()) return false;
    std::optional<RawReference> f =
        raw.GetClassObject(CLSID_RemoteTestServer, IID_OF(IClassFactory));
    if (f) factory = *f;
    return f.has_value();
  }
  // Open, with a new object of the server's: its object id (0 on failure).
  uint64_t OpenWithObject() { return Open() ? CreateCalls() : 0; }
  // A new object of the server's, as ITestCalls: its object id (0 on failure).
  uint64_t CreateCalls() {
    RawBody args;
    args.Pod(IID_OF(ITestCalls)).Pod<uint8_t>(1).NullReference();
    std::optional<std::vector<uint8_t>> reply =
        raw.Call(factory.oid, IID_OF(IClassFactory), kCreateInstance, args);
    if (!reply || RawWireClient::Result(*reply) != S_OK) return 0;
    tamsel::remote::WireReader r(reply->data() + 8, reply->size() - 8);
    std::optional<RawReference> ref = RawWireClient::ReadReference(r);
    return ref ? ref->oid : 0;
  }
  HRESULT LockServer(BOOL lock) {
    RawBody args;
    args.Pod(lock);
    std::optional<std::vector<uint8_t>> reply =
        raw.Call(factory.oid, IID_OF(IClassFactory), kLockServer, args);
    return reply ? RawWireClient::Result(*reply) : RPC_E_DISCONNECTED;
  }
  // A request's transport status (AddRef, Claim, QueryInterface).
  HRESULT Status(FrameType type, RawBody& body) {
    std::optional<std::vector<uint8_t>> reply = raw.Ask(type, body);
    return reply ? RawWireClient::Status(*reply) : RPC_E_DISCONNECTED;
  }
  void Release(uint64_t oid, uint32_t count) {
    RawBody body;
    body.Pod(oid).Pod(count);
    raw.Send(FrameType::Release, 0, body);
  }
  // Answers once the server has read everything sent before (frames of a connection are taken
  // in order).
  HRESULT Settle() {
    RawBody body;
    body.Pod(factory.oid).Pod(IID_OF(IClassFactory));
    return Status(FrameType::QueryInterface, body);
  }
};

// A stand-in for the test server on its class socket, run on a thread of this process: each
// connection is handed to `serve` until the stand-in goes.
class FakeClassServer {
 public:
  explicit FakeClassServer(std::function<void(RawWireClient&, const std::atomic<bool>& stop)> serve)
      : serve_(std::move(serve)) {
    listen_ = tamsel::remote::ListenAt(ClassSocketPath());
    EXPECT_GE(listen_, 0);
    thread_ = std::thread([this] {
      while (!stop_) {
        pollfd p{listen_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        RawWireClient peer(accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC));
        if (peer.Connected()) serve_(peer, stop_);
      }
    });
  }
  ~FakeClassServer() {
    stop_ = true;
    thread_.join();
    close(listen_);
    unlink(ClassSocketPath().c_str());
  }

 private:
  std::function<void(RawWireClient&, const std::atomic<bool>&)> serve_;
  std::atomic<bool> stop_{false};
  int listen_ = -1;
  std::thread thread_;
};

class HostilePeerTest : public CrossProcessTest {
 protected:
  // The class object, through this process's runtime.
  static IClassFactory* ClassObject() {
    IClassFactory* factory = nullptr;
    EXPECT_EQ(S_OK, CoGetClassObject(CLSID_RemoteTestServer, CLSCTX_LOCAL_SERVER, nullptr,
                                     IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)));
    return factory;
  }
  // A new object from the class object; NULL when it makes none.
  static ITestCalls* NewCalls(IClassFactory* factory) {
    ITestCalls* calls = nullptr;
    EXPECT_EQ(S_OK, factory->CreateInstance(nullptr, IID_OF(ITestCalls),
                                            reinterpret_cast<void**>(&calls)));
    return calls;
  }
  // Whether the class object still makes objects (its export was left alone).
  static bool StillMakesObjects(IClassFactory* factory) {
    ITestCalls* calls = NewCalls(factory);
    if (calls) calls->Release();
    return calls != nullptr;
  }
  // Activation fails, and well before its 30 s limit.
  static void ExpectActivationToFailSoon() {
    const DWORD start = GetTickCount();
    ITestCalls* calls = nullptr;
    EXPECT_EQ(CO_E_SERVER_EXEC_FAILURE,
              CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                               IID_OF(ITestCalls), reinterpret_cast<void**>(&calls)));
    EXPECT_LT(GetTickCount() - start, 5000u);
  }
  // This process's runtime, an object of the server's it activated, and the server's process.
  ITestCalls* StartServer(pid_t* server) {
    StartRuntime();
    ITestCalls* calls = Activate();
    *server = calls ? CountsOf(calls).pid : 0;
    return calls;
  }
  void TearDown() override {
    CrossProcessTest::TearDown();
    unsetenv("TAMSEL_PEER_SILENCE_MS");
  }
};

// A Reply shorter than its status was read past its end by the server waiting for it.
TEST_F(HostilePeerTest, ShortReplyFromAPeerEndsItsConnectionInsteadOfBeingReadPastItsEnd) {
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  RawSession s;
  const uint64_t oid = s.OpenWithObject();
  ASSERT_NE(0u, oid);
  // The server asks the raw peer's "sink" for its interface; the answer is cut short.
  RawBody args;
  args.Pod<LONG>(3).Pod<uint8_t>(1).Reference(77, IID_IUnknown, RawWireClient::OwnName(),
                                              s.raw.PeerName());
  bool asked = false;
  RawBody call;
  call.Pod(oid).Pod(IID_OF(ITestCalls)).Pod(kCallback).Pod<uint64_t>(1);
  std::vector<uint8_t> body = call.bytes();
  body.insert(body.end(), args.bytes().begin(), args.bytes().end());
  std::optional<std::vector<uint8_t>> reply =
      s.raw.Ask(FrameType::Call, body, 10000, [&](const RawFrame& request) {
        if (request.type != FrameType::QueryInterface) return;
        asked = true;
        const uint32_t shortReply[3] = {8, static_cast<uint32_t>(FrameType::Reply), request.callId};
        s.raw.SendRaw(shortReply, sizeof shortReply);
      });
  EXPECT_TRUE(asked);
  EXPECT_FALSE(reply.has_value());  // the server hung up on the peer
  EXPECT_EQ(S_OK, calls->Nothing());
  calls->Release();
}

// The same, from a stand-in server: the client read past the end of a short GetClassObject reply.
TEST_F(HostilePeerTest, ShortReplyToGetClassObjectFailsActivationInsteadOfBeingReadPastItsEnd) {
  RegisterTestServer("/bin/true");
  FakeClassServer fake([](RawWireClient& client, const std::atomic<bool>&) {
    if (!client.Greet()) return;
    std::optional<RawFrame> request = client.Next(5000);
    if (!request) return;
    const uint32_t shortReply[3] = {8, static_cast<uint32_t>(FrameType::Reply), request->callId};
    client.SendRaw(shortReply, sizeof shortReply);
    client.ClosedByPeer(5000);
  });
  StartRuntime();
  ITestCalls* calls = nullptr;
  EXPECT_TRUE(FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                      IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))));
  EXPECT_EQ(nullptr, calls);
}

// One byte every 200 ms kept a connection in its greeting for ever (the bound was per read).
TEST_F(HostilePeerTest, TrickledGreetingIsCutOffAtItsDeadline) {
  setenv("TAMSEL_PEER_SILENCE_MS", "1000", 1);  // the greeting bound follows the silence bound
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  RawWireClient raw(ClassSocketPath());
  ASSERT_TRUE(raw.Connected());
  RawBody hello;
  hello.String(RawWireClient::OwnName()).Pod<uint32_t>(getpid()).Pod<uint32_t>(2);
  const std::vector<uint8_t> frame = RawWireClient::FrameBytes(FrameType::Hello, 0, hello.bytes());
  bool cutOff = false;
  for (size_t i = 0; i + 1 < frame.size() && !cutOff; ++i) {
    raw.SendRaw(&frame[i], 1);
    cutOff = raw.ClosedByPeer(200);
  }
  EXPECT_TRUE(cutOff);
  EXPECT_EQ(S_OK, calls->Nothing());
  calls->Release();
}

// Nothing bounded the connections (and threads) one process could open.
TEST_F(HostilePeerTest, ConnectionsOfOneProcessBeyondItsShareAreRefused) {
  Child other([](int in, int out) {
    Await(in);
    ITestCalls* mine = ClientActivate();
    if (!mine) return 2;
    Report(out, 1);
    mine->Release();
    CoUninitialize();
    return 0;
  });
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  const int before = UseOf(server).descriptors;
  std::vector<std::unique_ptr<RawWireClient>> raws;
  int greeted = 0;
  for (int i = 0; i < 3 * tamsel::remote::kMaxConnectionsPerPeer; ++i) {
    raws.push_back(std::make_unique<RawWireClient>(ClassSocketPath()));
    if (raws.back()->Greet()) ++greeted;
  }
  EXPECT_LE(greeted, tamsel::remote::kMaxConnectionsPerPeer);
  EXPECT_GT(greeted, 0);
  EXPECT_LE(UseOf(server).descriptors, before + tamsel::remote::kMaxConnectionsPerPeer);
  // Another process is served meanwhile, and this one again once it let go.
  other.Tell();
  EXPECT_EQ(1, other.Read(true));
  EXPECT_EQ(0, other.Wait(true));
  raws.clear();
  EXPECT_TRUE(Eventually([&] {
    RawWireClient again(ClassSocketPath());
    return again.Greet();
  }));
  calls->Release();
}

// Large frames that one process sends at once, each on a connection of its own and all of them
// side by side, a slice of each in turn: calls of the class object's LockServer(FALSE), which
// changes nothing, each carrying `padding` after its argument, so that no two fit the frames a
// process may have in memory at once. The number answered (the others are cut off); -1 when a
// connection could not be made.
int SendLargeFramesAtOnce(const std::vector<uint8_t>& padding) {
  std::vector<std::unique_ptr<RawSession>> sessions;
  std::vector<std::vector<uint8_t>> heads;  // each frame's header and call
  for (int i = 0; i < tamsel::remote::kMaxConnectionsPerPeer; ++i) {
    sessions.push_back(std::make_unique<RawSession>());
    if (!sessions.back()->Open()) return -1;
    RawBody call;
    call.Pod(sessions.back()->factory.oid).Pod(IID_OF(IClassFactory)).Pod(kLockServer);
    call.Pod<uint64_t>(1).Pod<BOOL>(FALSE);
    const uint32_t header[3] = {static_cast<uint32_t>(8 + call.bytes().size() + padding.size()),
                                static_cast<uint32_t>(FrameType::Call), 1};
    std::vector<uint8_t>& head = heads.emplace_back(reinterpret_cast<const uint8_t*>(header),
                                                    reinterpret_cast<const uint8_t*>(header + 3));
    head.insert(head.end(), call.bytes().begin(), call.bytes().end());
  }
  std::vector<bool> sending(sessions.size(), true);
  for (size_t i = 0; i < sessions.size(); ++i)
    sending[i] = sessions[i]->raw.SendRaw(heads[i].data(), heads[i].size());
  constexpr size_t kSlice = 64 * 1024;
  for (size_t at = 0; at < padding.size(); at += kSlice) {
    for (size_t i = 0; i < sessions.size(); ++i)
      if (sending[i])
        sending[i] =
            sessions[i]->raw.SendRaw(padding.data() + at, std::min(kSlice, padding.size() - at));
  }
  int answered = 0;
  for (auto& session : sessions) {
    std::optional<RawFrame> reply = session->raw.Next(kPatienceMs);
    if (reply && reply->type == FrameType::Reply && RawWireClient::Result(reply->body) == S_OK)
      ++answered;
  }
  return answered;
}

// Sixteen frames of 64 MiB that one process sent at once grew side by side until none of them
// fitted its budget: sometimes every one was cut off, where one fits and is kept.
TEST_F(HostilePeerTest, OfLargeFramesSentAtOnceTheFirstThatFitsTheBudgetIsKeptEveryTime) {
  constexpr int kRounds = 6;
  Child sender([](int in, int out) {
    const std::vector<uint8_t> padding(tamsel::remote::kMaxMessageBytes - 64, 0xAB);
    for (int round = 0; round < kRounds; ++round) {
      Await(in);
      Report(out, SendLargeFramesAtOnce(padding));
    }
    return 0;
  });
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  const int descriptors = UseOf(server).descriptors;
  for (int round = 0; round < kRounds; ++round) {
    // The connections of the round before are gone, so that the sender may open as many again.
    EXPECT_TRUE(Eventually([&] { return UseOf(server).descriptors <= descriptors; }));
    sender.Tell();
    EXPECT_GE(sender.Read(), 1) << "round " << round;
  }
  EXPECT_EQ(0, sender.Wait());
  EXPECT_EQ(S_OK, calls->Nothing());
  calls->Release();
}

// LockServer(FALSE) from a peer that took no lock undid another client's lock and ended the
// server; a lock a peer took goes with it.
TEST_F(HostilePeerTest, LockServerFalseFromAPeerThatTookNoLockLeavesAnotherClientsLock) {
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  IClassFactory* factory = ClassObject();
  ASSERT_NE(nullptr, factory);
  ASSERT_EQ(S_OK, factory->LockServer(TRUE));
  calls->Release();  // only the lock holds the server now
  {
    RawSession s;
    ASSERT_TRUE(s.Open());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(S_OK, s.LockServer(FALSE));
    EXPECT_EQ(S_OK, s.LockServer(TRUE));  // given back when the peer hangs up
  }
  Sleep(1000);  // the test server ends 300 ms after its last lock
  EXPECT_FALSE(ProcessGone(server));
  EXPECT_EQ(S_OK, factory->LockServer(FALSE));
  factory->Release();
  EXPECT_TRUE(Eventually([&] { return ProcessGone(server); }));
}

// AddRef with a count that wraps, then Release with 0, unexported an object other clients held.
TEST_F(HostilePeerTest, CountsThatWrapCannotUnexportAnObjectOthersHold) {
  StartRuntime();
  IClassFactory* factory = ClassObject();
  ASSERT_NE(nullptr, factory);
  RawSession s;
  ASSERT_TRUE(s.Open());
  for (uint32_t count : {0u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    RawBody addRef;
    addRef.Pod(s.factory.oid).Pod(count);
    EXPECT_NE(S_OK, s.Status(FrameType::AddRef, addRef)) << count;
  }
  s.Release(s.factory.oid, 0);
  EXPECT_EQ(S_OK, s.Settle());
  EXPECT_TRUE(StillMakesObjects(factory));
  factory->Release();
}

// The locks a peer took were kept in the class object's export entry: when the peer released
// the class object they went with the entry, were never given back, and the server never ended.
TEST_F(HostilePeerTest, LocksOfAPeerComeBackAfterItReleasedTheClassObject) {
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  {
    RawSession s;
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(S_OK, s.LockServer(TRUE));
    s.Release(s.factory.oid, 1);
    s.Settle();
  }
  calls->Release();
  EXPECT_TRUE(Eventually([&] { return ProcessGone(server); }));
}

// AddRef with a huge count on an object with IExternalConnection queued that many
// AddConnection calls for the server's thread, which stopped answering for minutes.
TEST_F(HostilePeerTest, AddRefWithAHugeCountDoesNotFloodTheObjectsApartment) {
  StartRuntime();
  ITestCalls* calls = Activate();
  ASSERT_NE(nullptr, calls);
  RawSession s;
  const uint64_t oid = s.OpenWithObject();
  ASSERT_NE(0u, oid);
  RawBody addRef;
  addRef.Pod(oid).Pod<uint32_t>(0x7FFFFFFF);
  EXPECT_EQ(E_OUTOFMEMORY, s.Status(FrameType::AddRef, addRef));
  addRef = RawBody();
  addRef.Pod(oid).Pod<uint32_t>(tamsel::remote::kMaxHolderReferences);
  EXPECT_EQ(E_OUTOFMEMORY, s.Status(FrameType::AddRef, addRef));  // one is held already
  CoSetThreadCallTimeout(1000);
  LONG external = -1, live = -1, pid = -1;
  EXPECT_EQ(S_OK, calls->Counts(&external, &live, &pid));
  EXPECT_EQ(2, external);
  CoSetThreadCallTimeout(0);
  calls->Release();
}

// A peer could greet with another client's endpoint name and release that client's references.
TEST_F(HostilePeerTest, GreetingWithAnotherClientsEndpointNameIsRefused) {
  Child impostor([](int in, int) {
    char name[80] = {};
    if (read(in, name, sizeof name - 1) <= 0) return 1;
    RawWireClient raw(ClassSocketPath());
    if (!raw.Connected()) return 2;
    RawBody hello;
    hello.String(name).Pod<uint32_t>(getpid()).Pod<uint32_t>(tamsel::remote::kProtocolVersion);
    raw.Send(FrameType::Hello, 0, hello);
    // The server greets first, then hangs up without a word about this greeting.
    std::optional<RawFrame> theirs = raw.Next(10000);
    if (!theirs || theirs->type != FrameType::Hello) return 3;
    return raw.ClosedByPeer(10000) ? 0 : 4;
  });
  StartRuntime();
  IClassFactory* factory = ClassObject();
  ASSERT_NE(nullptr, factory);
  const std::string& mine = tamsel::remote::SelfEndpoint();
  ASSERT_EQ(static_cast<ssize_t>(mine.size()), write(impostor.toChild, mine.c_str(), mine.size()));
  EXPECT_EQ(0, impostor.Wait(true));
  EXPECT_TRUE(StillMakesObjects(factory));
  factory->Release();
}

// A claim moved any holder's references to the claimer, which then released them; so did a
// reference to the server's own object naming another client as its holder.
TEST_F(HostilePeerTest, ClaimOfAnotherClientsReferencesTakesNothingItDidNotLend) {
  StartRuntime();
  IClassFactory* factory = ClassObject();
  ASSERT_NE(nullptr, factory);
  ITestCalls* calls = NewCalls(factory);
  ASSERT_NE(nullptr, calls);
  const std::string& mine = tamsel::remote::SelfEndpoint();
  {
    RawSession s;
    ASSERT_TRUE(s.Open());
    const uint64_t own = s.CreateCalls();
    ASSERT_NE(0u, own);
    for (int i = 0; i < 3; ++i) {
      RawBody claim;
      claim.Pod(s.factory.oid).String(mine).Pod<uint32_t>(1);
      EXPECT_EQ(S_OK, s.Status(FrameType::Claim, claim));
      RawBody hold;
      hold.Reference(s.factory.oid, IID_IUnknown, s.raw.PeerName(), mine);
      std::optional<std::vector<uint8_t>> held = s.raw.Call(own, IID_OF(ITestCalls), kHold, hold);
      ASSERT_TRUE(held.has_value());
      s.raw.Call(own, IID_OF(ITestCalls), kHold, RawBody().NullReference());
    }
    s.Release(s.factory.oid, 10);
    s.Release(own, 1);
    s.Settle();
  }
  EXPECT_TRUE(StillMakesObjects(factory));
  EXPECT_EQ(1, CountsOf(calls).external);
  calls->Release();
  factory->Release();
}

// An object reference naming the server's own class socket made the server connect to itself,
// leaking a descriptor and a thread for good each time.
TEST_F(HostilePeerTest, ReferenceNamingTheServersClassSocketLeaksNoDescriptorOrThread) {
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  RawSession s;
  const uint64_t oid = s.OpenWithObject();
  ASSERT_NE(0u, oid);
  const tamsel::testing::ProcessUse before = UseOf(server);
  const std::string classSocket = "class-" + GuidToString(CLSID_RemoteTestServer);
  for (int i = 0; i < 10; ++i) {
    RawBody hold;
    hold.Reference(1, IID_IUnknown, classSocket, RawWireClient::OwnName());
    std::optional<std::vector<uint8_t>> reply = s.raw.Call(oid, IID_OF(ITestCalls), kHold, hold);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(RPC_E_INVALID_DATA, RawWireClient::Status(*reply));
  }
  const tamsel::testing::ProcessUse after = UseOf(server);
  EXPECT_LE(after.descriptors, before.descriptors + 2);
  EXPECT_LE(after.threads, before.threads + 2);
  calls->Release();
}

// After accept failed for want of descriptors the server closed its class socket: the class was
// unreachable and the next activation started a second server.
TEST_F(HostilePeerTest, AcceptFailingForWantOfDescriptorsKeepsTheClassPublished) {
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  rlimit original{};
  ASSERT_EQ(0, prlimit(server, RLIMIT_NOFILE, nullptr, &original));
  // New descriptors take the lowest free number: a limit there leaves none.
  std::set<int> open;
  DIR* dir = opendir(("/proc/" + std::to_string(server) + "/fd").c_str());
  ASSERT_NE(nullptr, dir);
  while (dirent* e = readdir(dir))
    if (e->d_name[0] != '.') open.insert(std::atoi(e->d_name));
  closedir(dir);
  int lowestFree = 0;
  while (open.count(lowestFree)) ++lowestFree;
  rlimit lowered = original;
  lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(0, prlimit(server, RLIMIT_NOFILE, &lowered, nullptr));
  {
    std::vector<std::unique_ptr<RawWireClient>> waiting;
    for (int i = 0; i < 4; ++i)
      waiting.push_back(std::make_unique<RawWireClient>(ClassSocketPath()));
    Sleep(300);  // the server meets the limit in accept meanwhile
    ASSERT_EQ(0, prlimit(server, RLIMIT_NOFILE, &original, nullptr));
    EXPECT_TRUE(waiting.back()->Greet());  // accepted once descriptors are there again
  }
  IClassFactory* factory = ClassObject();
  ASSERT_NE(nullptr, factory);
  ITestCalls* again = NewCalls(factory);
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(server, CountsOf(again).pid);  // the same server, still published
  again->Release();
  factory->Release();
  calls->Release();
}

// A call the server made that the peer never answered (while it answered every ping) held the
// server's thread, and the server never ended.
TEST_F(HostilePeerTest, CallTheServerMadeThatIsNeverAnsweredDoesNotKeepItAlive) {
  setenv("TAMSEL_PEER_SILENCE_MS", "1000", 1);  // the server's calls wait at most this long
  pid_t server = 0;
  ITestCalls* calls = StartServer(&server);
  ASSERT_NE(nullptr, calls);
  RawSession s;
  const uint64_t oid = s.OpenWithObject();
  ASSERT_NE(0u, oid);
  calls->Release();
  CoUninitialize();
  RawBody call;
  call.Pod(oid).Pod(IID_OF(ITestCalls)).Pod(kCallback).Pod<uint64_t>(1);
  call.Pod<LONG>(3).Pod<uint8_t>(1).Reference(77, IID_IUnknown, RawWireClient::OwnName(),
                                              s.raw.PeerName());
  ASSERT_TRUE(s.raw.Send(FrameType::Call, 99, call));
  std::optional<RawFrame> asked = s.raw.Next(10000);
  ASSERT_TRUE(asked.has_value());
  EXPECT_EQ(FrameType::QueryInterface, asked->type);  // never answered
  s.Release(oid, 1);
  s.Release(s.factory.oid, 1);
  const DWORD start = GetTickCount();
  while (!ProcessGone(server) && GetTickCount() - start < kPatienceMs)
    s.raw.Next(20);  // pings are answered all along
  EXPECT_TRUE(ProcessGone(server));
}

// A stand-in server that never answered GetClassObject held the activating client (and every
// client behind the activation lock) for good.
TEST_F(HostilePeerTest, ActivationFromAServerThatNeverAnswersEndsAtItsBound) {
  setenv("TAMSEL_PEER_SILENCE_MS", "500", 1);  // a server is given as long to answer
  RegisterTestServer("/bin/true");
  FakeClassServer fake([](RawWireClient& client, const std::atomic<bool>& stop) {
    if (!client.Greet()) return;
    while (!stop && !client.ClosedByPeer(20)) {
    }
  });
  StartRuntime();
  ExpectActivationToFailSoon();
}

// A process that held the activation lock for ever held every activation of the class.
TEST_F(HostilePeerTest, ActivationLockHeldForEverIsWaitedForOnlyUpToTheBound) {
  FileLock held(RuntimeFolder() + "/class-" + GuidToString(CLSID_RemoteTestServer) + ".lock", true);
  ASSERT_TRUE(held.Held());
  StartRuntime();
  CoSetThreadCallTimeout(300);
  ExpectActivationToFailSoon();
  CoSetThreadCallTimeout(0);
}

}  // namespace
