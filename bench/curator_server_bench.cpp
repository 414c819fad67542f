// The database server program as its clients see it, in a private TAMSEL_HOME: the time from the
// first activation to the first answered call, ICategory::GetName calls per second from one and
// from four client processes, change events delivered per second to one and to four sinks (each
// in a client process of its own, advised on the root) from a creator's AddObject calls and from
// the burst of one call (forgetting a category of many objects), and the GetName round trip next
// to a raw Unix-socket round trip of the same no-argument size. Prints a table at the end.
//
// The client processes are this program again, started with a child mode:
//   --getname-client <ms>   opens a session, warms up and answers "ready"; then for each "go"
//                           calls GetName on the root for <ms> milliseconds and answers the
//                           count; ends with its input
//   --event-sink <count> [<category>]  opens a session, advises a sink on the object events of
//                           the root (of the category given by its GUID), answers "ready", and
//                           once <count> OnObjectAdd (OnObjectDel for a category given) came (or
//                           none came for a while) answers "<heard> <steady-clock ns of the last>"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/raw_peer.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/Sessions.h"
#include "platform/base/taskmem.h"
#include "platform/com/connectionpoints.h"
#include "platform/com/messages.h"
#include "store/interfaces/PersistenceManager.h"
#include "testsupport/curator_server.h"
#include "testsupport/ref.h"

namespace {

using bench::Median;

using tamsel::testing::ChildProcess;
using tamsel::testing::Ref;

constexpr int kStarts = 5;             // timed starts after the one that makes the store
constexpr int kCallMs = 1000;          // one round of a client's GetName loop, or of raw trips
constexpr int kRounds = 3;             // rounds of each call measurement
constexpr int kWarmUpCalls = 500;      // GetName calls before the timed loop
constexpr int kEventsPerRun = 2000;    // objects the creator adds in one event run
constexpr int kSinkQuietTicks = 20;    // half seconds without an event after which a sink gives up
constexpr size_t kNoArgumentSize = 4;  // the raw message standing for a call without arguments

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
      .count();
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// What ends a run early; main reports it and ends with 1.
struct BenchFailure {
  std::string what;
  HRESULT hr;
};

[[noreturn]] void Fail(const std::string& what, HRESULT hr = S_OK) { throw BenchFailure{what, hr}; }

void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) Fail(what, hr);
}

template <class I>
Ref<I> CreateLocal(REFCLSID clsid) {
  Ref<I> object;
  Check(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(I),
                         reinterpret_cast<void**>(object.Out())),
        "cannot activate the server's class");
  return object;
}

// A client's session with the server, named, held while the holder lives.
struct ClientSession {
  Ref<ISessionSet> set;
  Ref<ISession> session;
  explicit ClientSession(const std::string& name) {
    set = CreateLocal<ISessionSet>(CLSID_CuratorSessionSet);
    Check(set->OpenSession(0, session.Out()), "OpenSession failed");
    Check(session->SetName(name.c_str()), "SetName failed");
  }
};

Ref<ICategory> RootOf(ICurator* curator) {
  Ref<ICategory> root;
  Check(curator->GetRootCategory(root.Out()), "GetRootCategory failed");
  return root;
}

HRESULT CallGetName(ICategory* category) {
  char* name = nullptr;
  HRESULT hr = category->GetName(&name);
  CoTaskMemFree(name);
  return hr;
}

std::string ReadLineOrFail(ChildProcess& child, int timeoutMs = 60000) {
  std::optional<std::string> line = child.ReadLine(timeoutMs);
  if (!line) Fail("a client process did not answer");
  return *line;
}

// ---- child: GetName client ----

int RunGetNameClient(int ms) {
  CoInitialize(nullptr);
  {
    ClientSession session("GetName client " + std::to_string(getpid()));
    Ref<ICurator> curator = CreateLocal<ICurator>(CLSID_Curator);
    Ref<ICategory> root = RootOf(curator.get());
    for (int i = 0; i < kWarmUpCalls; ++i) Check(CallGetName(root.get()), "GetName failed");
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line == "go") {
      const auto end = Clock::now() + std::chrono::milliseconds(ms);
      int64_t calls = 0;
      while (Clock::now() < end) {
        Check(CallGetName(root.get()), "GetName failed");
        ++calls;
      }
      std::cout << calls << std::endl;
    }
  }
  CoUninitialize();
  return 0;
}

// ---- child: event sink ----

// Counts OnObjectAdd; ends the thread's message loop once `expected` came.
class CountingSink final : public ICategoryObjectEvents {
 public:
  CountingSink(int64_t expected, bool deletes) : expected_(expected), deletes_(deletes) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_OF(ICategoryObjectEvents)) {
      *out = static_cast<ICategoryObjectEvents*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT OnObjectAdd(ICategory*, GUID) override {
    if (!deletes_) Heard();
    return S_OK;
  }
  HRESULT OnObjectDel(ICategory*, GUID) override {
    if (deletes_) Heard();
    return S_OK;
  }

  int64_t heard() const { return heard_; }
  int64_t lastNs() const { return lastNs_; }

 private:
  void Heard() {
    lastNs_ = NowNs();
    if (++heard_ == expected_) PostQuitMessage(0);
  }

  ULONG refs_ = 1;  // called on its own apartment's thread only
  const int64_t expected_;
  const bool deletes_;
  int64_t heard_ = 0;
  int64_t lastNs_ = 0;
};

CountingSink* g_sink = nullptr;

// Every half second: ends the loop when no event came since the last tick for too long.
void QuietCheck(HWND, UINT, UINT_PTR, DWORD) {
  static int64_t seen = -1;
  static int quietTicks = 0;
  quietTicks = g_sink->heard() == seen ? quietTicks + 1 : 0;
  seen = g_sink->heard();
  if (quietTicks >= kSinkQuietTicks) PostQuitMessage(0);
}

int RunEventSink(int64_t expected, const char* category) {
  CoInitialize(nullptr);
  {
    ClientSession session("event sink " + std::to_string(getpid()));
    Ref<ICurator> curator = CreateLocal<ICurator>(CLSID_Curator);
    Ref<ICategory> root = RootOf(curator.get());
    GUID id{};
    if (category) {
      if (!ParseGuid(category, id)) Fail("not a category's GUID");
      Check(curator->GetCategoryIDed(id, root.Out()), "no such category");
    }
    Ref<IConnectionPointContainer> container;
    Check(root->QueryInterface(IID_OF(IConnectionPointContainer),
                               reinterpret_cast<void**>(container.Out())),
          "the root is no connection-point container");
    Ref<IConnectionPoint> point;
    Check(container->FindConnectionPoint(IID_OF(ICategoryObjectEvents), point.Out()),
          "the root has no object-events connection point");
    g_sink = new CountingSink(expected, category != nullptr);
    DWORD cookie = 0;
    Check(point->Advise(static_cast<ICategoryObjectEvents*>(g_sink), &cookie), "Advise failed");
    const UINT_PTR timer = SetTimer(nullptr, 0, 500, QuietCheck);
    std::cout << "ready" << std::endl;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
    KillTimer(nullptr, timer);
    std::cout << g_sink->heard() << " " << g_sink->lastNs() << std::endl;
    point->Unadvise(cookie);
    g_sink->Release();
  }
  CoUninitialize();
  return 0;
}

// ---- the bench itself ----

std::string SelfPath() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) Fail("cannot find this program");
  self[n] = 0;
  return self;
}

void ForceShutdown(ICurator* curator) {
  Ref<ICuratorAdmin> admin;
  Check(curator->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(admin.Out())),
        "the server object has no ICuratorAdmin");
  Check(admin->ForceShutdown(), "ForceShutdown failed");
}

// Milliseconds from the activation of a server that does not run to the answer of the first
// GetName on the root; the server is forced down and waited for afterwards.
double TimeOneStart() {
  if (tamsel::testing::PublishedServerPid(CLSID_Curator) != 0) Fail("a server still runs");
  const auto start = Clock::now();
  Ref<ICurator> curator = CreateLocal<ICurator>(CLSID_Curator);
  Ref<ICategory> root = RootOf(curator.get());
  Check(CallGetName(root.get()), "GetName failed");
  const double ms = SecondsSince(start) * 1000;
  const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  root.Reset();
  ForceShutdown(curator.get());
  curator.Reset();
  if (!tamsel::testing::WaitUntilGone(pid)) Fail("the server did not end");
  return ms;
}

// Client processes that call GetName on the root, started once and timed round by round; they end
// with the holder.
class GetNameClients {
 public:
  GetNameClients(const std::string& self, int count) {
    for (int i = 0; i < count; ++i)
      children_.push_back(std::make_unique<ChildProcess>(
          self, std::vector<std::string>{"--getname-client", std::to_string(kCallMs)}));
    for (auto& child : children_)
      if (ReadLineOrFail(*child) != "ready") Fail("a GetName client failed to start");
  }
  ~GetNameClients() {
    for (auto& child : children_) child->CloseInput();
    for (auto& child : children_) child->WaitExitCode();
  }

  // GetName calls per second of all the clients together, over one round of kCallMs.
  double Round() {
    for (auto& child : children_) child->Send("go");
    int64_t calls = 0;
    for (auto& child : children_) calls += std::stoll(ReadLineOrFail(*child));
    return calls / (kCallMs / 1000.0);
  }

 private:
  std::vector<std::unique_ptr<ChildProcess>> children_;
};

struct EventRun {
  double perSink = 0;  // mean over the sinks of each one's delivered events per second
  double total = 0;    // all delivered events per second of the run
  double adds = 0;     // the creator's AddObject calls per second
  double lagMs = 0;    // from the return of the last AddObject to the last event heard
  int64_t lost = 0;    // events some sink did not hear
};

// The sinks' answers after a run that began at startNs and whose calls returned at endNs.
EventRun Collect(std::vector<std::unique_ptr<ChildProcess>>& children, int64_t startNs,
                 int64_t endNs, int sinks) {
  EventRun run;
  run.adds = kEventsPerRun / ((endNs - startNs) / 1e9);
  int64_t heard = 0;
  int64_t lastNs = startNs;
  for (auto& child : children) {
    long long count = 0, last = 0;
    if (std::sscanf(ReadLineOrFail(*child).c_str(), "%lld %lld", &count, &last) != 2)
      Fail("an event sink gave no count");
    heard += count;
    run.lost += kEventsPerRun - count;
    if (count > 0) {
      run.perSink += count / ((last - startNs) / 1e9) / sinks;
      lastNs = std::max<int64_t>(lastNs, last);
    }
  }
  for (auto& child : children) child->WaitExitCode();
  run.total = lastNs > startNs ? heard / ((lastNs - startNs) / 1e9) : 0;
  run.lagMs = std::max<int64_t>(lastNs - endNs, 0) / 1e6;
  return run;
}

// Sinks on the root's object events, or on the deletions of the category given.
std::vector<std::unique_ptr<ChildProcess>> StartSinks(const std::string& self, int sinks,
                                                      const GUID& category = GUID_NULL) {
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (int i = 0; i < sinks; ++i) {
    std::vector<std::string> args{"--event-sink", std::to_string(kEventsPerRun)};
    if (category != GUID_NULL) args.push_back(GuidToString(category));
    children.push_back(std::make_unique<ChildProcess>(self, args));
  }
  for (auto& child : children)
    if (ReadLineOrFail(*child) != "ready") Fail("an event sink failed to start");
  return children;
}

// A new category below the root holding kEventsPerRun new stored objects (added now when fill).
Ref<ICategory> EventCategory(ICurator* curator, std::vector<GUID>* objects, bool fill) {
  Ref<ICategory> root = RootOf(curator);
  Ref<ICategory> target;
  Check(root->CreateSubcat(target.Out()), "CreateSubcat failed");
  Check(target->SetName("Event bench"), "SetName failed");
  Ref<ICategory> carrier;
  Check(curator->GetCategoryIDed(ArkID_LocalPersistManager, carrier.Out()),
        "no persistence manager category");
  Ref<IPersistenceManager> store;
  Check(carrier->QueryInterface(IID_OF(IPersistenceManager), reinterpret_cast<void**>(store.Out())),
        "no persistence manager");
  for (int i = 0; i < kEventsPerRun; ++i) {
    Ref<IPropertySet> object;
    Check(store->CreateObject(nullptr, GUID_NULL, object.Out()), "CreateObject failed");
    GUID id = GUID_NULL;
    Check(object->GetID(&id), "GetID failed");
    objects->push_back(id);
    if (fill) Check(target->AddObject(id), "AddObject failed");
  }
  return target;
}

// The creator (this process) adds kEventsPerRun new stored objects to a new category below the
// root while `sinks` client processes listen on the root.
EventRun EventRate(const std::string& self, ICurator* curator, int sinks) {
  std::vector<GUID> objects;
  Ref<ICategory> target = EventCategory(curator, &objects, false);
  auto children = StartSinks(self, sinks);
  const int64_t startNs = NowNs();
  for (const GUID& id : objects) Check(target->AddObject(id), "AddObject failed");
  return Collect(children, startNs, NowNs(), sinks);
}

// One call's burst: the root forgets a category of kEventsPerRun objects, which forgets them all,
// while `sinks` client processes listen on that category.
EventRun BurstRate(const std::string& self, ICurator* curator, int sinks) {
  std::vector<GUID> objects;
  Ref<ICategory> target = EventCategory(curator, &objects, true);
  GUID id = GUID_NULL;
  Check(target->GetID(&id), "GetID failed");
  target.Reset();
  auto children = StartSinks(self, sinks, id);
  Ref<ICategory> root = RootOf(curator);
  const int64_t startNs = NowNs();
  Check(root->ForgetSubcat(id), "ForgetSubcat failed");
  return Collect(children, startNs, NowNs(), sinks);
}

// Microseconds per round trip of the no-argument message with the raw peer, over kCallMs.
double RawRoundTripUs(bench::RawPeer& peer) {
  std::vector<char> buf(kNoArgumentSize, 'x');
  for (int i = 0; i < kWarmUpCalls; ++i)
    if (!peer.RoundTrip(buf)) Fail("the raw peer failed");
  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(kCallMs);
  int64_t trips = 0;
  while (Clock::now() < end) {
    if (!peer.RoundTrip(buf)) Fail("the raw peer failed");
    ++trips;
  }
  return SecondsSince(start) * 1e6 / trips;
}

// Medians over kRounds, except where a single figure is named.
struct Results {
  double firstStartMs = 0;  // the start that makes the store
  double startMs = 0;       // median of kStarts
  double oneClient = 0, fourClients = 0;
  double rawUs = 0;
  double ratio = 0;  // of each round's GetName round trip to the raw one measured next to it
  EventRun oneSink, fourSinks;            // from the creator's AddObject calls
  EventRun oneSinkBurst, fourSinksBurst;  // from one call's burst
};

// Every measurement, against a server registered in the current TAMSEL_HOME; the last server is
// forced down at the end.
Results Measure(bench::RawPeer& peer) {
  std::string failure;
  if (!tamsel::testing::RegisterCuratorServer(&failure)) Fail(failure);
  const std::string home = std::getenv("TAMSEL_HOME");
  if (!tamsel::testing::MakeDatabaseRecord(home + "/database"))
    Fail("cannot write the database record");
  const std::string self = SelfPath();
  Results r;

  std::fprintf(stderr, "server starts...\n");
  r.firstStartMs = TimeOneStart();
  std::vector<double> starts;
  for (int i = 0; i < kStarts; ++i) starts.push_back(TimeOneStart());
  r.startMs = Median(starts);

  ClientSession session("curator_server_bench");
  Ref<ICurator> curator = CreateLocal<ICurator>(CLSID_Curator);
  const pid_t serverPid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  std::fprintf(stderr, "GetName clients and raw round trips...\n");
  {
    GetNameClients one(self, 1);
    std::vector<double> rates, raw, ratios;
    for (int i = 0; i < kRounds; ++i) {
      raw.push_back(RawRoundTripUs(peer));
      rates.push_back(one.Round());
      ratios.push_back(1e6 / rates.back() / raw.back());
    }
    r.oneClient = Median(rates);
    r.rawUs = Median(raw);
    r.ratio = Median(ratios);
  }
  {
    GetNameClients four(self, 4);
    std::vector<double> rates;
    for (int i = 0; i < kRounds; ++i) rates.push_back(four.Round());
    r.fourClients = Median(rates);
  }
  std::fprintf(stderr, "event sinks...\n");
  r.oneSink = EventRate(self, curator.get(), 1);
  r.fourSinks = EventRate(self, curator.get(), 4);
  r.oneSinkBurst = BurstRate(self, curator.get(), 1);
  r.fourSinksBurst = BurstRate(self, curator.get(), 4);

  ForceShutdown(curator.get());
  if (!tamsel::testing::WaitUntilGone(serverPid)) Fail("the server did not end");
  return r;
}

void Row(const std::string& what, double value, const char* unit, int decimals = 0) {
  std::printf("%-52s %12.*f %s\n", what.c_str(), decimals, value, unit);
}

void PrintTable(const Results& r) {
  std::printf("\n%-52s %12s\n", "database server", "value");
  Row("start to first call, first start (makes the store)", r.firstStartMs, "ms", 1);
  Row("start to first call, median of " + std::to_string(kStarts), r.startMs, "ms", 1);
  Row("GetName, 1 client process", r.oneClient, "/s");
  Row("GetName, 4 client processes (total)", r.fourClients, "/s");
  Row("GetName, 4 client processes (per client)", r.fourClients / 4, "/s");
  for (const auto& [sinks, run] : {std::pair{1, r.oneSink}, std::pair{4, r.fourSinks}}) {
    const std::string n = std::to_string(sinks) + (sinks == 1 ? " sink" : " sinks");
    Row("events, " + n + " (per sink)", run.perSink, "/s");
    Row("events, " + n + " (total)", run.total, "/s");
    Row("AddObject by the creator, " + n, run.adds, "/s");
    Row("last event after the last AddObject, " + n, run.lagMs, "ms", 1);
    if (run.lost) Row("events not heard, " + n, static_cast<double>(run.lost), "");
  }
  for (const auto& [sinks, run] : {std::pair{1, r.oneSinkBurst}, std::pair{4, r.fourSinksBurst}}) {
    const std::string n = std::to_string(sinks) + (sinks == 1 ? " sink" : " sinks");
    Row("events of one call's burst, " + n + " (per sink)", run.perSink, "/s");
    Row("events of one call's burst, " + n + " (total)", run.total, "/s");
    Row("last event after the call returned, " + n, run.lagMs, "ms", 1);
    if (run.lost) Row("burst events not heard, " + n, static_cast<double>(run.lost), "");
  }
  Row("GetName round trip (1 client)", 1e6 / r.oneClient, "us", 2);
  Row("raw Unix-socket round trip (4 bytes)", r.rawUs, "us", 2);
  Row("GetName round trip / raw round trip", r.ratio, "", 2);
}

int RunBench() {
  bench::PrivateHome home;
  if (!home.ok()) {
    std::fprintf(stderr, "curator_server_bench: cannot make a private TAMSEL_HOME\n");
    return 1;
  }
  // Forked before the runtime starts threads in this process.
  bench::RawPeer peer(kNoArgumentSize);
  if (peer.fd < 0) {
    std::fprintf(stderr, "curator_server_bench: cannot start the raw peer\n");
    return 1;
  }
  CoInitialize(nullptr);
  int rc = 0;
  try {
    PrintTable(Measure(peer));
  } catch (const BenchFailure& f) {
    std::fprintf(stderr, "curator_server_bench: %s (0x%08lx)\n", f.what.c_str(),
                 static_cast<unsigned long>(static_cast<DWORD>(f.hr)));
    // A server left running would outlive its home.
    if (pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator)) kill(pid, SIGKILL);
    rc = 1;
  }
  CoUninitialize();
  return rc;
}

int RunChild(int argc, char** argv) {
  try {
    if (argc < 3) throw BenchFailure{"an argument expected", E_INVALIDARG};
    if (std::strcmp(argv[1], "--getname-client") == 0) return RunGetNameClient(std::atoi(argv[2]));
    if (std::strcmp(argv[1], "--event-sink") == 0)
      return RunEventSink(std::atoll(argv[2]), argc > 3 ? argv[3] : nullptr);
  } catch (const BenchFailure& f) {
    std::fprintf(stderr, "curator_server_bench %s: %s (0x%08lx)\n", argv[1], f.what.c_str(),
                 static_cast<unsigned long>(static_cast<DWORD>(f.hr)));
    return 1;
  }
  std::fprintf(stderr, "usage: %s [--getname-client <ms> | --event-sink <count>]\n", argv[0]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return RunBench();
  return RunChild(argc, argv);
}
