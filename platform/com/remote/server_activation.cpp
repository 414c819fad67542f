// Activation of a class served by a local server program: one running server per user and class.
// A client asks the server at the class's socket first; when nobody answers there, it takes the
// class's activation lock (a lock file in the runtime folder), asks once more and, when nobody
// answers still, starts the program with /Embedding and waits until the class is published, the
// program ends, or the time limit passes. The wait for the lock and for the server's answers
// counts against the same limit.
#include <errno.h>
#include <fcntl.h>
#include <linux/close_range.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#undef LOCK_WRITE
#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/com/remote/builtin_classes.h"
#include "platform/com/remote/class_table.h"
#include "platform/com/remote/connection.h"
#include "platform/com/remote/keep_alive.h"
#include "platform/com/remote/socket.h"

// <fcntl.h> names a flock flag LOCK_WRITE, as stream.h names a stream lock type.
#undef LOCK_WRITE

extern char** environ;

namespace tamsel::remote {
namespace {

constexpr DWORD kServerStartLimitMs = 30000;
constexpr int kPollMs = 10;
// The descriptor through which a started server tells its starter that it still runs: the
// starter sees the pipe close when the server ends. The server's runtime keeps it away from the
// programs the server starts in turn.
constexpr const char* kActivationFdVariable = "TAMSEL_ACTIVATION_FD";

// Splits a command line at blanks; double quotes group.
std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

// Starts the server detached from this process. *alive is the read end of a pipe that closes
// when the server ends. CO_E_SERVER_EXEC_FAILURE when it cannot be started.
HRESULT StartServer(const std::string& commandLine, int* alive) {
  std::vector<std::string> args = SplitCommandLine(commandLine);
  if (args.empty()) return CO_E_SERVER_EXEC_FAILURE;
  args.push_back("/Embedding");
  int status[2], life[2];
  if (pipe2(status, O_CLOEXEC) != 0) return CO_E_SERVER_EXEC_FAILURE;
  if (pipe2(life, O_CLOEXEC) != 0) {
    close(status[0]);
    close(status[1]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string lifeVariable = std::string(kActivationFdVariable) + "=" + std::to_string(life[1]);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, kActivationFdVariable, std::strlen(kActivationFdVariable)) != 0)
      envp.push_back(*e);
  envp.push_back(lifeVariable.data());
  envp.push_back(nullptr);
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);

  const pid_t child = fork();
  if (child == 0) {
    setsid();
    if (fork() != 0) _exit(0);  // the server is nobody's child but init's
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
    }
    // Nothing of the client's but the standard streams and the life pipe reaches the server.
    close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
    fcntl(life[1], F_SETFD, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(argv[0], argv.data(), envp.data());
    const int e = errno;
    ssize_t ignored = write(status[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  close(status[1]);
  close(life[1]);
  if (child < 0) {
    close(status[0]);
    close(life[0]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  int ignored;
  while (waitpid(child, &ignored, 0) < 0 && errno == EINTR) {
  }
  int execError = 0;
  ssize_t n;
  while ((n = read(status[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  close(status[0]);
  if (n > 0) {
    std::fprintf(stderr, "tamsel_com: cannot start %s: %s\n", argv[0], std::strerror(execError));
    close(life[0]);
    return CO_E_SERVER_EXEC_FAILURE;
  }
  *alive = life[0];
  return S_OK;
}

// The published class object: S_OK with *ppv, CO_E_SERVER_STOPPING or RPC_E_DISCONNECTED when
// nobody serves it now (no socket, or a server on its way out), RPC_E_TIMEOUT when the server
// does not answer within timeoutMs, else the server's answer.
HRESULT AskServer(REFCLSID clsid, REFIID riid, void** ppv, DWORD timeoutMs) {
  std::shared_ptr<Connection> c = ConnectVia(SocketPath(ClassSocketName(clsid)));
  if (!c) return RPC_E_DISCONNECTED;
  FrameBuffer frame = NewFrame();
  WireWriter w;
  w.Pod(clsid);
  w.Pod(riid);
  frame.insert(frame.end(), w.buffer().begin(), w.buffer().end());
  FrameBuffer reply;
  HRESULT status = c->Request(FrameType::GetClassObject, frame, &reply, timeoutMs);
  if (status == S_OK) status = TransportStatus(reply);
  if (status != S_OK) return status;
  WireReader r(reply.data() + kReplyHeaderBytes, reply.size() - kReplyHeaderBytes, &c->Peer());
  if (!r.Interface(riid, ppv)) return RPC_E_DISCONNECTED;
  return *ppv ? S_OK : E_NOINTERFACE;
}

bool NobodyServes(HRESULT hr) { return hr == RPC_E_DISCONNECTED || hr == CO_E_SERVER_STOPPING; }

// Marks the descriptor inherited from the starter so that it is not handed on.
struct ActivationDescriptor {
  ActivationDescriptor() {
    const char* v = std::getenv(kActivationFdVariable);
    if (!v) return;
    const int fd = std::atoi(v);
    if (fd > 2) fcntl(fd, F_SETFD, FD_CLOEXEC);
    unsetenv(kActivationFdVariable);
  }
} activationDescriptor;

}  // namespace

HRESULT GetLocalServerObject(REFCLSID clsid, const std::string& commandLine, REFIID riid,
                             void** ppv) {
  *ppv = nullptr;
  // Everything below, the wait for another client's activation included, ends within the limit:
  // a server that never answers holds up nobody for good.
  const DWORD limitMs = CoGetThreadCallTimeout()
                            ? std::min(CoGetThreadCallTimeout(), kServerStartLimitMs)
                            : kServerStartLimitMs;
  const DWORD started = GetTickCount();
  auto left = [&] {
    const DWORD spent = GetTickCount() - started;
    return spent < limitMs ? limitMs - spent : 0;
  };
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return CO_E_SERVER_EXEC_FAILURE;
  // A server is given as long to answer as any peer is before it counts as silent.
  auto ask = [&] {
    const DWORD timeoutMs = std::min(left(), PeerSilenceMs());
    const HRESULT hr = timeoutMs ? AskServer(clsid, riid, ppv, timeoutMs) : RPC_E_TIMEOUT;
    return hr == RPC_E_TIMEOUT ? CO_E_SERVER_EXEC_FAILURE : hr;
  };
  // A running server is asked at once: the lock only keeps clients from starting two.
  HRESULT hr = ask();
  if (!NobodyServes(hr)) return hr;
  FileLock lock(folder + "/" + ClassSocketName(clsid) + ".lock", true, left());
  if (!lock.Held()) return CO_E_SERVER_EXEC_FAILURE;
  hr = ask();  // another client may have started one meanwhile
  if (!NobodyServes(hr)) return hr;
  int alive = -1;
  hr = StartServer(commandLine, &alive);
  if (FAILED(hr)) return hr;
  for (;;) {
    hr = ask();
    if (!NobodyServes(hr)) break;
    pollfd p{alive, POLLIN, 0};
    const bool ended = poll(&p, 1, kPollMs) > 0;
    if (ended || left() == 0) {
      hr = ask();  // it may have published just before it ended
      if (NobodyServes(hr)) hr = CO_E_SERVER_EXEC_FAILURE;
      break;
    }
  }
  close(alive);
  return hr;
}

HRESULT GetRunningServerObject(REFCLSID clsid, REFIID riid, void** ppv) {
  *ppv = nullptr;
  const DWORD limitMs = CoGetThreadCallTimeout()
                            ? std::min(CoGetThreadCallTimeout(), kServerStartLimitMs)
                            : kServerStartLimitMs;
  const HRESULT hr = AskServer(clsid, riid, ppv, std::min(limitMs, PeerSilenceMs()));
  return NobodyServes(hr) || hr == RPC_E_TIMEOUT ? REGDB_E_CLASSNOTREG : hr;
}

}  // namespace tamsel::remote
