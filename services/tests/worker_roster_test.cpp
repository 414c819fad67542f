// The thread manager, registered from its library and created by CLSID alone: registration,
// holders that count, fail, throw or run out of threads, and a single-threaded apartment's
// message loop that holds its quit back until the worker threads are stopped and pruned.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Common/tests/report_fixture.h"
#include "platform/base/threads.h"
#include "platform/com/appmodule.h"
#include "platform/com/com.h"
#include "services/interfaces/ThreadManager.h"
#include "testsupport/component_library.h"

namespace {

using namespace tamsel::testing;

// Tests the thread roster through its COM interfaces: the fixture registers the library,
// initialises COM and creates the object, and the tests work through the roster and registry
// pointers to it. On the other side stand holders, either scripted by lambdas or owning real
// threads. They live on the test's stack and their Release only counts down, so the count shows
// whether the roster still keeps them. Asking for the total is also what prunes a holder without
// threads, so tests poll, or release the roster, before their holders go out of scope.
const std::string& LibraryPath() {
  // Made on the first call and then reused. The registration test compares this text with the
  // registry's InprocServer32 value, so both have to be in the same canonical form.
  static const std::string path = Canonical(WORKER_ROSTER_PATH);
  return path;
}

// A holder whose answers the test scripts; it counts the calls it gets and its references.
class ScriptedHolder final : public IThreadHolder {
 public:
  // Unscripted, a holder reports one thread and success, so it adds 1 to the total and stays in
  // the roster.
  std::function<HRESULT(LONG*)> count = [](LONG* n) {
    *n = 1;
    return S_OK;
  };
  std::function<HRESULT()> stop = [] { return S_OK; };
  std::function<HRESULT()> terminate = [] { return S_OK; };
  // Raised before the scripted answer runs, so a call that then fails or throws is counted too.
  int countCalls = 0, stopCalls = 0, terminateCalls = 0;
  // Starts at 1 for the test's own reference: 2 means that the roster holds the object, 1 that it
  // has let go.
  std::atomic<ULONG> refs{1};

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IThreadHolder)) {
      *ppv = static_cast<IThreadHolder*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  HRESULT GetNumThreads(LONG* n) override {
    ++countCalls;
    return count(n);
  }
  HRESULT StopThreads() override {
    ++stopCalls;
    return stop();
  }
  HRESULT TerminateThreads() override {
    ++terminateCalls;
    return terminate();
  }
};

class WorkerRosterTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);  // the library reads the masks when it is loaded: failures go to the log
    // Has to come before the object is created, since COM finds the library for a CLSID through
    // the registry.
    ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    roster = Create<IWorkerRoster>(CLSID_WorkerRoster);
    // A failed assertion ends SetUp but TearDown still runs, which is why TearDown checks both
    // pointers for null.
    ASSERT_NE(roster, nullptr);
    ASSERT_EQ(
        roster->QueryInterface(IID_OF(IThreadHolderRegistry), reinterpret_cast<void**>(&registry)),
        S_OK);
  }
  void TearDown() override {
    // Both references go before CoUninitialize, which unloads the library their code lives in. A
    // test that releases them itself sets them to null so that they are not released twice here.
    if (registry) registry->Release();
    if (roster) roster->Release();
    CoUninitialize();
    ReportTest::TearDown();
  }

  // Polls the holders, so calling it can also drop some of them. The start value of -1 keeps a
  // total that was never written from passing as 0.
  LONG Total() {
    LONG total = -1;
    EXPECT_EQ(roster->GetTotalThreads(&total), S_OK);
    return total;
  }

  IWorkerRoster* roster = nullptr;
  // A second interface of the roster object with a reference of its own: the object lives until
  // both pointers are released.
  IThreadHolderRegistry* registry = nullptr;
};

TEST_F(WorkerRosterTest, RegistersItsClassAndIsOneObjectPerApartment) {
  const std::string key = ClassKey(CLSID_WorkerRoster);
  EXPECT_EQ(ReadText(key + "\\InprocServer32", nullptr), LibraryPath());
  EXPECT_EQ(ReadText(key + "\\InprocServer32", "ThreadingModel"), "Both");
  EXPECT_EQ(ReadText(key + "\\ProgID", nullptr), "Greyfen.WorkerRoster");
  CLSID byProgId{};
  EXPECT_EQ(CLSIDFromProgID("Greyfen.WorkerRoster", &byProgId), S_OK);
  EXPECT_EQ(byProgId, CLSID_WorkerRoster);

  // A second creation in the same apartment must hand back the first object, with a reference that
  // has to be released.
  IWorkerRoster* same = Create<IWorkerRoster>(CLSID_WorkerRoster);
  EXPECT_EQ(same, roster);
  same->Release();
  // COM's identity rule: asked for IUnknown, each interface of one object gives the same pointer,
  // so equality proves that registry and roster are one object.
  IUnknown* identity = nullptr;
  ASSERT_EQ(registry->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(roster));
  identity->Release();

  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(key));
  EXPECT_TRUE(KeyExists("Greyfen.WorkerRoster"));  // the ProgID key stays
}

TEST_F(WorkerRosterTest, HoldersRegisterOnlyWhenActiveAndOnlyOnce) {
  ScriptedHolder holder;
  // S_FALSE is a success code, so callers must compare with S_OK; SUCCEEDED would take an inactive
  // roster for an active one.
  EXPECT_EQ(registry->IsActive(), S_FALSE);
  if (registry->IsActive() == S_OK) registry->RegisterHolder(&holder);  // how holders register
  EXPECT_EQ(Total(), 0);
  EXPECT_EQ(holder.countCalls, 0);

  EXPECT_EQ(roster->Activate(), S_OK);
  EXPECT_EQ(registry->IsActive(), S_OK);
  // A null holder is accepted and adds nothing, as the later total of 3 shows.
  EXPECT_EQ(registry->RegisterHolder(nullptr), S_OK);
  EXPECT_EQ(registry->RegisterHolder(&holder), S_OK);
  EXPECT_EQ(registry->RegisterHolder(&holder), S_OK);
  EXPECT_EQ(holder.refs, 2u) << "the set holds one reference";
  holder.count = [](LONG* n) {
    *n = 3;
    return S_OK;
  };
  // One poll asks the holder once. Had the second registration been kept, the total would be 6
  // after two calls.
  EXPECT_EQ(Total(), 3);
  EXPECT_EQ(holder.countCalls, 1);

  roster->Release();  // the last reference: the holder is released
  registry->Release();
  roster = nullptr;
  registry = nullptr;
  EXPECT_EQ(holder.refs, 1u);
}

// A holder leaves the set when it has no threads left, when its count fails or throws, and when
// its stop or terminate call fails or throws; the others stay and are summed.
TEST_F(WorkerRosterTest, HoldersThatFailThrowOrRunOutAreDropped) {
  roster->Activate();
  const auto poll = [](IWorkerRoster* r) {
    LONG n;
    r->GetTotalThreads(&n);
  };
  // One round of the loop: script spoils the first holder, and act makes the call during which the
  // roster should drop it. In "count fails" the holder writes 2 before failing, and that number
  // must not reach the total.
  struct Case {
    const char* what;
    std::function<void(ScriptedHolder&)> script;
    std::function<void(IWorkerRoster*)> act;
  } cases[] = {
      {"no threads left", [](ScriptedHolder& h) { h.count = [](LONG* n) { return *n = 0, S_OK; }; },
       poll},
      {"count fails", [](ScriptedHolder& h) { h.count = [](LONG* n) { return *n = 2, E_FAIL; }; },
       poll},
      {"count throws",
       [](ScriptedHolder& h) { h.count = [](LONG*) -> HRESULT { throw std::runtime_error("x"); }; },
       poll},
      {"stop fails", [](ScriptedHolder& h) { h.stop = [] { return E_FAIL; }; },
       [](IWorkerRoster* r) { r->StopThreads(); }},
      {"stop throws",
       [](ScriptedHolder& h) { h.stop = []() -> HRESULT { throw std::runtime_error("x"); }; },
       [](IWorkerRoster* r) { r->StopThreads(); }},
      {"terminate throws",
       [](ScriptedHolder& h) { h.terminate = []() -> HRESULT { throw std::runtime_error("x"); }; },
       [](IWorkerRoster* r) { r->TerminateThreads(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New holders for each round; both must have left the roster before the round ends and they
    // are destroyed.
    ScriptedHolder failing, steady;
    c.script(failing);
    registry->RegisterHolder(&failing);
    registry->RegisterHolder(&steady);
    c.act(roster);
    EXPECT_EQ(failing.refs, 1u) << "released by the roster";
    // Taken right after the drop. Summing the three counters lets one later check show that no
    // method was called again, whichever one caused the drop.
    const int failingCalls = failing.countCalls + failing.stopCalls + failing.terminateCalls;
    const int steadyStops = steady.stopCalls, steadyTerminates = steady.terminateCalls;
    EXPECT_EQ(Total(), 1) << "only the steady holder is counted";
    EXPECT_EQ(roster->StopThreads(), S_OK);
    EXPECT_EQ(roster->TerminateThreads(), S_OK);
    EXPECT_EQ(failing.countCalls + failing.stopCalls + failing.terminateCalls, failingCalls)
        << "a dropped holder is not called again";
    // Compared with the count before, because act may have reached the steady holder already: in
    // "stop fails" it was stopped once by then and now stands at 2.
    EXPECT_EQ(steady.stopCalls, steadyStops + 1);
    EXPECT_EQ(steady.terminateCalls, steadyTerminates + 1);
    // With no threads left, the next poll drops the steady holder as well, so the following round
    // starts with an empty roster.
    steady.count = [](LONG* n) { return *n = 0, S_OK; };
    EXPECT_EQ(Total(), 0);
    EXPECT_EQ(steady.refs, 1u);
  }
  // Only a throwing count is logged; a throwing stop or terminate call is dropped silently.
  const std::string log = LogText();
  size_t lines = 0;
  // Each search starts one character past the last match, so every occurrence is counted once.
  for (size_t at = 0; (at = log.find("Caught an exception calling GetNumThreads;  removing the "
                                     "ThreadHolder from the managed map.",
                                     at)) != std::string::npos;
       ++at)
    ++lines;
  EXPECT_EQ(lines, 1u);
  // One line for all six rounds: the count that returned E_FAIL was not logged either.
  EXPECT_EQ(LogLines().size(), 1u) << log;
}

TEST_F(WorkerRosterTest, LibraryIsUnloadedOnceTheLastObjectIsReleased) {
  EXPECT_TRUE(IsLoaded(LibraryPath()));
  registry->Release();
  roster->Release();
  registry = nullptr;
  roster = nullptr;
  // COM keeps a library loaded after its last object is gone; this call asks the library whether
  // it can go and unloads it if so.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(LibraryPath()));
}

// A component's worker threads: each runs until it is told to stop.
class WorkerPool final : public IThreadHolder {
 public:
  // The threads start in the constructor's body, when all members, stop_ included, are already
  // initialised.
  explicit WorkerPool(int n) {
    for (int i = 0; i < n; ++i)
      workers_.emplace_back([this] {
        while (!stop_) Sleep(1);
      });
  }
  // The flag must be set before joining, or join would never return. A std::thread destroyed while
  // still joinable would end the program.
  ~WorkerPool() {
    stop_ = true;
    for (std::thread& t : workers_)
      if (t.joinable()) t.join();
  }
  // Counts polls that arrive after the pool has reported zero threads; it stays 0 if the roster
  // drops the pool at that very poll.
  std::atomic<int> countCallsAfterEmpty{0};

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IThreadHolder)) {
      *ppv = static_cast<IThreadHolder*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  ULONG References() const { return refs_; }

  // Joins the threads that have ended and counts the others.
  HRESULT GetNumThreads(LONG* count) override {
    LONG running = 0;
    for (std::thread& t : workers_)
      if (t.joinable()) {
        // Joining waits only for a thread to wake from its short sleep and see the flag; before a
        // stop it would block for good. With three workers a poll gives 3, and the first poll
        // after StopThreads joins them all and gives 0.
        if (stop_)
          t.join();
        else
          ++running;
      }
    // Looks at the previous answer before the next line replaces it, so the first report of zero
    // is not counted itself.
    if (reportedEmpty_) ++countCallsAfterEmpty;
    reportedEmpty_ = running == 0;
    *count = running;
    return S_OK;
  }
  HRESULT StopThreads() override {
    // Only sets the flag and returns at once; the joining is left to the next count.
    stop_ = true;
    return S_OK;
  }
  HRESULT TerminateThreads() override { return StopThreads(); }

 private:
  std::vector<std::thread> workers_;
  std::atomic<bool> stop_{false};
  bool reportedEmpty_ = false;
  std::atomic<ULONG> refs_{1};
};

constexpr UINT kCloseRequest = WM_USER + 7;

// The program's loop: idle time polls the roster; a close request is held back while worker
// threads run (they are told to stop and the request comes again on a timer).
class ServerModule : public AppModule {
 public:
  explicit ServerModule(IWorkerRoster* roster) : roster_(roster) {}
  std::vector<LONG> countsAtClose;
  int idlePolls = 0;

  BOOL OnIdle(LONG count) override {
    if (count == 0) {
      LONG total = 0;
      // This poll may be the one that joins the stopped threads and drops the pool; the next close
      // request then finds an empty roster.
      roster_->GetTotalThreads(&total);
      ++idlePolls;
    }
    return FALSE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // With no window, the system picks the timer's id and sends it in wParam, so other timers'
    // messages are passed on.
    if (msg->message == WM_TIMER && msg->wParam == timer_) {
      // A Windows timer repeats until it is killed; ending it here gives one new close request per
      // wait.
      KillTimer(nullptr, timer_);
      PostThreadMessage(GetCurrentThreadId(), kCloseRequest, 0, 0);
      return TRUE;
    }
    if (msg->message != kCloseRequest) return FALSE;
    LONG total = 0;
    roster_->GetTotalThreads(&total);
    countsAtClose.push_back(total);
    if (total == 0) {
      // The test expects this number back from Run, which shows that the loop ended through this
      // branch.
      PostQuitMessage(3827);
    } else {
      roster_->StopThreads();
      timer_ = SetTimer(nullptr, 0, 10, nullptr);
    }
    return TRUE;
  }

 private:
  IWorkerRoster* roster_;
  UINT_PTR timer_ = 0;
};

TEST_F(WorkerRosterTest, MessageLoopHoldsItsQuitBackUntilWorkerThreadsAreStoppedAndPruned) {
  roster->Activate();
  WorkerPool pool(3);
  if (registry->IsActive() == S_OK) registry->RegisterHolder(&pool);

  ServerModule module(roster);
  PostThreadMessage(GetCurrentThreadId(), kCloseRequest, 0, 0);
  EXPECT_EQ(module.Run(), 3827);

  // The first request finds 3 threads and is held back; a later one finds 0 and quits, so there
  // are at least two entries.
  ASSERT_GE(module.countsAtClose.size(), 2u);
  EXPECT_EQ(module.countsAtClose.front(), 3);
  EXPECT_EQ(module.countsAtClose.back(), 0);
  EXPECT_EQ(pool.References(), 1u) << "the pool left the roster when it had no threads";
  EXPECT_EQ(pool.countCallsAfterEmpty, 0);
  EXPECT_EQ(Total(), 0);
}

}  // namespace
