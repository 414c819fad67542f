// Helpers for tests that start the real database server program: the component libraries
// registered through their own entry points and the server's two classes registered as local
// servers of the built program (through the setup program's library), the per-user database
// record and folder, and small helpers to start, talk to and wait for server and client processes.
//
// The test target defines CURATOR_PROGRAM_PATH (the built server program) and
// CURATOR_LIBRARY_DIR (the build tree's folder of component libraries).
#pragma once

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Tools/setup/ComponentRegistration.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/com/remote/socket.h"
#include "platform/registry/registry.h"
#include "testsupport/child_process.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace tamsel::testing {

inline std::string LibraryDir() {
#ifdef CURATOR_LIBRARY_DIR
  return CURATOR_LIBRARY_DIR;
#else
  return BuildDir() + "/lib";
#endif
}

inline std::string CuratorProgram() {
#ifdef CURATOR_PROGRAM_PATH
  return Canonical(CURATOR_PROGRAM_PATH);
#else
  return BuildDir() + "/bin/Curator";
#endif
}

// Registers every component library of the build tree (DllRegisterServer) and both server classes
// as local servers of the built program, as the setup program does. The first failure is
// described in *failure.
inline bool RegisterCuratorServer(std::string* failure) {
  setup::ComponentRegistration libraries = setup::RegisterComponentLibraries(LibraryDir());
  if (!libraries.failures.empty()) {
    *failure = libraries.failures.front();
    return false;
  }
  if (libraries.registered.empty()) {
    *failure = "no component library in " + LibraryDir();
    return false;
  }
  return setup::RegisterServerProgram(CuratorProgram(), failure);
}

// The per-user database record naming `folder`, which is made when makeFolder.
inline bool MakeDatabaseRecord(const std::string& folder, bool makeFolder = true) {
  if (makeFolder && !CreateDirectories(folder)) return false;
  try {
    WritePrimaryDBRecord(MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}"),
                         "The category database of the current user.", folder);
    return true;
  } catch (const CException&) {
    return false;
  }
}

// A stand-in of the object file of object number `index` in the folder, `size` bytes long (at
// least 8): named as the store names object files and beginning with a compound file's signature,
// which is what makes a folder a database folder; the rest is `fill`. Its path.
inline std::string WriteObjectFileStandIn(const std::string& folder, unsigned index, size_t size,
                                          char fill = 'x') {
  char name[64];
  std::snprintf(name, sizeof name, "/{00000000-0000-0000-0000-%012X}.lin", index);
  std::string bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  bytes.resize(std::max<size_t>(size, bytes.size()), fill);
  const std::string path = folder + name;
  return WriteFileAtomically(path, bytes) ? path : std::string();
}

// The process id of the user's server that publishes the class now (from the peer credentials
// of a connection to its socket, made as the runtime makes it, so that a socket path too long
// for a socket address is reached too); 0 when none answers.
inline pid_t PublishedServerPid(REFCLSID clsid) {
  const int fd = remote::ConnectTo(remote::SocketPath("class-" + GuidToString(clsid)));
  if (fd < 0) return 0;
  pid_t pid = 0;
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0) pid = peer.pid;
  close(fd);
  return pid;
}

// Waits until a server publishes the class (the program `starting` must still run when given).
inline bool WaitUntilPublished(REFCLSID clsid, ChildProcess* starting = nullptr,
                               int timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (PublishedServerPid(clsid) == 0) {
    if (starting && starting->Wait(0)) return false;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// Whether a process runs (a process that ended but was not reaped yet does not).
inline bool ProcessRuns(pid_t pid) {
  if (pid <= 0 || kill(pid, 0) != 0) return false;
  std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
  size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// Waits until a process that is not this test's child has ended.
inline bool WaitUntilGone(pid_t pid, int timeoutMs = 30000) {
  const DWORD start = GetTickCount();
  while (ProcessRuns(pid)) {
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    Sleep(20);
  }
  return true;
}

// Kills (SIGKILL, as a crash or a power cut does to the server) the user's server that publishes
// the class, waiting at most waitMs for one to publish it; true once it has gone.
inline bool KillPublishedServer(REFCLSID clsid, int waitMs = 5000) {
  const DWORD start = GetTickCount();
  pid_t pid = 0;
  while (!(pid = PublishedServerPid(clsid))) {
    if (static_cast<int>(GetTickCount() - start) > waitMs) return false;
    Sleep(10);
  }
  return kill(pid, SIGKILL) == 0 && WaitUntilGone(pid);
}

}  // namespace tamsel::testing
