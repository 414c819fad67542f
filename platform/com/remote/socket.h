// Unix-domain stream sockets in the user's runtime folder, with the peer's user id checked on
// every connection.
#pragma once

#include <sys/types.h>

#include <string>

namespace tamsel::remote {

// The socket file of an endpoint ("p<pid>-<hex>" for a process, "class-{CLSID}" for a published
// class): RuntimeFolder()/<name>.sock. Empty when the user has no usable runtime folder.
std::string SocketPath(const std::string& name);

// A process's endpoint name: "p", its process id in decimal, "-" and 8 lowercase hex digits. Names
// that come from a peer are used (in paths, as holders) only when they pass this check; *pid
// receives the process id the name carries.
bool IsProcessEndpointName(const std::string& name, pid_t* pid = nullptr);

// A listening socket bound to path (a stale file left by a dead process is replaced; a live
// listener is not). -1 with errno on failure; EADDRINUSE when a live listener has the path.
int ListenAt(const std::string& path);

// A connected socket, or -1 with errno (ENOENT or ECONNREFUSED: nobody listens there).
int ConnectTo(const std::string& path);

// True when the peer of fd runs as this process's user. Otherwise logs the refusal on stderr
// (naming `what`) and answers false; the caller closes fd.
bool PeerIsSameUser(int fd, const char* what, pid_t* peerPid = nullptr);

// A whole write; false when the peer is gone or the socket failed.
bool SendAll(int fd, const void* data, size_t size);
// As much of data as the socket takes now, without waiting: the bytes sent (0 when it takes none
// now), -1 when the peer is gone or the socket failed.
ssize_t SendNow(int fd, const void* data, size_t size);

}  // namespace tamsel::remote
