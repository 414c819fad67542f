// The Curator program against peers of the same user that break the wire format's unwritten
// rules: one that sends and never reads, requests that ask the server to allocate far more than
// they carry, a client that hangs up while its request waits, frames that would hold the server's
// memory, and a user whose other processes hold every connection or the activation lock.
#include <poll.h>
#include <sys/wait.h>

#include <memory>
#include <string>
#include <vector>

#include "curator/server/tests/server_process_fixture.h"
#include "curator/interfaces/CategoryEvents.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/remote/connection.h"
#include "testsupport/raw_wire_client.h"

namespace {

using servertest::CreateLocal;
using servertest::CuratorServerTest;
using servertest::Drop;
using servertest::kExitStatus;
using tamsel::testing::FrameType;
using tamsel::testing::RawBody;
using tamsel::testing::RawWireClient;
using tamsel::testing::UseOf;

std::string CuratorSocket() {
  return tamsel::remote::SocketPath("class-" + GuidToString(CLSID_Curator));
}

// A raw peer that greeted on the server's socket and holds its class object (0 on failure).
uint64_t GreetAndTakeClassObject(RawWireClient& raw) {
  if (!raw.Greet()) return 0;
  std::optional<tamsel::testing::RawReference> factory =
      raw.GetClassObject(CLSID_Curator, IID_OF(IClassFactory));
  return factory ? factory->oid : 0;
}

// `count` QueryInterface requests for the object, sent without reading a reply.
void SendQueryInterfaces(RawWireClient& raw, uint64_t oid, int count) {
  RawBody body;
  body.Pod(oid).Pod(IID_IUnknown);
  const std::vector<uint8_t> one =
      RawWireClient::FrameBytes(FrameType::QueryInterface, 1, body.bytes());
  std::vector<uint8_t> many;
  for (int i = 0; i < count; ++i) many.insert(many.end(), one.begin(), one.end());
  for (size_t at = 0; at < many.size();) {
    pollfd p{raw.fd(), POLLOUT, 0};
    if (poll(&p, 1, 10000) <= 0) return;
    const ssize_t n = send(raw.fd(), many.data() + at, many.size() - at, MSG_NOSIGNAL);
    if (n <= 0) return;
    at += static_cast<size_t>(n);
  }
}

// Whether the peer shut the connection down within timeoutMs, seen without reading what waits.
bool HungUp(const RawWireClient& raw, int timeoutMs) {
  pollfd p{raw.fd(), POLLRDHUP, 0};
  return poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLRDHUP | POLLHUP));
}

// Asked with a bound: the server's thread answers at once.
void ExpectTheServerAnswers(ICurator* curator) {
  CoSetThreadCallTimeout(2000);
  ICategory* root = nullptr;
  EXPECT_EQ(curator->GetRootCategory(&root), S_OK);
  Drop(root);
  CoSetThreadCallTimeout(0);
}

// The server's thread blocked in send once the silent peer's socket was full, and every client
// waited for it; the peer is dropped once its backlog is over its bound.
TEST_F(CuratorServerTest, APeerThatSendsAndNeverReadsHoldsUpNobodyAndIsDropped) {
  MakeDatabase();
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  RawWireClient silent(CuratorSocket());
  const uint64_t factory = GreetAndTakeClassObject(silent);
  ASSERT_NE(factory, 0u);
  SendQueryInterfaces(silent, factory, 5000);
  ExpectTheServerAnswers(curator);
  SendQueryInterfaces(silent, factory, 60000);
  EXPECT_TRUE(HungUp(silent, 20000));
  ExpectTheServerAnswers(curator);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
}

// A capacity of 4,194,304 connections in a request of a few dozen bytes made the server allocate
// and zero 64 MiB.
TEST_F(CuratorServerTest, AnOutArrayFarLargerThanTheRequestIsRefused) {
  MakeDatabase();
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  ICategory* root = nullptr;
  ASSERT_EQ(curator->GetRootCategory(&root), S_OK);
  IConnectionPointContainer* container = nullptr;
  ASSERT_EQ(root->QueryInterface(IID_OF(IConnectionPointContainer),
                                 reinterpret_cast<void**>(&container)),
            S_OK);
  IConnectionPoint* point = nullptr;
  ASSERT_EQ(container->FindConnectionPoint(IID_OF(ICategoryTreeEvents), &point), S_OK);
  IEnumConnections* connections = nullptr;
  ASSERT_EQ(point->EnumConnections(&connections), S_OK);
  const long before = UseOf(server->pid()).residentKb;
  CONNECTDATA few[16]{};
  ULONG fetched = 0;
  // The proxy writes only what the reply holds; the request asks for the capacity alone.
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(connections->Next(4194304, few, &fetched), RPC_E_INVALID_DATA);
  EXPECT_LT(UseOf(server->pid()).residentKb, before + 32 * 1024);
  EXPECT_EQ(connections->Next(16, few, &fetched), S_FALSE);  // a capacity in reason
  EXPECT_EQ(fetched, 0u);
  connections->Release();
  point->Release();
  container->Release();
  Drop(root);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
}

// A client that hung up while its request for the session set's class object waited was given a
// reference all the same, which nobody released: the server never ended by itself.
TEST_F(CuratorServerTest, AReferenceMadeForAClientThatHungUpIsReleased) {
  MakeDatabase();
  auto server = StartServer();
  {
    RawWireClient raw(tamsel::remote::SocketPath("class-" + GuidToString(CLSID_CuratorSessionSet)));
    const uint64_t factory = GreetAndTakeClassObject(raw);
    ASSERT_NE(factory, 0u);
    // Requests ahead of it keep the request waiting until after the hang-up.
    SendQueryInterfaces(raw, factory, 3000);
    RawBody body;
    body.Pod(CLSID_CuratorSessionSet).Pod(IID_OF(IClassFactory));
    ASSERT_TRUE(raw.Send(FrameType::GetClassObject, 2, body));
  }
  EXPECT_EQ(server->WaitExitCode(40000), kExitStatus);
}

// Sixteen connections each holding a nearly whole 64 MiB frame took the server from 44 to
// 1,547 MiB, and 523 MiB stayed after they closed.
TEST_F(CuratorServerTest, FramesOfOneProcessHoldNoMoreThanItsBudgetAndTheMemoryGoesBack) {
  MakeDatabase();
  auto server = StartServer();
  const long before = UseOf(server->pid()).residentKb;
  {
    std::vector<std::unique_ptr<RawWireClient>> peers;
    const std::vector<uint8_t> chunk(1 << 20, 0xAB);
    for (int i = 0; i < 6; ++i) {
      auto raw = std::make_unique<RawWireClient>(CuratorSocket());
      ASSERT_TRUE(raw->Greet());
      const uint32_t header[3] = {static_cast<uint32_t>(tamsel::remote::kMaxMessageBytes),
                                  static_cast<uint32_t>(FrameType::Call), 1};
      raw->SendRaw(header, sizeof header);
      for (int mb = 0; mb < 56; ++mb) {
        pollfd p{raw->fd(), POLLOUT, 0};
        if (poll(&p, 1, 2000) <= 0 || !raw->SendRaw(chunk.data(), chunk.size())) break;
      }
      peers.push_back(std::move(raw));
    }
    Sleep(300);
    EXPECT_LT(UseOf(server->pid()).residentKb,
              before + static_cast<long>(tamsel::remote::kFrameBytesPerPeer / 1024) + 32 * 1024);
  }
  const DWORD start = GetTickCount();
  while (UseOf(server->pid()).residentKb > before + 24 * 1024 && GetTickCount() - start < 10000)
    Sleep(50);
  EXPECT_LE(UseOf(server->pid()).residentKb, before + 24 * 1024);
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
}

// With every connection taken by other processes of the user, a new client was refused (and
// started a spare server); while another process held the activation lock, a client failed after
// 30 s although the server ran.
TEST_F(CuratorServerTest, ANewClientGetsInWhileOthersHoldEveryConnectionOrTheActivationLock) {
  MakeDatabase();
  auto server = StartServer();
  constexpr int kHolders = tamsel::remote::kMaxConnections / tamsel::remote::kMaxConnectionsPerPeer;
  std::vector<pid_t> holders;
  int ready[2], stop[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(stop), 0);
  for (int h = 0; h < kHolders; ++h) {
    const pid_t pid = fork();
    if (pid == 0) {
      close(stop[1]);
      close(ready[0]);
      std::vector<std::unique_ptr<RawWireClient>> held;
      for (int i = 0; i < tamsel::remote::kMaxConnectionsPerPeer; ++i) {
        held.push_back(std::make_unique<RawWireClient>(CuratorSocket()));
        held.back()->Greet();
      }
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(1);
      pollfd p{stop[0], POLLIN, 0};
      poll(&p, 1, 60000);
      _exit(0);
    }
    holders.push_back(pid);
  }
  for (int h = 0; h < kHolders; ++h) {
    char c = 0;
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 30000), 1);
    ASSERT_EQ(read(ready[0], &c, 1), 1);
  }
  {
    FileLock held(RuntimeFolder() + "/class-" + GuidToString(CLSID_Curator) + ".lock", true);
    ASSERT_TRUE(held.Held());
    CoSetThreadCallTimeout(3000);
    ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
    CoSetThreadCallTimeout(0);
    ASSERT_NE(curator, nullptr);
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), server->pid());
    ForceShutdown(curator);
    Drop(curator);
  }
  close(stop[1]);
  for (pid_t pid : holders) waitpid(pid, nullptr, 0);
  close(stop[0]);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(server->WaitExitCode(), kExitStatus);
}

}  // namespace
