// The cost of using an in-process component through the runtime, against plain C++ in the same
// run: CoCreateInstance of the IdBag class (the first, which loads the library, and repeated
// ones), a virtual call through an interface of the loaded library, and IdBag insertion and
// lookup of 10^3..10^5 GUIDs against std::set<GUID>. Runs in a TAMSEL_HOME of its own, where the
// library is registered through its own entry point.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/com/com.h"
#include "store/interfaces/GuidCollections.h"

namespace {

std::vector<GUID> RandomGuids(size_t n) {
  std::mt19937_64 random(n);
  std::vector<GUID> ids(n);
  for (GUID& id : ids) {
    uint64_t a = random(), b = random();
    id = bench::GuidFromBits(a, b);
  }
  return ids;
}

IIdBag* NewIdBag() {
  IIdBag* bag = nullptr;
  CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                   reinterpret_cast<void**>(&bag));
  return bag;
}

// The first creation in a process: the library is loaded, asked for its class object and, after
// the release, unloaded again (the unloading is not timed).
void CreateInstanceFirst(benchmark::State& state) {
  for (auto _ : state) {
    IIdBag* bag = NewIdBag();
    bag->Release();
    state.PauseTiming();
    CoFreeUnusedLibraries();
    state.ResumeTiming();
  }
}
BENCHMARK(CreateInstanceFirst)->MinTime(0.5)->UseRealTime();

// Creation while the library stays loaded: the registry lookup, the class object, the object.
void CreateInstanceRepeated(benchmark::State& state) {
  IIdBag* keepLoaded = NewIdBag();
  for (auto _ : state) NewIdBag()->Release();
  keepLoaded->Release();
}
BENCHMARK(CreateInstanceRepeated)->MinTime(0.3);

// The peers: a plain heap object of this program, and a virtual call the compiler cannot resolve
// at build time (two implementations, one chosen at run time).
struct LocalShape {
  virtual ~LocalShape() = default;
  virtual bool IsEmpty() const = 0;
};
struct LocalSet final : LocalShape {
  bool IsEmpty() const override { return ids.empty(); }
  std::set<GUID, GuidLess> ids;
};
struct LocalList final : LocalShape {
  bool IsEmpty() const override { return ids.empty(); }
  std::vector<GUID> ids;
};
bool wantList = false;  // set from the command line's length, so it is unknown when building

LocalShape* NewLocalShape() {
  if (wantList) return new LocalList;
  return new LocalSet;
}

void NewLocalObject(benchmark::State& state) {
  for (auto _ : state) {
    LocalShape* shape = NewLocalShape();
    benchmark::DoNotOptimize(shape);
    delete shape;
  }
}
BENCHMARK(NewLocalObject)->MinTime(0.3);

void CallThroughInterface(benchmark::State& state) {
  IIdBag* bag = NewIdBag();
  for (auto _ : state) {
    benchmark::DoNotOptimize(bag);
    benchmark::DoNotOptimize(bag->IsEmpty());
  }
  bag->Release();
}
BENCHMARK(CallThroughInterface)->MinTime(0.3);

void CallLocalVirtual(benchmark::State& state) {
  LocalShape* shape = NewLocalShape();
  for (auto _ : state) {
    benchmark::DoNotOptimize(shape);
    benchmark::DoNotOptimize(shape->IsEmpty());
  }
  delete shape;
}
BENCHMARK(CallLocalVirtual)->MinTime(0.3);

void IdBagInsert(benchmark::State& state) {
  const std::vector<GUID> ids = RandomGuids(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    IIdBag* bag = NewIdBag();
    for (const GUID& id : ids) bag->Insert(id);
    bag->Release();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IdBagInsert)->RangeMultiplier(10)->Range(1000, 100000);

void StdSetInsert(benchmark::State& state) {
  const std::vector<GUID> ids = RandomGuids(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    std::set<GUID, GuidLess> set;
    for (const GUID& id : ids) set.insert(id);
    benchmark::DoNotOptimize(set);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdSetInsert)->RangeMultiplier(10)->Range(1000, 100000);

void IdBagLookup(benchmark::State& state) {
  const std::vector<GUID> ids = RandomGuids(static_cast<size_t>(state.range(0)));
  IIdBag* bag = NewIdBag();
  for (const GUID& id : ids) bag->Insert(id);
  for (auto _ : state)
    for (const GUID& id : ids) benchmark::DoNotOptimize(bag->InSet(id));
  bag->Release();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(IdBagLookup)->RangeMultiplier(10)->Range(1000, 100000);

void StdSetLookup(benchmark::State& state) {
  const std::vector<GUID> ids = RandomGuids(static_cast<size_t>(state.range(0)));
  std::set<GUID, GuidLess> set(ids.begin(), ids.end());
  for (auto _ : state)
    for (const GUID& id : ids) benchmark::DoNotOptimize(set.count(id));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdSetLookup)->RangeMultiplier(10)->Range(1000, 100000);

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  wantList = argc > 1000;
  if (!bench::RegisterLibrary(IDBAG_LIBRARY_PATH)) return 1;
  bench::RunBenchmarksInApartment(&argc, argv);
  return 0;
}
