// The objects of the cross-apartment and cross-process tests, and the class the test server
// program serves.
#pragma once

#include <atomic>

#include "platform/com/remote/tests/test_interfaces_idl.h"

inline constexpr CLSID CLSID_RemoteTestServer = MakeGuid("{5A1D3F02-7C41-4E2B-9D55-0B7E21C4A1F0}");

// External references to every TestCalls object of the process (IExternalConnection), and the
// number of live ones.
extern std::atomic<LONG> g_externalReferences;
extern std::atomic<LONG> g_liveObjects;

// A new TestCalls object, as ITestCalls, with one reference.
ITestCalls* NewTestCalls();

// A sink that answers Notify(v) with v * 10 + the sink's own number, noting the thread it ran on.
class TestSink final : public ITestSink {
 public:
  explicit TestSink(LONG number) : number_(number) {}
  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;
  HRESULT Notify(LONG value, LONG* answer) override;

  std::atomic<DWORD> lastThread{0};
  std::atomic<LONG> calls{0};

 private:
  std::atomic<ULONG> refs_{1};
  LONG number_;
};

// The test server's class factory; LockServer and the objects it makes hold the server process.
IClassFactory* TestServerFactory();

// Set by the test server program: called on the server's thread when the server process's last
// reference goes.
extern void (*g_serverIdle)();
// Set by the test server program: the reference it holds from its start until the first object.
extern std::atomic<bool> g_startReferenceHeld;
