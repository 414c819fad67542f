// Round trips between two processes of one user, each beside its yardstick, with the ratio and the
// goal:
//   a call without arguments client -> server   beside a raw Unix-socket ping-pong of 4 bytes
//   a call carrying 4 KB                         beside a raw ping-pong of 4 KB
//   calls carrying 256 KB and 1 MB               beside raw ping-pongs of as many bytes, measured
//                                                after the server received an 8 MB frame over
//                                                another connection
//   a callback server -> client while the client waits (the server calls back 64 times within
//   one call of the client's)                    beside the call without arguments
// Every round measures all of them back to back, so a change of the machine's load meets each
// figure and its yardstick alike. A figure is the median over the rounds, a ratio the median of
// the rounds' own ratios. The load average is printed before and after.
//
// The program is its own server: started with /Embedding (by activation) it serves the class
// from its single-threaded apartment until its last reference goes. TAMSEL_BENCH_ROUNDS sets the
// number of rounds (15 unless it says otherwise).
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/raw_peer.h"
#include "bench/remote_call_bench_idl.h"
#include "platform/base/files.h"
#include "platform/com/messages.h"
#include "platform/com/remote/socket.h"
#include "platform/com/remoting.h"
#include "platform/registry/registry.h"
#include "testsupport/raw_wire_client.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;

constexpr CLSID CLSID_BenchPeer = MakeGuid("{7B2E4C10-93A5-4D8E-B6F1-2C9D0E5A7BF0}");
constexpr int kRounds = 15;
constexpr int kTrips = 2000;           // calls or raw round trips of one figure in one round
constexpr int kCallbacksPerCall = 64;  // callbacks the server makes within one call
constexpr int kCallbackCalls = 30;     // such calls in one round
constexpr size_t kNoArgumentSize = 4;  // the raw message standing for a call without arguments
constexpr size_t kCarriedSize = 4096;
// Large calls, each with fewer trips of its own.
struct LargeCarry {
  size_t size;
  int trips;
  const char* row;
};
constexpr LargeCarry kLargeCarries[] = {
    {256u << 10, 200, "a call carrying 256 KB / raw 256 KB ping-pong"},
    {1u << 20, 100, "a call carrying 1 MB / raw 1 MB ping-pong"},
};
constexpr size_t kLargeFrameSize = 8u << 20;  // what another connection sends the server first

class Peer final : public IBenchPeer {
 public:
  explicit Peer(bool holdsServer) : holdsServer_(holdsServer) {
    if (holdsServer_) CoAddRefServerProcess();
  }
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IBenchPeer)) {
      AddRef();
      *ppv = static_cast<IBenchPeer*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG n = --refs_;
    if (n) return n;
    if (holdsServer_ && CoReleaseServerProcess() == 0) PostQuitMessage(0);
    delete this;
    return 0;
  }
  HRESULT Ping() override { return S_OK; }
  HRESULT Carry(const BYTE* data, ULONG cb) override { return data && cb ? S_OK : E_INVALIDARG; }
  HRESULT PingBack(IBenchPeer* peer, LONG times) override {
    for (LONG i = 0; i < times; ++i) {
      HRESULT hr = peer->Ping();
      if (FAILED(hr)) return hr;
    }
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  bool holdsServer_;
};

class PeerFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    Peer* peer = new Peer(true);
    HRESULT hr = peer->QueryInterface(riid, ppv);
    peer->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

int RunServer() {
  CoInitialize(nullptr);
  PeerFactory factory;
  DWORD cookie = 0;
  if (FAILED(CoRegisterClassObject(CLSID_BenchPeer, &factory, CLSCTX_LOCAL_SERVER,
                                   REGCLS_MULTIPLEUSE, &cookie)))
    return 1;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
  CoRevokeClassObject(cookie);
  return 0;
}

// Registers this program as the class's local server in the current TAMSEL_HOME.
bool RegisterSelf() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return false;
  self[n] = 0;
  const std::string key =
      "Software\\Classes\\CLSID\\" + GuidToString(CLSID_BenchPeer) + "\\LocalServer32";
  HKEY h = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                     nullptr) != ERROR_SUCCESS)
    return false;
  const bool set = RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(self),
                                 static_cast<DWORD>(std::strlen(self) + 1)) == ERROR_SUCCESS;
  RegCloseKey(h);
  return set;
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Microseconds per round trip; a negative answer when one failed.
double RawTrip(bench::RawPeer& peer, size_t size, int trips = kTrips) {
  std::vector<char> buf(size, 'x');
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < trips; ++i)
    if (!peer.RoundTrip(buf)) return -1;
  return MicrosSince(start) / trips;
}

double Calls(IBenchPeer* server) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kTrips; ++i)
    if (server->Ping() != S_OK) return -1;
  return MicrosSince(start) / kTrips;
}

double CarryCalls(IBenchPeer* server, std::vector<BYTE>& data, int trips = kTrips) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < trips; ++i)
    if (server->Carry(data.data(), static_cast<ULONG>(data.size())) != S_OK) return -1;
  return MicrosSince(start) / trips;
}

// Sends the server one frame of kLargeFrameSize over a connection of its own, as another client
// might, and waits for its answer (a call to no object): the large calls measured after it meet a
// server that once held a large frame.
bool SendLargeFrameFromAnotherConnection() {
  using tamsel::testing::RawWireClient;
  RawWireClient raw(tamsel::remote::SocketPath("class-" + GuidToString(CLSID_BenchPeer)));
  if (!raw.Greet()) return false;
  const std::vector<uint8_t> body(kLargeFrameSize, 0);
  std::optional<std::vector<uint8_t>> reply = raw.Ask(tamsel::remote::FrameType::Call, body, 60000);
  return reply && RawWireClient::Status(*reply) == RPC_E_DISCONNECTED;
}

double Callbacks(IBenchPeer* server, IBenchPeer* sink) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < kCallbackCalls; ++i)
    if (server->PingBack(sink, kCallbacksPerCall) != S_OK) return -1;
  return MicrosSince(start) / (kCallbackCalls * kCallbacksPerCall);
}

std::string LoadAverage() {
  std::string text = ReadWholeFile("/proc/loadavg").value_or("?");
  // The three averages only.
  size_t end = 0;
  for (int fields = 0; fields < 3 && end != std::string::npos; ++fields)
    end = text.find(' ', end ? end + 1 : 0);
  return text.substr(0, end);
}

struct Figure {
  std::vector<double> ours, yardstick, ratios;
  void Add(double a, double b) {
    ours.push_back(a);
    yardstick.push_back(b);
    ratios.push_back(a / b);
  }
};

void Row(const char* what, const Figure& f, const char* goal) {
  std::printf("%-48s %10.2f %10.2f %8.2fx  %s\n", what, Median(f.ours), Median(f.yardstick),
              Median(f.ratios), goal);
}

// The raw peers of the figures: no arguments, kCarriedSize, then one per kLargeCarries.
struct RawPeers {
  bench::RawPeer small{kNoArgumentSize};
  bench::RawPeer carried{kCarriedSize};
  bench::RawPeer large[std::size(kLargeCarries)]{bench::RawPeer(kLargeCarries[0].size),
                                                 bench::RawPeer(kLargeCarries[1].size)};
  bool ok() const {
    for (const bench::RawPeer& peer : large)
      if (peer.fd < 0) return false;
    return small.fd >= 0 && carried.fd >= 0;
  }
};

int Measure(IBenchPeer* server, RawPeers& raws, int rounds) {
  std::vector<BYTE> data(kCarriedSize, 0x5A);
  std::vector<std::vector<BYTE>> largeData;
  for (const LargeCarry& large : kLargeCarries) largeData.emplace_back(large.size, 0x5A);
  Peer* sink = new Peer(false);
  auto failed = [sink] {
    sink->Release();
    std::fprintf(stderr, "remote_call_bench: a call or a raw round trip failed\n");
    return 1;
  };
  // One round unmeasured, to warm every path up.
  if (Calls(server) < 0 || CarryCalls(server, data) < 0 || Callbacks(server, sink) < 0 ||
      RawTrip(raws.small, kNoArgumentSize) < 0 || RawTrip(raws.carried, kCarriedSize) < 0)
    return failed();
  if (!SendLargeFrameFromAnotherConnection()) {
    sink->Release();
    std::fprintf(stderr, "remote_call_bench: the server did not answer a large frame\n");
    return 1;
  }
  for (size_t i = 0; i < std::size(kLargeCarries); ++i)
    if (CarryCalls(server, largeData[i], kLargeCarries[i].trips) < 0 ||
        RawTrip(raws.large[i], kLargeCarries[i].size, kLargeCarries[i].trips) < 0)
      return failed();
  Figure call, carried, callback;
  Figure large[std::size(kLargeCarries)];
  for (int round = 0; round < rounds; ++round) {
    const double raw = RawTrip(raws.small, kNoArgumentSize);
    const double ping = Calls(server);
    const double rawCarry = RawTrip(raws.carried, kCarriedSize);
    const double carry = CarryCalls(server, data);
    const double back = Callbacks(server, sink);
    if (raw < 0 || ping < 0 || rawCarry < 0 || carry < 0 || back < 0) return failed();
    call.Add(ping, raw);
    carried.Add(carry, rawCarry);
    callback.Add(back, ping);
    for (size_t i = 0; i < std::size(kLargeCarries); ++i) {
      const LargeCarry& what = kLargeCarries[i];
      const double rawLarge = RawTrip(raws.large[i], what.size, what.trips);
      const double carryLarge = CarryCalls(server, largeData[i], what.trips);
      if (rawLarge < 0 || carryLarge < 0) return failed();
      large[i].Add(carryLarge, rawLarge);
    }
  }
  sink->Release();
  std::printf("\nround trip between two processes (us)           Tamsel  yardstick    ratio\n");
  Row("a call without arguments / raw 4 B ping-pong", call, "(goal <= 1.5x)");
  Row("a call carrying 4 KB / raw 4 KB ping-pong", carried, "");
  for (size_t i = 0; i < std::size(kLargeCarries); ++i)
    Row(kLargeCarries[i].row, large[i], "(goal <= 2x)");
  Row("a callback while the client waits / a call", callback, "(goal <= 3x)");
  std::printf(
      "(medians of %d rounds of %d calls, %d callbacks and %d raw trips each; of %d and %d for "
      "256 KB and 1 MB)\n",
      rounds, kTrips, kCallbackCalls * kCallbacksPerCall, kTrips, kLargeCarries[0].trips,
      kLargeCarries[1].trips);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "/Embedding") == 0) return RunServer();
  int rounds = kRounds;
  if (const char* n = std::getenv("TAMSEL_BENCH_ROUNDS")) rounds = std::max(1, std::atoi(n));
  // A private TAMSEL_HOME, removed at the end, unless the caller chose one.
  std::optional<bench::PrivateHome> home;
  if (!std::getenv("TAMSEL_HOME") && !home.emplace().ok()) return 1;
  // Forked before the runtime starts threads in this process.
  RawPeers raws;
  if (!raws.ok() || !RegisterSelf()) {
    std::fprintf(stderr, "remote_call_bench: cannot set up\n");
    return 1;
  }
  std::printf("load average before: %s\n", LoadAverage().c_str());
  CoInitialize(nullptr);
  IBenchPeer* server = nullptr;
  int rc = 1;
  if (FAILED(CoCreateInstance(CLSID_BenchPeer, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(IBenchPeer),
                              reinterpret_cast<void**>(&server)))) {
    std::fprintf(stderr, "remote_call_bench: cannot start the server\n");
  } else {
    rc = Measure(server, raws, rounds);
    server->Release();
  }
  CoUninitialize();
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return rc;
}
