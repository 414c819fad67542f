// Round trips between two processes of one user: a call without arguments client -> server, a
// call carrying 4 KB, and a callback server -> client while the client waits, each next to a raw
// Unix-socket ping-pong of the same size between two processes.
//
// The program is its own server: started with /Embedding (by activation) it serves the class
// from its single-threaded apartment until its last reference goes.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/raw_peer.h"
#include "bench/remote_call_bench_idl.h"
#include "platform/base/userdirs.h"
#include "platform/com/messages.h"
#include "platform/com/remoting.h"
#include "platform/registry/registry.h"

namespace {

constexpr CLSID CLSID_BenchPeer = MakeGuid("{7B2E4C10-93A5-4D8E-B6F1-2C9D0E5A7BF0}");
constexpr int kCallbacksPerCall = 64;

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

// The client's side: the server object, made once for all benchmarks.
IBenchPeer* Server() {
  static IBenchPeer* server = [] {
    CoInitialize(nullptr);
    IBenchPeer* p = nullptr;
    if (FAILED(CoCreateInstance(CLSID_BenchPeer, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(IBenchPeer),
                                reinterpret_cast<void**>(&p))))
      std::abort();
    return p;
  }();
  return server;
}

void ComponentCall(benchmark::State& state) {
  IBenchPeer* server = Server();
  for (auto _ : state)
    if (server->Ping() != S_OK) state.SkipWithError("call failed");
}
BENCHMARK(ComponentCall)->Name("call/no-arguments");

void ComponentCall4K(benchmark::State& state) {
  IBenchPeer* server = Server();
  std::vector<BYTE> data(4096, 0x5A);
  for (auto _ : state)
    if (server->Carry(data.data(), 4096) != S_OK) state.SkipWithError("call failed");
}
BENCHMARK(ComponentCall4K)->Name("call/4KB");

// Server -> client: each client call makes the server call back kCallbacksPerCall times; the time
// reported is per callback.
void ComponentCallback(benchmark::State& state) {
  IBenchPeer* server = Server();
  Peer* sink = new Peer(false);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (server->PingBack(sink, kCallbacksPerCall) != S_OK) state.SkipWithError("call failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count() / kCallbacksPerCall);
  }
  sink->Release();
}
// Manual time counts one callback per 64 that run, so the iterations are fixed.
BENCHMARK(ComponentCallback)->Name("callback/no-arguments")->UseManualTime()->Iterations(400);

void RawPingPong(benchmark::State& state) {
  bench::RawPeer peer(static_cast<size_t>(state.range(0)));
  std::vector<char> buf(static_cast<size_t>(state.range(0)), 'x');
  for (auto _ : state)
    if (!peer.RoundTrip(buf)) {
      state.SkipWithError("round trip failed");
      break;
    }
}
BENCHMARK(RawPingPong)->Name("raw-socket/ping-pong")->Arg(4)->Arg(4096);

// Registers this program as the class's local server in the current TAMSEL_HOME.
void RegisterSelf() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) std::abort();
  self[n] = 0;
  const std::string key =
      "Software\\Classes\\CLSID\\" + GuidToString(CLSID_BenchPeer) + "\\LocalServer32";
  HKEY h = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                 nullptr);
  RegSetValueEx(h, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(self),
                static_cast<DWORD>(std::strlen(self) + 1));
  RegCloseKey(h);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "/Embedding") == 0) return RunServer();
  // A private TAMSEL_HOME, removed at the end, unless the caller chose one.
  std::optional<bench::PrivateHome> home;
  if (!std::getenv("TAMSEL_HOME") && !home.emplace().ok()) std::abort();
  RegisterSelf();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (IBenchPeer* server = Server()) server->Release();
  return 0;
}
