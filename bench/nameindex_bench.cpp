// The string-to-GUID index (StringToGuidMap, created through the runtime) next to SQLite doing the
// same in the same run, with 10^3..10^5 names:
//   lookups   the GUIDs of a name, in random order: ListIDs and its enumerator, against a prepared
//             SELECT on the name;
//   inserts   n names into an empty index: Map, against one transaction of prepared INSERTs;
//   save      the whole index as one image in memory: Commit into a property over a memory
//             stream, against sqlite3_serialize;
//   load      from that image until a first lookup has answered: a fresh index bound to the
//             property, against sqlite3_deserialize into a fresh connection.
// SQLite keeps the same two directions as the index: a WITHOUT ROWID table keyed by (name, id)
// and an index on (id, name), in an in-memory database. Runs in a TAMSEL_HOME of its own, where
// the library is registered through its own entry point.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/com/com.h"
#include "store/interfaces/StringToGuidMap.h"
#include "store/testing/fake_property_set.h"

namespace {

const GUID kHolder = MakeGuid("{44055C70-8CDD-4EC3-BD62-331F7C9B37D4}");

struct Mapping {
  std::string name;
  GUID id;
};

// n file paths, each mapped to an object of its own, in random order.
std::vector<Mapping> RandomMappings(size_t n) {
  std::mt19937_64 random(n);
  std::vector<Mapping> mappings(n);
  for (size_t i = 0; i < n; ++i) {
    uint64_t a = random(), b = random();
    mappings[i].id = bench::GuidFromBits(a, b);
    mappings[i].name = "/home/user/Documents/clips/" + std::to_string(b % 997) + "/page-" +
                       std::to_string(a % 1000003) + ".html";
  }
  return mappings;
}

IStringToGuidMap* NewIndex() {
  IStringToGuidMap* index = nullptr;
  CoCreateInstance(CLSID_StringToGuidMap, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IStringToGuidMap),
                   reinterpret_cast<void**>(&index));
  return index;
}

IPelPersist* PersistOf(IStringToGuidMap* index) {
  IPelPersist* persist = nullptr;
  index->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist));
  persist->Release();  // the index holds it
  return persist;
}

IStringToGuidMap* FilledIndex(const std::vector<Mapping>& mappings) {
  IStringToGuidMap* index = NewIndex();
  for (const Mapping& m : mappings) index->Map(m.name.c_str(), m.id);
  return index;
}

GUID FirstIdOf(IStringToGuidMap* index, const std::string& name) {
  GUID id = GUID_NULL;
  IObjectEnum* ids = nullptr;
  if (index->ListIDs(name.c_str(), &ids) == S_OK) {
    ids->GetNext(&id);
    ids->Release();
  }
  return id;
}

// The SQLite peer.
class SqliteIndex {
 public:
  SqliteIndex() {
    sqlite3_open(":memory:", &db_);
    Exec(
        "CREATE TABLE name_map(name TEXT NOT NULL, id BLOB NOT NULL, PRIMARY KEY(name, id)) "
        "WITHOUT ROWID;"
        "CREATE INDEX name_map_by_object ON name_map(id, name);");
    Prepare();
  }
  // A connection over a serialized image (taken over).
  SqliteIndex(unsigned char* image, sqlite3_int64 size) {
    sqlite3_open(":memory:", &db_);
    sqlite3_deserialize(db_, "main", image, size, size,
                        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    Prepare();
  }
  ~SqliteIndex() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }

  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  void InsertAll(const std::vector<Mapping>& mappings) {
    Exec("BEGIN");
    for (const Mapping& m : mappings) {
      sqlite3_bind_text(insert_, 1, m.name.data(), static_cast<int>(m.name.size()), SQLITE_STATIC);
      sqlite3_bind_blob(insert_, 2, &m.id, sizeof m.id, SQLITE_STATIC);
      sqlite3_step(insert_);
      sqlite3_reset(insert_);
    }
    Exec("COMMIT");
  }

  GUID FirstIdOf(const std::string& name) {
    GUID id = GUID_NULL;
    sqlite3_bind_text(select_, 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    if (sqlite3_step(select_) == SQLITE_ROW && sqlite3_column_bytes(select_, 0) == sizeof id)
      id = *static_cast<const GUID*>(sqlite3_column_blob(select_, 0));
    sqlite3_reset(select_);
    return id;
  }

  unsigned char* Serialize(sqlite3_int64* size) { return sqlite3_serialize(db_, "main", size, 0); }

 private:
  void Prepare() {
    sqlite3_prepare_v2(db_, "INSERT INTO name_map(name, id) VALUES(?1, ?2)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT id FROM name_map WHERE name = ?1 ORDER BY id", -1, &select_,
                       nullptr);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

std::vector<std::string> ShuffledNames(const std::vector<Mapping>& mappings) {
  std::vector<std::string> names;
  for (const Mapping& m : mappings) names.push_back(m.name);
  std::shuffle(names.begin(), names.end(), std::mt19937(1));
  return names;
}

void IndexLookup(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  const auto names = ShuffledNames(mappings);
  IStringToGuidMap* index = FilledIndex(mappings);
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(FirstIdOf(index, name));
  index->Release();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SqliteLookup(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  const auto names = ShuffledNames(mappings);
  SqliteIndex db;
  db.InsertAll(mappings);
  for (auto _ : state)
    for (const std::string& name : names) benchmark::DoNotOptimize(db.FirstIdOf(name));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void IndexInsert(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    IStringToGuidMap* index = NewIndex();
    for (const Mapping& m : mappings) index->Map(m.name.c_str(), m.id);
    state.PauseTiming();
    index->Release();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SqliteInsert(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto* db = new SqliteIndex;
    state.ResumeTiming();
    db->InsertAll(mappings);
    state.PauseTiming();
    delete db;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void IndexSave(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  storetest::FakePropertySet* set = storetest::NewPropertySet(kHolder);
  IStringToGuidMap* index = FilledIndex(mappings);
  IPelPersist* persist = PersistOf(index);
  persist->SetObject(set, kHolder);
  for (auto _ : state) {
    state.PauseTiming();
    index->Map("changed", kHolder);  // something to save; the content stays the same
    index->Unmap("changed", kHolder);
    state.ResumeTiming();
    if (persist->Commit() != S_OK) state.SkipWithError("the index was not saved");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(set->Get(kHolder).size()));
  index->Release();
  set->Release();
}

void SqliteSave(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  SqliteIndex db;
  db.InsertAll(mappings);
  sqlite3_int64 size = 0;
  for (auto _ : state) {
    unsigned char* image = db.Serialize(&size);
    if (!image) state.SkipWithError("the database was not serialized");
    sqlite3_free(image);
  }
  state.SetBytesProcessed(state.iterations() * size);
}

void IndexLoad(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  storetest::FakePropertySet* set = storetest::NewPropertySet(kHolder);
  IStringToGuidMap* saved = FilledIndex(mappings);
  PersistOf(saved)->SetObject(set, kHolder);
  PersistOf(saved)->Commit();
  saved->Release();
  for (auto _ : state) {
    IStringToGuidMap* index = NewIndex();
    if (PersistOf(index)->SetObject(set, kHolder) != S_OK)
      state.SkipWithError("the index was not loaded");
    benchmark::DoNotOptimize(FirstIdOf(index, mappings.front().name));
    state.PauseTiming();
    index->Release();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(set->Get(kHolder).size()));
  set->Release();
}

void SqliteLoad(benchmark::State& state) {
  const auto mappings = RandomMappings(static_cast<size_t>(state.range(0)));
  sqlite3_int64 size = 0;
  unsigned char* saved = nullptr;
  {
    SqliteIndex db;
    db.InsertAll(mappings);
    saved = db.Serialize(&size);
  }
  for (auto _ : state) {
    auto* image = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(size)));
    std::copy(saved, saved + size, image);
    SqliteIndex* db = new SqliteIndex(image, size);
    benchmark::DoNotOptimize(db->FirstIdOf(mappings.front().name));
    state.PauseTiming();
    delete db;
    state.ResumeTiming();
  }
  sqlite3_free(saved);
  state.SetBytesProcessed(state.iterations() * size);
}

#define NAMES_RANGE RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(IndexLookup)->NAMES_RANGE;
BENCHMARK(SqliteLookup)->NAMES_RANGE;
BENCHMARK(IndexInsert)->NAMES_RANGE;
BENCHMARK(SqliteInsert)->NAMES_RANGE;
BENCHMARK(IndexSave)->NAMES_RANGE;
BENCHMARK(SqliteSave)->NAMES_RANGE;
BENCHMARK(IndexLoad)->NAMES_RANGE;
BENCHMARK(SqliteLoad)->NAMES_RANGE;

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  if (!bench::RegisterLibrary(NAMEINDEX_LIBRARY_PATH)) return 1;
  bench::RunBenchmarksInApartment(&argc, argv);
  return 0;
}
