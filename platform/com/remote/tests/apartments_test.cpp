// Calls between the apartments of one process: into a single-threaded apartment through its
// message loop, the global interface table, marshalling between threads, disconnecting, the
// message filter, the call timeout.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>

#include "testsupport/apartments.h"
#include "platform/base/threads.h"
#include "platform/com/messages.h"
#include "platform/com/remote/tests/argument_checks.h"
#include "platform/com/remoting.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::PumpUntil;
using tamsel::testing::RunInMta;

template <class I>
I* Unmarshal(IStream* stream) {
  I* p = nullptr;
  EXPECT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, IID_OF(I), reinterpret_cast<void**>(&p)));
  return p;
}

class ApartmentsTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ApartmentsTest, CallsFromTheMtaRunOnTheStaThreadWithEveryArgumentKind) {
  ITestCalls* calls = NewTestCalls();
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(IID_OF(ITestCalls), calls, &stream));
  TestSink* sink = new TestSink(3);
  const DWORD staThread = GetCurrentThreadId();
  RunInMta([&] {
    ITestCalls* proxy = Unmarshal<ITestCalls>(stream);
    ASSERT_NE(nullptr, proxy);
    EXPECT_NE(static_cast<void*>(calls), static_cast<void*>(proxy));
    CheckEveryArgumentKind(proxy);
    // The MTA's own sink, called back from the STA: no proxy on the way in.
    LONG answer = 0;
    EXPECT_EQ(S_OK, proxy->Callback(sink, 4, &answer));
    EXPECT_EQ(43, answer);
    proxy->Release();
  });
  EXPECT_NE(staThread, sink->lastThread.load());
  sink->Release();
  calls->Release();
  // The proxy's references come back to this apartment as queued work.
  PumpUntil([] { return g_liveObjects.load() == 0; });
}

TEST_F(ApartmentsTest, GlobalInterfaceTableHandsOutProxiesToOtherApartments) {
  IGlobalInterfaceTable* git = nullptr;
  ASSERT_EQ(S_OK, CoCreateInstance(CLSID_StdGlobalInterfaceTable, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_OF(IGlobalInterfaceTable), reinterpret_cast<void**>(&git)));
  TestSink* sink = new TestSink(5);
  DWORD cookie = 0;
  ASSERT_EQ(S_OK, git->RegisterInterfaceInGlobal(sink, IID_OF(ITestSink), &cookie));
  ITestSink* same = nullptr;
  ASSERT_EQ(S_OK, git->GetInterfaceFromGlobal(cookie, IID_OF(ITestSink),
                                              reinterpret_cast<void**>(&same)));
  EXPECT_EQ(static_cast<ITestSink*>(sink), same);  // its own apartment gets the object itself
  same->Release();
  RunInMta([&] {
    ITestSink* proxy = nullptr;
    ASSERT_EQ(S_OK, git->GetInterfaceFromGlobal(cookie, IID_OF(ITestSink),
                                                reinterpret_cast<void**>(&proxy)));
    EXPECT_NE(static_cast<ITestSink*>(sink), proxy);
    LONG answer = 0;
    EXPECT_EQ(S_OK, proxy->Notify(2, &answer));
    EXPECT_EQ(25, answer);
    proxy->Release();
  });
  EXPECT_EQ(GetCurrentThreadId(), sink->lastThread.load());
  EXPECT_EQ(S_OK, git->RevokeInterfaceFromGlobal(cookie));
  ITestSink* gone = reinterpret_cast<ITestSink*>(1);
  EXPECT_EQ(E_INVALIDARG, git->GetInterfaceFromGlobal(cookie, IID_OF(ITestSink),
                                                      reinterpret_cast<void**>(&gone)));
  EXPECT_EQ(nullptr, gone);
  sink->Release();
  git->Release();
}

TEST_F(ApartmentsTest, DisconnectedObjectAnswersDisconnected) {
  ITestCalls* calls = NewTestCalls();
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(IID_OF(ITestCalls), calls, &stream));
  ITestCalls* proxy = nullptr;
  RunInMta([&] {
    proxy = Unmarshal<ITestCalls>(stream);
    EXPECT_EQ(S_OK, proxy->Nothing());
  });
  EXPECT_EQ(S_OK, CoDisconnectObject(calls, 0));
  RunInMta([&] {
    LONG external = 7, live = 7, pid = 7;
    EXPECT_EQ(RPC_E_DISCONNECTED, proxy->Counts(&external, &live, &pid));
    EXPECT_EQ(0, external);
    proxy->Release();
  });
  EXPECT_EQ(0, g_externalReferences.load());
  calls->Release();
}

// A filter that refuses incoming calls while `refuse` is set.
class RefusingFilter final : public IMessageFilter {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IMessageFilter)) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  DWORD HandleInComingCall(DWORD callType, HTASK, DWORD, LPINTERFACEINFO info) override {
    lastCallType = callType;
    if (info) lastMethod = info->wMethod;
    return refuse ? SERVERCALL_REJECTED : SERVERCALL_ISHANDLED;
  }
  DWORD RetryRejectedCall(HTASK, DWORD, DWORD) override { return 0xFFFFFFFF; }
  DWORD MessagePending(HTASK, DWORD, DWORD) override { return PENDINGMSG_WAITDEFPROCESS; }

  std::atomic<bool> refuse{true};
  std::atomic<DWORD> lastCallType{0};
  std::atomic<WORD> lastMethod{0};
};

TEST_F(ApartmentsTest, MessageFilterDecidesAboutIncomingCalls) {
  RefusingFilter filter;
  IMessageFilter* previous = reinterpret_cast<IMessageFilter*>(1);
  ASSERT_EQ(S_OK, CoRegisterMessageFilter(&filter, &previous));
  EXPECT_EQ(nullptr, previous);
  TestSink* sink = new TestSink(0);
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(IID_OF(ITestSink), sink, &stream));
  RunInMta([&] {
    ITestSink* proxy = Unmarshal<ITestSink>(stream);
    LONG answer = 0;
    EXPECT_EQ(RPC_E_CALL_REJECTED, proxy->Notify(1, &answer));
    filter.refuse = false;
    EXPECT_EQ(S_OK, proxy->Notify(1, &answer));
    EXPECT_EQ(10, answer);
    proxy->Release();
    EXPECT_EQ(CO_E_NOT_SUPPORTED, CoRegisterMessageFilter(nullptr, nullptr));
  });
  EXPECT_EQ(static_cast<DWORD>(CALLTYPE_TOPLEVEL), filter.lastCallType.load());
  EXPECT_EQ(3, filter.lastMethod.load());
  EXPECT_EQ(1, sink->calls.load());
  IMessageFilter* mine = nullptr;
  EXPECT_EQ(S_OK, CoRegisterMessageFilter(nullptr, &mine));
  EXPECT_EQ(&filter, mine);
  sink->Release();
}

// A thread of an STA that waits for a reply serves calls for its own apartment meanwhile.
TEST_F(ApartmentsTest, WaitingStaServesCallsIntoItsOwnApartment) {
  IStream* stream = nullptr;
  std::atomic<bool> ready{false}, stop{false};
  std::thread other([&] {
    CoInitialize(nullptr);
    ITestCalls* calls = NewTestCalls();
    CoMarshalInterThreadInterfaceInStream(IID_OF(ITestCalls), calls, &stream);
    calls->Release();
    ready = true;
    PumpUntil([&] { return stop.load(); });
    CoUninitialize();
  });
  while (!ready) Sleep(1);
  ITestCalls* proxy = Unmarshal<ITestCalls>(stream);
  TestSink* sink = new TestSink(9);
  LONG answer = 0;
  EXPECT_EQ(S_OK, proxy->Callback(sink, 6, &answer));  // the other STA calls back while we wait
  EXPECT_EQ(69, answer);
  EXPECT_EQ(GetCurrentThreadId(), sink->lastThread.load());
  proxy->Release();
  sink->Release();
  stop = true;
  other.join();
}

// A call into an STA whose thread serves nothing: with a timeout the caller gives up, the late
// reply is dropped once the thread serves again and the proxy works as before; without a timeout
// the caller waits for as long as it takes.
TEST_F(ApartmentsTest, CallIntoABlockedStaTimesOutAndTheProxyWorksOnceItServesAgain) {
  constexpr DWORD kTimeoutMs = 100;
  ITestCalls* calls = NewTestCalls();
  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(IID_OF(ITestCalls), calls, &stream));
  std::atomic<bool> timedOut{false}, servedAgain{false}, blocked{false}, returned{false};
  std::thread caller([&] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ITestCalls* proxy = Unmarshal<ITestCalls>(stream);
    EXPECT_EQ(0u, CoSetThreadCallTimeout(kTimeoutMs));
    LONG external = 7, live = 7, pid = 7;
    EXPECT_EQ(RPC_E_TIMEOUT, proxy->Counts(&external, &live, &pid));
    EXPECT_EQ(0, external);
    EXPECT_EQ(0, live);
    EXPECT_EQ(0, pid);
    timedOut = true;
    // The STA runs the given-up call first; its reply goes nowhere.
    EXPECT_EQ(S_OK, proxy->Counts(&external, &live, &pid));
    EXPECT_EQ(getpid(), pid);
    EXPECT_EQ(kTimeoutMs, CoSetThreadCallTimeout(0));
    servedAgain = true;
    while (!blocked) Sleep(1);
    EXPECT_EQ(S_OK, proxy->Nothing());
    returned = true;
    proxy->Release();
    CoUninitialize();
  });
  while (!timedOut) Sleep(1);  // this STA serves nothing meanwhile
  PumpUntil([&] { return servedAgain.load(); });
  blocked = true;
  Sleep(3 * kTimeoutMs);
  EXPECT_FALSE(returned);
  PumpUntil([&] { return returned.load(); });
  caller.join();
  EXPECT_EQ(0u, CoGetThreadCallTimeout());  // the setting is the calling thread's own
  calls->Release();
  PumpUntil([] { return g_liveObjects.load() == 0; });
}

}  // namespace
