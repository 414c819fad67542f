// Caller threads and connection points: the notification queue and Ptr, delivery on a caller
// thread to a sink in another apartment, sinks that refuse, go away or stop answering, and the
// connection-point contract.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Common/COM/Caller.h"
#include "Common/COM/CallerThreadHolder.h"
#include "Common/COM/KeepAliveNotification.h"
#include "Common/Queue.h"
#include "Common/tests/event_sink.h"
#include "Common/tests/report_fixture.h"
#include "testsupport/apartments.h"

namespace {

using eventtest::EventSink;
using eventtest::SinkApartment;
using tamsel::testing::PumpUntil;

TEST(NotificationQueue, KeepsOrderAcrossBlocksAndThrowsWhenEmpty) {
  Queue<int, 10> queue;
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_THROW(queue.Pop(), Queue<int>::Error);
  for (int i = 1; i <= 25; ++i) queue.Push(i);
  EXPECT_EQ(queue.BlockCount(), 3);
  EXPECT_EQ(queue.Back(), 25);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(queue.Pop(), i);
  EXPECT_EQ(queue.BlockCount(), 2);  // the tenth entry of a block frees it
  for (int i = 11; i <= 25; ++i) EXPECT_EQ(queue.Pop(), i);
  EXPECT_TRUE(queue.IsEmpty());
  EXPECT_EQ(queue.BlockCount(), 1);  // emptied before its block was used up: kept
  queue.Push(26);
  EXPECT_EQ(queue.BlockCount(), 1);
  EXPECT_EQ(queue.Pop(), 26);
  try {
    queue.Back();
    ADD_FAILURE();
  } catch (Queue<int>::Error e) {
    EXPECT_EQ(e, Queue<int>::Empty);
  }
}

struct Counted {
  static inline int destroyed = 0;
  ~Counted() { ++destroyed; }
  std::atomic<LONG> refCount{0};
};

class PtrTest : public commontest::ReportTest {};

TEST_F(PtrTest, CountsReferencesAndReportsACountOutOfRange) {
  Configure(0, 8);
  Counted::destroyed = 0;
  {
    Ptr<Counted> a(new Counted);
    EXPECT_EQ(a->refCount, 1);
    Ptr<Counted> b = a;
    Ptr<Counted> c;
    c = b;
    EXPECT_EQ(a->refCount, 3);
    b.Release();
    c = Ptr<Counted>();
    EXPECT_EQ(a->refCount, 1);
    EXPECT_EQ(Counted::destroyed, 0);
  }
  EXPECT_EQ(Counted::destroyed, 1);
  EXPECT_EQ(LogText(), "");

  Counted* odd = new Counted;
  odd->refCount = 101;
  {
    Ptr<Counted> held(odd);  // reported, still counted
    EXPECT_EQ(odd->refCount, 102);
  }
  EXPECT_NE(LogText().find("Failed \"obj->refCount>=0 && obj->refCount<=100\"."),
            std::string::npos);
  EXPECT_NE(LogText().find("Failed \"obj->refCount>=1 && obj->refCount<=100\"."),
            std::string::npos);
  delete odd;
}

// A notification for ICategoryObjectEvents carrying a number in its object id.
class Numbered final : public NotificationBase {
 public:
  explicit Numbered(uint32_t n) : NotificationBase(IID_OF(ICategoryObjectEvents)), n_(n) {}
  Ptr<NotificationBase> Clone() const override {
    return Ptr<NotificationBase>(new Numbered(*this));
  }
  HRESULT Invoke(IUnknown* itf) override {
    GUID id{};
    id.Data1 = n_;
    return static_cast<ICategoryObjectEvents*>(itf)->OnObjectAdd(nullptr, id);
  }

 private:
  Numbered(const Numbered&) = default;
  uint32_t n_;
};

// The container of the connection points: counts the references sinks take on it.
class Container final : public IConnectionPointContainer {
 public:
  HRESULT QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
  std::atomic<ULONG> refs{0};
};

class CallerThreadTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CallerThreadHolder::Instance().TerminateThreads();
    for (Ptr<CallerThread>& thread : watched_) PumpUntil([&] { return Ended(thread); });
    watched_.clear();
    CoUninitialize();
    ReportTest::TearDown();
  }
  static bool Ended(const Ptr<CallerThread>& thread) { return thread->ExitCode() != STILL_ACTIVE; }
  // The sink's caller thread, kept so that the test ends only after it.
  Ptr<CallerThread> ThreadOf(IUnknown* sink) {
    Ptr<CallerThread> thread = CallerThreadHolder::Instance().Find(sink);
    if (thread) watched_.push_back(thread);
    return thread;
  }
  // One change: every thread's wake-up waits until all of it is queued.
  static void FireNumbers(Caller& point, uint32_t from, uint32_t to) {
    CallerThreadHolder::Instance().ResetAll();
    for (uint32_t n = from; n <= to; ++n) point.Fire(Ptr<NotificationBase>(new Numbered(n)));
    CallerThreadHolder::Instance().WakeAll();
  }
  static std::vector<uint32_t> Numbers(EventSink& sink) {
    std::vector<uint32_t> numbers;
    for (const eventtest::Heard& heard : sink.Log()) numbers.push_back(heard.id.Data1);
    return numbers;
  }
  size_t Reports(const std::string& part) {
    size_t n = 0;
    for (const std::string& line : LogLines())
      if (line.find(part) != std::string::npos) ++n;
    return n;
  }

  Container container_;
  std::vector<Ptr<CallerThread>> watched_;
};

TEST_F(CallerThreadTest, DeliversInOrderOnItsOwnThreadToASinkInAnotherApartment) {
  SinkApartment client;
  Caller point(&container_, IID_OF(ICategoryObjectEvents));
  DWORD cookie = 0;
  ASSERT_EQ(point.Advise(client.Proxy(), &cookie), S_OK);
  Ptr<CallerThread> thread = ThreadOf(client.Proxy());
  ASSERT_TRUE(thread);
  // Queued while this thread is busy, and while the caller thread drains.
  FireNumbers(point, 1, 12);
  FireNumbers(point, 13, 25);
  PumpUntil([&] { return client.Sink().Count() == 25; });
  std::vector<uint32_t> expected;
  for (uint32_t n = 1; n <= 25; ++n) expected.push_back(n);
  EXPECT_EQ(Numbers(client.Sink()), expected);
  for (const eventtest::Heard& heard : client.Sink().Log())
    EXPECT_EQ(heard.thread, client.ThreadId());
  EXPECT_EQ(point.Unadvise(cookie), S_OK);
  PumpUntil([&] { return Ended(thread); });
}

// A container that listens to its own connection point (as a handler aggregated into a category
// does): it records the numbers it hears and the threads it hears them on, and can fire again
// from inside a call.
class ListeningContainer final : public IConnectionPointContainer, public ICategoryObjectEvents {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid == IID_IUnknown || iid == IID_OF(IConnectionPointContainer))
      *out = static_cast<IConnectionPointContainer*>(this);
    if (iid == IID_OF(ICategoryObjectEvents)) *out = static_cast<ICategoryObjectEvents*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  HRESULT FindConnectionPoint(REFIID, IConnectionPoint**) override { return E_NOTIMPL; }
  HRESULT OnObjectAdd(ICategory*, GUID id) override {
    heard.push_back(id.Data1);
    threads.push_back(GetCurrentThreadId());
    if (id.Data1 == fireAgainAt && point)
      point->Fire(Ptr<NotificationBase>(new Numbered(id.Data1 + 100)));
    return S_OK;
  }
  HRESULT OnObjectDel(ICategory*, GUID) override { return S_OK; }

  std::atomic<ULONG> refs{0};
  std::vector<uint32_t> heard;
  std::vector<DWORD> threads;
  Caller* point = nullptr;
  uint32_t fireAgainAt = 0;
};

// The poster's thread delivers to a container that listens to itself, when it chooses to: what
// was fired by then arrives in order, on that thread, with what the calls fire themselves; no
// thread is started or counted, and no other thread delivers.
TEST_F(CallerThreadTest, AContainerListeningToItselfHearsOnlyWhenItsThreadDelivers) {
  ListeningContainer self;
  Caller point(&self, IID_OF(ICategoryObjectEvents));
  self.point = &point;
  self.fireAgainAt = 3;
  DWORD cookie = 0;
  ASSERT_EQ(point.Advise(static_cast<IConnectionPointContainer*>(&self), &cookie), S_OK);
  CallerThreadHolder& holder = CallerThreadHolder::Instance();
  Ptr<CallerThread> caller = holder.Find(static_cast<IConnectionPointContainer*>(&self));
  ASSERT_TRUE(caller);
  EXPECT_TRUE(caller->OnOwnThread());
  LONG counted = -1;
  ASSERT_EQ(holder.GetNumThreads(&counted), S_OK);
  EXPECT_EQ(counted, 0);

  FireNumbers(point, 1, 12);
  EXPECT_TRUE(holder.WaitingHere());
  // Messages served, and another thread asking, deliver nothing.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  std::thread([&] { holder.DeliverHere(); }).join();
  EXPECT_TRUE(self.heard.empty());

  holder.DeliverHere();
  std::vector<uint32_t> expected{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 103};
  EXPECT_EQ(self.heard, expected);
  EXPECT_EQ(self.threads, std::vector<DWORD>(expected.size(), GetCurrentThreadId()));
  EXPECT_FALSE(holder.WaitingHere());

  // What waits when the container stops listening is dropped.
  FireNumbers(point, 20, 20);
  EXPECT_EQ(point.Unadvise(cookie), S_OK);
  EXPECT_TRUE(Ended(caller));
  holder.DeliverHere();
  EXPECT_EQ(self.heard.size(), expected.size());
  // The count drops the stopped caller, which lets the container go.
  caller = Ptr<CallerThread>();
  ASSERT_EQ(holder.GetNumThreads(&counted), S_OK);
  EXPECT_FALSE(holder.Find(static_cast<IConnectionPointContainer*>(&self)));
  EXPECT_EQ(self.refs, 0u);
}

TEST_F(CallerThreadTest, ConnectionPointCountsCookiesAndRefusesWhatItCannotServe) {
  SinkApartment first, second, refusing;
  refusing.Sink().eventQi = E_NOINTERFACE;
  Caller point(&container_, IID_OF(ICategoryObjectEvents));
  DWORD a = 0, b = 0, c = 7;
  ASSERT_EQ(point.Advise(first.Proxy(), &a), S_OK);
  ASSERT_EQ(point.Advise(second.Proxy(), &b), S_OK);
  ThreadOf(first.Proxy());
  ThreadOf(second.Proxy());
  EXPECT_EQ(a, 1u);
  EXPECT_EQ(b, 2u);
  EXPECT_EQ(container_.refs, 2u);  // each connection holds the container

  EXPECT_EQ(point.Advise(refusing.Proxy(), &c), CONNECT_E_CANNOTCONNECT);
  EXPECT_FALSE(CallerThreadHolder::Instance().Find(refusing.Proxy()));
  EXPECT_EQ(Reports("A sink for IID {334A58B1-8041-11D2-95E2-00006E248512} does not support that "
                    "interface."),
            1u);
  EXPECT_EQ(point.Advise(nullptr, &c), E_POINTER);

  IEnumConnections* list = nullptr;
  ASSERT_EQ(point.EnumConnections(&list), S_OK);
  CONNECTDATA got[3] = {};
  ULONG fetched = 0;
  EXPECT_EQ(list->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].dwCookie + got[1].dwCookie, 3u);
  for (ULONG i = 0; i < fetched; ++i) got[i].pUnk->Release();
  list->Release();

  EXPECT_EQ(point.Unadvise(a), S_OK);
  EXPECT_EQ(point.Unadvise(a), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point.Unadvise(b), S_OK);
  EXPECT_EQ(container_.refs, 0u);
  IID iid{};
  EXPECT_EQ(point.GetConnectionInterface(&iid), S_OK);
  EXPECT_EQ(iid, IID_OF(ICategoryObjectEvents));
}

TEST_F(CallerThreadTest, OneSinkOnTwoConnectionPointsHasOneThread) {
  SinkApartment client;
  Caller objects(&container_, IID_OF(ICategoryObjectEvents));
  Caller props(&container_, IID_OF(IObjectPropEvents));
  DWORD a = 0, b = 0;
  ASSERT_EQ(objects.Advise(client.Proxy(), &a), S_OK);
  Ptr<CallerThread> thread = ThreadOf(client.Proxy());
  ASSERT_EQ(props.Advise(client.Proxy(), &b), S_OK);
  EXPECT_EQ(ThreadOf(client.Proxy()).get(), thread.get());
  EXPECT_EQ(thread->Connections(), 2);
  ASSERT_EQ(objects.Unadvise(a), S_OK);
  EXPECT_TRUE(thread->Running());
  FireNumbers(objects, 1, 1);  // nobody listens there any more
  FireNumbers(props, 2, 2);    // not for this interface: nothing queued
  EXPECT_FALSE(thread->HasQueued());
  ASSERT_EQ(props.Unadvise(b), S_OK);
  EXPECT_FALSE(thread->Running());
  PumpUntil([&] { return Ended(thread); });
  EXPECT_EQ(client.Sink().calls, 0);
}

// How a sink answers, what is sent to it, and whether its thread goes on.
struct SinkCase {
  const char* name;
  std::function<void(SinkApartment&)> arrange;
  bool ping;    // a keep-alive ping, else one notification
  int calls;    // calls of the sink's event method
  bool goesOn;  // the thread still runs afterwards
  const char* report;
};

TEST_F(CallerThreadTest, SinksThatLackAnInterfaceRetryFailOrWereDisconnected) {
  const SinkCase cases[] = {
      {"lacks IKeepAlive", [](SinkApartment& c) { c.Sink().keepAlive = false; }, true, 0, true,
       "A connection-point client (IID {C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}) QueryInterface "
       "returned E_NOINTERFACE."},
      {"asks twice for a retry", [](SinkApartment& c) { c.Sink().retries = 2; }, false, 3, true,
       nullptr},
      {"fails its ping", [](SinkApartment& c) { c.Sink().pingAnswer = E_FAIL; }, true, 0, false,
       "(IID {C1E593CF-E40F-4F90-B7F9-B67DD3876C7A}) has been unexpectedly cut off."},
      {"was disconnected", [](SinkApartment& c) { c.Disconnect(); }, false, 0, false,
       "(IID {334A58B1-8041-11D2-95E2-00006E248512}) has been unexpectedly cut off."},
  };
  for (const SinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    SinkApartment client;
    Caller point(&container_, IID_OF(ICategoryObjectEvents));
    DWORD cookie = 0;
    ASSERT_EQ(point.Advise(client.Proxy(), &cookie), S_OK);
    Ptr<CallerThread> thread = ThreadOf(client.Proxy());
    c.arrange(client);
    if (c.ping)
      CallerThreadHolder::Instance().PingAll();
    else
      FireNumbers(point, 1, 1);
    if (c.goesOn) {
      PumpUntil([&] { return c.report ? Reports(c.report) == 1 : client.Sink().calls == c.calls; });
      // The next notification is served.
      FireNumbers(point, 2, 2);
      PumpUntil([&] { return client.Sink().Count() > 0 && Numbers(client.Sink()).back() == 2; });
      EXPECT_TRUE(thread->Running());
      EXPECT_EQ(client.Sink().calls, c.calls + 1);
    } else {
      PumpUntil([&] { return Ended(thread); });
      EXPECT_EQ(client.Sink().calls, 0);
      // Firing again finds no thread: reported, and the entry goes.
      const size_t removed = Reports("Fire: removed (exited) thread for sink");
      FireNumbers(point, 2, 2);
      EXPECT_EQ(Reports("Fire: removed (exited) thread for sink"), removed + 1);
      EXPECT_EQ(Reports("0x0x"), 0u);  // the address is written once
      EXPECT_FALSE(CallerThreadHolder::Instance().Find(client.Proxy()));
    }
    if (c.report) {
      EXPECT_EQ(Reports(c.report), 1u);
    }
    point.Unadvise(cookie);
    PumpUntil([&] { return Ended(thread); });
  }
}

// A sink that stays in its first call until the test lets it go; the bound a stopping server
// allows is lowered to 200 ms.
class BusySinkTest : public CallerThreadTest {
 protected:
  void SetUp() override {
    CallerThreadTest::SetUp();
    CallerThreadHolder::SetStopBound(200);
    client_ = std::make_unique<SinkApartment>();
    point_ = std::make_unique<Caller>(&container_, IID_OF(ICategoryObjectEvents));
    client_->Sink().busy = &busy_;
    ASSERT_EQ(point_->Advise(client_->Proxy(), &cookie_), S_OK);
    thread_ = ThreadOf(client_->Proxy());
    FireNumbers(*point_, 1, 1);
    PumpUntil([&] { return client_->Sink().inCall.load(); });
  }
  void TearDown() override {
    busy_.Set();
    point_->Unadvise(cookie_);
    point_.reset();
    client_.reset();
    thread_ = Ptr<CallerThread>();
    CallerThreadHolder::SetStopBound(kStoppingCallBoundMs);
    CallerThreadTest::TearDown();
  }
  static LONG Counted() {
    LONG counted = -1;
    EXPECT_EQ(CallerThreadHolder::Instance().GetNumThreads(&counted), S_OK);
    return counted;
  }

  Event busy_{true, false};
  std::unique_ptr<SinkApartment> client_;
  std::unique_ptr<Caller> point_;
  DWORD cookie_ = 0;
  Ptr<CallerThread> thread_;
};

// Regression: a sink call was cut off after a fixed time, so a client that was alive but busy for
// longer lost its events until it connected again. The call is waited for; the poster goes on.
TEST_F(BusySinkTest, ABusySinkKeepsItsThreadAndItsEvents) {
  // This thread goes on while the sink is stuck in the call.
  FireNumbers(*point_, 2, 3);
  // Busy far longer than the bound a stopping server allows.
  const DWORD start = GetTickCount();
  PumpUntil([&] { return GetTickCount() - start > 5 * CallerThreadHolder::StopBound(); });
  EXPECT_TRUE(client_->Sink().inCall);
  EXPECT_TRUE(thread_->Running());
  EXPECT_EQ(Counted(), 1);
  busy_.Set();
  PumpUntil([&] { return client_->Sink().Count() == 3; });
  EXPECT_EQ(Numbers(client_->Sink()), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_TRUE(thread_->Running());
  EXPECT_EQ(Reports("cut off"), 0u);
}

// While the server stops, a thread stuck in the call of a busy client holds the count up no longer
// than the bound; it ends by itself when the call returns.
TEST_F(BusySinkTest, AStoppedThreadStillInACallIsNoLongerCountedAfterTheBound) {
  ASSERT_EQ(CallerThreadHolder::Instance().StopThreads(), S_OK);
  EXPECT_EQ(Counted(), 1);
  PumpUntil([&] { return thread_->StoppedFor() > CallerThreadHolder::StopBound(); });
  EXPECT_EQ(Counted(), 0);
  EXPECT_EQ(Reports("the thread is no longer counted"), 1u);
  EXPECT_FALSE(Ended(thread_));
  busy_.Set();
  PumpUntil([&] { return Ended(thread_); });
}

TEST_F(CallerThreadTest, PingsEndTheThreadsOfSinksThatFailAndTheCountDropsThem) {
  SinkApartment alive, failing;
  failing.Sink().pingAnswer = E_FAIL;
  Caller point(&container_, IID_OF(ICategoryObjectEvents));
  DWORD a = 0, b = 0;
  ASSERT_EQ(point.Advise(alive.Proxy(), &a), S_OK);
  ASSERT_EQ(point.Advise(failing.Proxy(), &b), S_OK);
  Ptr<CallerThread> kept = ThreadOf(alive.Proxy());
  Ptr<CallerThread> ended = ThreadOf(failing.Proxy());
  CallerThreadHolder& holder = CallerThreadHolder::Instance();
  LONG count = 0;
  ASSERT_EQ(holder.GetNumThreads(&count), S_OK);
  EXPECT_EQ(count, 2);
  PumpUntil([&] { return Ended(ended) && alive.Sink().pings == 1; });
  ASSERT_EQ(holder.GetNumThreads(&count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(kept->Running());
  EXPECT_EQ(holder.GetNumThreads(nullptr), E_INVALIDARG);
  point.Unadvise(a);
  point.Unadvise(b);
  PumpUntil([&] { return Ended(kept); });
  ASSERT_EQ(holder.GetNumThreads(&count), S_OK);
  EXPECT_EQ(count, 0);
}

// Sinks at two addresses that differ only above the low 32 bits.
class FarSink final : public IUnknown {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    *out = iid == IID_IUnknown ? this : nullptr;
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  std::atomic<ULONG> refs{1};
};

TEST_F(CallerThreadTest, SinksAreKeyedByTheirWholePointer) {
  // Two pages whose addresses differ only above their low 32 bits: the first anywhere, the second
  // at the first free place a multiple of 4 GiB above it.
  std::vector<void*> pages;
  void* base = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(base, MAP_FAILED);
  pages.push_back(base);
  for (uintptr_t k = 1; k < 256 && pages.size() < 2; ++k) {
    void* wanted = reinterpret_cast<char*>(base) + (k << 32);
    void* page = mmap(wanted, 4096, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (page == wanted) pages.push_back(page);
    else if (page != MAP_FAILED) munmap(page, 4096);
  }
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pages[0])),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pages[1])));
  std::vector<FarSink*> sinks;
  for (void* page : pages) sinks.push_back(new (page) FarSink);
  CallerThreadHolder& holder = CallerThreadHolder::Instance();
  Ptr<CallerThread> first = holder.Connect(sinks[0]);
  Ptr<CallerThread> second = holder.Connect(sinks[1]);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(holder.Find(sinks[0]).get(), first.get());
  EXPECT_EQ(holder.Find(sinks[1]).get(), second.get());
  holder.Disconnect(sinks[0]);
  holder.Disconnect(sinks[1]);
  PumpUntil([&] { return Ended(first) && Ended(second); });
  // The threads' proxies let go of the sinks through this apartment's queue.
  PumpUntil([&] { return sinks[0]->refs == 1 && sinks[1]->refs == 1; });
  for (void* page : pages) munmap(page, 4096);
}

TEST_F(CallerThreadTest, TerminateThreadsDropsEveryThreadAndTheyEnd) {
  SinkApartment client;
  Caller point(&container_, IID_OF(ICategoryObjectEvents));
  DWORD cookie = 0;
  ASSERT_EQ(point.Advise(client.Proxy(), &cookie), S_OK);
  Ptr<CallerThread> thread = ThreadOf(client.Proxy());
  EXPECT_EQ(CallerThreadHolder::Instance().TerminateThreads(), S_OK);
  EXPECT_FALSE(CallerThreadHolder::Instance().Find(client.Proxy()));
  PumpUntil([&] { return Ended(thread); });
  // Advising again starts a new thread for the sink.
  DWORD again = 0;
  ASSERT_EQ(point.Advise(client.Proxy(), &again), S_OK);
  Ptr<CallerThread> next = ThreadOf(client.Proxy());
  EXPECT_TRUE(next->Running());
  EXPECT_EQ(next->Connections(), 2);  // the first connection is still advised
  point.Unadvise(cookie);
  point.Unadvise(again);
  PumpUntil([&] { return Ended(next); });
}

}  // namespace
