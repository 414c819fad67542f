// What the cross-process tests share: the test server registered as a local server, activation,
// a client process forked from the test, and waiting for conditions and for processes.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/base/threads.h"
#include "platform/base/userdirs.h"
#include "platform/com/messages.h"
#include "platform/com/remote/tests/test_objects.h"
#include "platform/registry/registry.h"
#include "testsupport/tamsel_home.h"

namespace crossprocess {

// A generous bound for events that come within milliseconds.
inline constexpr DWORD kPatienceMs = 20000;

// Registers `program` as the test server class's local server.
inline void RegisterTestServer(const std::string& path = TEST_SERVER_PATH) {
  const std::string key =
      "Software\\Classes\\CLSID\\" + GuidToString(CLSID_RemoteTestServer) + "\\LocalServer32";
  HKEY h = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0,
                                          KEY_ALL_ACCESS, nullptr, &h, nullptr));
  ASSERT_EQ(ERROR_SUCCESS,
            RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>(path.size() + 1)));
  RegCloseKey(h);
}

inline ITestCalls* Activate() {
  ITestCalls* calls = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                                IID_OF(ITestCalls), reinterpret_cast<void**>(&calls));
  EXPECT_EQ(S_OK, hr);
  return calls;
}

struct Counts {
  LONG external = -1, live = -1, pid = -1;
};
inline Counts CountsOf(ITestCalls* calls) {
  Counts c;
  EXPECT_EQ(S_OK, calls->Counts(&c.external, &c.live, &c.pid));
  return c;
}

inline void PumpOnce() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Polls (serving this thread's messages) until done() or the patience runs out.
inline bool Eventually(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > kPatienceMs) return false;
    PumpOnce();
    Sleep(2);
  }
  return true;
}

// The process's state letter (R, S, T, Z ...); 0 when there is no such process.
inline char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return 0;
  std::string line;
  std::getline(stat, line);
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : 0;
}
inline bool ProcessGone(pid_t pid) {
  const char state = ProcessState(pid);
  return state == 0 || state == 'Z';
}
inline void Stop(pid_t pid) {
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

// In a client process: the runtime, then an object of the test server's; NULL when either fails
// (a child reports failures by its exit code).
inline ITestCalls* ClientActivate() {
  ITestCalls* calls = nullptr;
  if (FAILED(CoInitialize(nullptr)) ||
      FAILED(CoCreateInstance(CLSID_RemoteTestServer, nullptr, CLSCTX_LOCAL_SERVER,
                              IID_OF(ITestCalls), reinterpret_cast<void**>(&calls))))
    return nullptr;
  return calls;
}

inline void Await(int in) {
  char c;
  if (read(in, &c, 1) != 1) _exit(90);
}
inline void Report(int out, LONG v) {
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

// The socket at which the test server publishes its class.
inline std::string ClassSocketPath() {
  return RuntimeFolder() + "/class-" + GuidToString(CLSID_RemoteTestServer) + ".sock";
}

}  // namespace crossprocess
