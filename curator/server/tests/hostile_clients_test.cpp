// The Curator program against processes of the same user that do not play by the rules, and
// other users: a flood of broken connections from one process leaves the server bounded and
// serving, the memory of large frames cut short comes back, and the database is the user's alone.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <utility>

#include "curator/server/tests/server_process_fixture.h"
#include "platform/com/remote/connection.h"
#include "testsupport/raw_wire_client.h"

namespace {

using servertest::CreateLocal;
using servertest::CuratorServerTest;
using servertest::Drop;
using tamsel::testing::FrameType;
using tamsel::testing::RawBody;
using tamsel::testing::UseOf;

constexpr int kHostileConnections = 500;
constexpr long kMemoryBoundKb = 64 * 1024;
constexpr long kLargeFramesKeptKb = 8 * 1024;

// The hostile process: kHostileConnections connections to the socket, by turns a greeting
// followed by a header that announces the largest frame, a header announcing a larger one, and a
// greeting trickled a byte at a time. Writes one byte to `ready` once all are made, trickles on
// until `stop` closes, and ends.
[[noreturn]] void Flood(const std::string& socket, int ready, int stop) {
  std::vector<std::unique_ptr<tamsel::testing::RawWireClient>> connections;
  std::vector<tamsel::testing::RawWireClient*> trickling;
  RawBody hello;
  hello.String(tamsel::testing::RawWireClient::OwnName())
      .Pod<uint32_t>(getpid())
      .Pod<uint32_t>(tamsel::remote::kProtocolVersion);
  const std::vector<uint8_t> helloFrame =
      tamsel::testing::RawWireClient::FrameBytes(FrameType::Hello, 0, hello.bytes());
  for (int i = 0; i < kHostileConnections; ++i) {
    auto c = std::make_unique<tamsel::testing::RawWireClient>(socket);
    if (i % 3 == 0) {
      c->SendRaw(helloFrame.data(), helloFrame.size());
      const uint32_t header[3] = {static_cast<uint32_t>(tamsel::remote::kMaxMessageBytes),
                                  static_cast<uint32_t>(FrameType::Call), 1};
      c->SendRaw(header, sizeof header);
      const std::vector<uint8_t> some(100, 0xAB);
      c->SendRaw(some.data(), some.size());
    } else if (i % 3 == 1) {
      const uint32_t oversized = 0x7FFFFFFF;
      c->SendRaw(&oversized, sizeof oversized);
    } else {
      c->SendRaw(helloFrame.data(), 1);
      trickling.push_back(c.get());
    }
    connections.push_back(std::move(c));
  }
  char c = 'r';
  if (write(ready, &c, 1) != 1) _exit(1);
  for (size_t at = 1;; ++at) {
    pollfd p{stop, POLLIN, 0};
    if (poll(&p, 1, 100) != 0) break;
    for (auto* t : trickling)
      if (at < helloFrame.size()) t->SendRaw(&helloFrame[at], 1);
  }
  _exit(0);
}

// A hostile process started on the server's socket: `body(socket, ready, stop)` runs in a child
// of this process that holds nothing of it but the two pipe ends. Start() returns once the child
// said it is ready; Stop() closes `stop` and waits for the child's end.
class HostilePeer {
 public:
  using Body = void (*)(const std::string& socket, int ready, int stop);

  bool Start(Body body, int readyWithinMs) {
    const std::string socket =
        RuntimeFolder() + "/class-" + GuidToString(CLSID_Curator) + ".sock";
    int ready[2], stop[2];
    if (pipe(ready) != 0) return false;
    if (pipe(stop) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      for (int fd = 3; fd < 1024; ++fd)
        if (fd != ready[1] && fd != stop[0]) close(fd);
      body(socket, ready[1], stop[0]);
      _exit(0);
    }
    close(ready[1]);
    close(stop[0]);
    ready_ = ready[0];
    stop_ = stop[1];
    char c = 0;
    pollfd p{ready_, POLLIN, 0};
    return pid_ > 0 && poll(&p, 1, readyWithinMs) == 1 && read(ready_, &c, 1) == 1;
  }
  // True when the child ended.
  bool Stop() {
    if (pid_ <= 0) return false;
    close(stop_);
    close(ready_);
    int status = 0;
    return waitpid(std::exchange(pid_, -1), &status, 0) > 0;
  }
  ~HostilePeer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Stop();
    }
  }

 private:
  pid_t pid_ = -1;
  int ready_ = -1;
  int stop_ = -1;
};

TEST_F(CuratorServerTest, HostileConnectionsFromOneProcessLeaveTheServerBoundedAndServing) {
  MakeDatabase();
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  const tamsel::testing::ProcessUse before = UseOf(server->pid());
  HostilePeer hostile;
  ASSERT_TRUE(hostile.Start(Flood, 60000));

  // Normal clients are answered within a second, over their old connection and a new one.
  CoSetThreadCallTimeout(1000);
  ICategory* root = nullptr;
  EXPECT_EQ(curator->GetRootCategory(&root), S_OK);
  Drop(root);
  ISessionSet* set = CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
  EXPECT_NE(set, nullptr);
  Drop(set);
  CoSetThreadCallTimeout(0);
  const tamsel::testing::ProcessUse during = UseOf(server->pid());
  EXPECT_LE(during.descriptors, before.descriptors + tamsel::remote::kMaxConnectionsPerPeer + 2);
  EXPECT_LE(during.threads, before.threads + tamsel::remote::kMaxConnectionsPerPeer + 2);
  EXPECT_LE(during.residentKb, before.residentKb + kMemoryBoundKb);

  EXPECT_TRUE(hostile.Stop());
  const DWORD start = GetTickCount();
  while (UseOf(server->pid()).descriptors > before.descriptors + 2 &&
         GetTickCount() - start < 20000)
    Sleep(20);
  EXPECT_LE(UseOf(server->pid()).descriptors, before.descriptors + 2);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_TRUE(server->WaitExitCode().has_value());
}

constexpr int kLargeFrameConnections = 16;

// The hostile process: kLargeFrameConnections connections to the socket, each a greeting and then
// a frame of the largest length but for its last byte, sent on all of them at once (the server
// cuts those its budgets have no room for). Writes one byte to `ready` once all are sent, holds
// them until `stop` closes, closes them and ends.
[[noreturn]] void LargeFramesCutShort(const std::string& socket, int ready, int stop) {
  std::vector<std::unique_ptr<tamsel::testing::RawWireClient>> connections;
  RawBody hello;
  hello.String(tamsel::testing::RawWireClient::OwnName())
      .Pod<uint32_t>(getpid())
      .Pod<uint32_t>(tamsel::remote::kProtocolVersion);
  const std::vector<uint8_t> helloFrame =
      tamsel::testing::RawWireClient::FrameBytes(FrameType::Hello, 0, hello.bytes());
  const std::vector<uint8_t> chunk(1u << 20, 0xAB);
  for (int i = 0; i < kLargeFrameConnections; ++i)
    connections.push_back(std::make_unique<tamsel::testing::RawWireClient>(socket));
  std::vector<std::thread> senders;
  for (auto& connection : connections) {
    senders.emplace_back([&, c = connection.get()] {
      c->SendRaw(helloFrame.data(), helloFrame.size());
      const uint32_t header[3] = {static_cast<uint32_t>(tamsel::remote::kMaxMessageBytes),
                                  static_cast<uint32_t>(FrameType::Call), 1};
      size_t left = tamsel::remote::kMaxMessageBytes - 1 - (sizeof header - 4);
      if (!c->SendRaw(header, sizeof header)) return;
      while (left && c->SendRaw(chunk.data(), std::min(left, chunk.size())))
        left -= std::min(left, chunk.size());
    });
  }
  for (std::thread& t : senders) t.join();
  char c = 'r';
  if (write(ready, &c, 1) != 1) _exit(1);
  pollfd p{stop, POLLIN, 0};
  poll(&p, 1, 60000);
  connections.clear();
  _exit(0);
}

// Frames of peers that closed left the server tens to hundreds of MiB larger for good: the
// allocator kept the freed buffers.
TEST_F(CuratorServerTest, MemoryOfLargeFramesCutShortComesBackOnceTheirPeersClose) {
  MakeDatabase();
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  const tamsel::testing::ProcessUse before = UseOf(server->pid());
  HostilePeer hostile;
  ASSERT_TRUE(hostile.Start(LargeFramesCutShort, 120000));
  EXPECT_TRUE(hostile.Stop());

  // Once the peer's connections are closed, the frames' memory goes back soon after.
  const DWORD start = GetTickCount();
  while (UseOf(server->pid()).descriptors > before.descriptors && GetTickCount() - start < 20000)
    Sleep(20);
  EXPECT_LE(UseOf(server->pid()).descriptors, before.descriptors);
  const DWORD closed = GetTickCount();
  while (UseOf(server->pid()).residentKb > before.residentKb + kLargeFramesKeptKb &&
         GetTickCount() - closed < 5000)
    Sleep(20);
  EXPECT_LE(UseOf(server->pid()).residentKb, before.residentKb + kLargeFramesKeptKb);
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_TRUE(server->WaitExitCode().has_value());
}

// The database folder was made 0755 and object files written 0644: other users could read every
// object. A folder left open is tightened when the server starts.
TEST_F(CuratorServerTest, TheDatabaseIsTheUsersAlone) {
  MakeDatabase();
  ASSERT_EQ(chmod(Folder().c_str(), 0755), 0);
  auto server = StartServer();
  ICurator* curator = CreateLocal<ICurator>(CLSID_Curator);
  ASSERT_NE(curator, nullptr);
  NewNamedSubcat(curator, "Private");
  ForceShutdown(curator);
  Drop(curator);
  EXPECT_TRUE(server->WaitExitCode().has_value());
  struct stat st {};
  ASSERT_EQ(stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  int files = 0;
  DIR* dir = opendir(Folder().c_str());
  ASSERT_NE(dir, nullptr);
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    ASSERT_EQ(lstat((Folder() + "/" + e->d_name).c_str(), &st), 0);
    if (!S_ISREG(st.st_mode)) continue;
    ++files;
    EXPECT_EQ(st.st_mode & 0777, 0600u) << e->d_name;
  }
  closedir(dir);
  EXPECT_GT(files, 0);
}

}  // namespace
