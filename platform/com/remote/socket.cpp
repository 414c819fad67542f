/*
 * Opens Unix-domain stream sockets by path, checks who is at the other end and writes to them.
 * Binding and connecting both go through SocketAddress, so long paths work the same way in each.
 * ListenAt uses ConnectTo to tell a live listener from a file left behind. Both save errno around
 * close, which may change it, because callers read the reason from there.
 */
#include "platform/com/remote/socket.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/base/userdirs.h"

namespace tamsel::remote {

namespace {

// Paths longer than sun_path are reached through the folder's descriptor.
struct SocketAddress {
  sockaddr_un addr{};
  socklen_t length = 0;
  // Must stay open until bind or connect is done, since the /proc path leads through it.
  int folderFd = -1;

  explicit SocketAddress(const std::string& path) {
    addr.sun_family = AF_UNIX;
    std::string target = path;
    // With descriptor 7 for the folder, a long path ending in "/p12-0000abcd.sock" becomes
    // "/proc/self/fd/7/p12-0000abcd.sock". If the folder cannot be opened, the path names
    // descriptor -1 and the later bind or connect fails.
    if (path.size() >= sizeof addr.sun_path) {
      const size_t slash = path.rfind('/');
      folderFd = open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      target = "/proc/self/fd/" + std::to_string(folderFd) + path.substr(slash);
    }
    // addr starts zeroed, so copying one byte less than the field holds leaves a terminator.
    std::strncpy(addr.sun_path, target.c_str(), sizeof addr.sun_path - 1);
    length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + std::strlen(addr.sun_path) + 1);
  }
  ~SocketAddress() {
    if (folderFd >= 0) close(folderFd);
  }
  const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&addr); }
};

int NewSocket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

}  // namespace

std::string SocketPath(const std::string& name) {
  const std::string folder = RuntimeFolder();
  return folder.empty() ? std::string() : folder + "/" + name + ".sock";
}

bool IsProcessEndpointName(const std::string& name, pid_t* pid) {
  constexpr size_t kHexDigits = 8;
  const size_t dash = name.find('-');
  // In "p4242-00001a2b" the dash is at 5 and the size is 5 + 1 + 8 = 14. A dash between 2 and 11
  // allows one to ten digits, too few to overflow number.
  if (name.size() < 2 || name[0] != 'p' || dash == std::string::npos || dash < 2 || dash > 11 ||
      name.size() != dash + 1 + kHexDigits)
    return false;
  unsigned long long number = 0;
  for (size_t i = 1; i < dash; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    number = number * 10 + static_cast<unsigned>(name[i] - '0');
  }
  for (size_t i = dash + 1; i < name.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f'))
      return false;
  // Keeps the number within a positive 32-bit pid_t: 2147483647 passes, 2147483648 does not.
  if (number == 0 || number > 0x7FFFFFFFull) return false;
  if (pid) *pid = static_cast<pid_t>(number);
  return true;
}

int ListenAt(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = NewSocket();
    if (fd < 0) return -1;
    SocketAddress address(path);
    if (bind(fd, address.get(), address.length) == 0) {
      // Done before listen, so nobody can connect while the file still has its default mode.
      chmod(path.c_str(), 0600);
      if (listen(fd, 64) == 0) return fd;
      const int e = errno;
      close(fd);
      errno = e;
      return -1;
    }
    const int e = errno;
    close(fd);
    // Only a taken path gets a second try, and only one: if another process binds it after the
    // unlink below, EADDRINUSE is reported.
    if (e != EADDRINUSE || attempt > 0) {
      errno = e;
      return -1;
    }
    // A file is there: replace it only when nobody listens on it any more.
    int probe = ConnectTo(path);
    if (probe >= 0) {
      close(probe);
      errno = EADDRINUSE;
      return -1;
    }
    unlink(path.c_str());
  }
  // Not reached, as the second pass returns in every case.
  return -1;
}

int ConnectTo(const std::string& path) {
  if (path.empty()) {
    errno = ENOENT;
    return -1;
  }
  int fd = NewSocket();
  if (fd < 0) return -1;
  SocketAddress address(path);
  while (connect(fd, address.get(), address.length) != 0) {
    if (errno == EINTR) continue;
    const int e = errno;
    close(fd);
    errno = e;
    return -1;
  }
  return fd;
}

bool PeerIsSameUser(int fd, const char* what, pid_t* peerPid) {
  ucred cred{};
  socklen_t length = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) {
    std::fprintf(stderr, "tamsel_com: %s: cannot identify the peer (%s); connection refused\n",
                 what, std::strerror(errno));
    return false;
  }
  if (cred.uid != getuid()) {
    std::fprintf(stderr,
                 "tamsel_com: %s: refused a connection from process %ld of user %ld (this user "
                 "is %ld)\n",
                 what, static_cast<long>(cred.pid), static_cast<long>(cred.uid),
                 static_cast<long>(getuid()));
    return false;
  }
  // Written only for an accepted peer; after a refusal the caller's variable is unchanged.
  if (peerPid) *peerPid = cred.pid;
  return true;
}

bool SendAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size) {
    // MSG_NOSIGNAL turns a vanished peer into an error here, where SIGPIPE could end the process.
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

ssize_t SendNow(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  size_t sent = 0;
  while (sent < size) {
    const ssize_t n = send(fd, p + sent, size - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // A full socket is no failure: if it takes 6000 of 10000 bytes, the answer is 6000 and the
    // caller keeps the rest.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // A real error gives -1 even when earlier rounds sent something, so that count is lost.
    if (n <= 0) return -1;
    sent += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(sent);
}

}  // namespace tamsel::remote
