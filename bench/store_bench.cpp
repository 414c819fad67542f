// The object store (PersistenceManager and its property sets, created through the runtime) next to
// the same work done in the same run by SQLite and by plain files:
//   create+commit   a new object with four values (a name, a description, a list of ten GUIDs and
//                   a 2 KiB blob) made durable: CreateObject, four properties, release, and a
//                   commit point (CommitStorages); one INSERT transaction of the four values as
//                   one blob keyed by the GUID; one file written to a temporary file and renamed;
//   open+read       one value of an existing object: OpenObject, OpenProperty, Read, release;
//                   a prepared SELECT of the blob; reading the whole file;
//   commit changed  a 32-byte value of an open object changed and made durable: Write and
//                   CommitStorages; one UPDATE transaction; the whole file written again.
// SQLite keeps its defaults (rollback journal, synchronous FULL) in a file beside the object
// files, so all three pay for durable writes. Runs in a TAMSEL_HOME of its own (under /tmp),
// where the store libraries are registered through their own entry points.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "store/interfaces/PersistenceManager.h"

namespace {

// Property GUIDs differ within their first 30 characters: the store names elements by those.
constexpr GUID kName = MakeGuid("{B0A9F8E1-0000-4000-8000-000000000000}");
constexpr GUID kDescription = MakeGuid("{B0A9F8E2-0000-4000-8000-000000000000}");
constexpr GUID kMembers = MakeGuid("{B0A9F8E3-0000-4000-8000-000000000000}");
constexpr GUID kContent = MakeGuid("{B0A9F8E4-0000-4000-8000-000000000000}");

std::string g_folder;  // the database folder

// The four values of an object; every peer stores these bytes.
struct Values {
  std::string name = std::string(32, 'n');
  std::string description = std::string(200, 'd');
  std::string members = std::string(160, 'm');
  std::string content = std::string(2048, 'c');

  // The four as one blob: each with a 32-bit length in front.
  std::string Blob() const {
    std::string blob;
    for (const std::string* v : {&name, &description, &members, &content}) {
      uint32_t size = static_cast<uint32_t>(v->size());
      blob.append(reinterpret_cast<const char*>(&size), 4);
      blob += *v;
    }
    return blob;
  }
  // The first value of a blob.
  static std::string NameOf(const std::string& blob) {
    uint32_t size = 0;
    if (blob.size() < 4) return {};
    std::memcpy(&size, blob.data(), 4);
    return blob.substr(4, size);
  }
};

GUID NewGuid() {
  GUID id;
  CoCreateGuid(&id);
  return id;
}

// --- the store ---

IPersistenceManager* NewManager() {
  IPersistenceManager* manager = nullptr;
  CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                   IID_OF(IPersistenceManager), reinterpret_cast<void**>(&manager));
  return manager;
}

void Put(IPropertySet* set, const GUID& id, const std::string& value) {
  IProperty* property = nullptr;
  if (FAILED(set->OpenOrCreateProp(id, &property))) std::abort();
  ULARGE_INTEGER empty{};
  property->SetSize(empty);
  property->Write(value.data(), static_cast<ULONG>(value.size()), nullptr);
  property->Release();
}

GUID CreateStored(IPersistenceManager* manager, const Values& values) {
  IPropertySet* set = nullptr;
  if (FAILED(manager->CreateObject(nullptr, GUID_NULL, &set))) std::abort();
  GUID id = GUID_NULL;
  set->GetID(&id);
  Put(set, kName, values.name);
  Put(set, kDescription, values.description);
  Put(set, kMembers, values.members);
  Put(set, kContent, values.content);
  set->Release();
  IStorageCommit* commit = nullptr;
  manager->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(&commit));
  commit->CommitStorages();  // the object reaches the journal and its file
  commit->Release();
  return id;
}

void StoreCreateCommit(benchmark::State& state) {
  IPersistenceManager* manager = NewManager();
  Values values;
  for (auto _ : state) benchmark::DoNotOptimize(CreateStored(manager, values));
  state.SetItemsProcessed(state.iterations());
  manager->Release();
}

void StoreOpenRead(benchmark::State& state) {
  IPersistenceManager* manager = NewManager();
  Values values;
  const GUID id = CreateStored(manager, values);
  char buffer[64];
  for (auto _ : state) {
    IPropertySet* set = nullptr;
    manager->OpenObject(nullptr, id, &set);
    IProperty* property = nullptr;
    set->OpenProperty(kName, &property);
    ULONG got = 0;
    property->Read(buffer, sizeof buffer, &got);
    benchmark::DoNotOptimize(got);
    property->Release();
    set->Release();
  }
  state.SetItemsProcessed(state.iterations());
  manager->Release();
}

void StoreCommitChanged(benchmark::State& state) {
  IPersistenceManager* manager = NewManager();
  Values values;
  const GUID id = CreateStored(manager, values);
  IPropertySet* set = nullptr;
  manager->OpenObject(nullptr, id, &set);
  IStorageCommit* commit = nullptr;
  manager->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(&commit));
  std::string name = values.name;
  for (auto _ : state) {
    ++name[0];
    Put(set, kName, name);
    commit->CommitStorages();
  }
  state.SetItemsProcessed(state.iterations());
  commit->Release();
  set->Release();
  manager->Release();
}

// --- SQLite: a table of blobs keyed by GUID ---

class Sqlite {
 public:
  Sqlite() {
    sqlite3_open((g_folder + "/objects.sqlite").c_str(), &db_);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS objects (id BLOB PRIMARY KEY, data BLOB)",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO objects VALUES (?, ?)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT data FROM objects WHERE id = ?", -1, &select_, nullptr);
    sqlite3_prepare_v2(db_, "UPDATE objects SET data = ? WHERE id = ?", -1, &update_, nullptr);
  }
  ~Sqlite() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_finalize(update_);
    sqlite3_close(db_);
  }

  // One transaction per commit.
  void Insert(const GUID& id, const std::string& blob) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_blob(insert_, 1, &id, sizeof id, SQLITE_STATIC);
    sqlite3_bind_blob(insert_, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  void Update(const GUID& id, const std::string& blob) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_blob(update_, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    sqlite3_bind_blob(update_, 2, &id, sizeof id, SQLITE_STATIC);
    sqlite3_step(update_);
    sqlite3_reset(update_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }
  std::string Select(const GUID& id) {
    sqlite3_bind_blob(select_, 1, &id, sizeof id, SQLITE_STATIC);
    std::string blob;
    if (sqlite3_step(select_) == SQLITE_ROW)
      blob.assign(static_cast<const char*>(sqlite3_column_blob(select_, 0)),
                  static_cast<size_t>(sqlite3_column_bytes(select_, 0)));
    sqlite3_reset(select_);
    return blob;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
};

void SqliteCreateCommit(benchmark::State& state) {
  Sqlite db;
  const std::string blob = Values().Blob();
  for (auto _ : state) db.Insert(NewGuid(), blob);
  state.SetItemsProcessed(state.iterations());
}

void SqliteOpenRead(benchmark::State& state) {
  Sqlite db;
  const GUID id = NewGuid();
  db.Insert(id, Values().Blob());
  for (auto _ : state) benchmark::DoNotOptimize(Values::NameOf(db.Select(id)));
  state.SetItemsProcessed(state.iterations());
}

void SqliteCommitChanged(benchmark::State& state) {
  Sqlite db;
  const GUID id = NewGuid();
  Values values;
  db.Insert(id, values.Blob());
  for (auto _ : state) {
    ++values.name[0];
    db.Update(id, values.Blob());
  }
  state.SetItemsProcessed(state.iterations());
}

// --- plain files: one file per object, written to a temporary file and renamed ---

std::string PlainPath(const GUID& id) { return g_folder + "/" + GuidToString(id) + ".blob"; }

void FilesCreateCommit(benchmark::State& state) {
  const std::string blob = Values().Blob();
  for (auto _ : state) WriteFileAtomically(PlainPath(NewGuid()), blob);
  state.SetItemsProcessed(state.iterations());
}

void FilesOpenRead(benchmark::State& state) {
  const GUID id = NewGuid();
  WriteFileAtomically(PlainPath(id), Values().Blob());
  for (auto _ : state)
    benchmark::DoNotOptimize(Values::NameOf(ReadWholeFile(PlainPath(id)).value_or("")));
  state.SetItemsProcessed(state.iterations());
}

void FilesCommitChanged(benchmark::State& state) {
  const GUID id = NewGuid();
  Values values;
  WriteFileAtomically(PlainPath(id), values.Blob());
  for (auto _ : state) {
    ++values.name[0];
    WriteFileAtomically(PlainPath(id), values.Blob());
  }
  state.SetItemsProcessed(state.iterations());
}

#define DURABLE MinTime(0.5)->UseRealTime()
BENCHMARK(StoreCreateCommit)->DURABLE;
BENCHMARK(SqliteCreateCommit)->DURABLE;
BENCHMARK(FilesCreateCommit)->DURABLE;
BENCHMARK(StoreOpenRead)->MinTime(0.3);
BENCHMARK(SqliteOpenRead)->MinTime(0.3);
BENCHMARK(FilesOpenRead)->MinTime(0.3);
BENCHMARK(StoreCommitChanged)->DURABLE;
BENCHMARK(SqliteCommitChanged)->DURABLE;
BENCHMARK(FilesCommitChanged)->DURABLE;

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  g_folder = home.path() + "/database";
  if (!CreateDirectories(g_folder) || !bench::RegisterLibrary(VAULT_LIBRARY_PATH) ||
      !bench::RegisterLibrary(ATTRIBUTEHOST_LIBRARY_PATH) ||
      !bench::RegisterLibrary(SAVEBROKER_LIBRARY_PATH))
    return 1;
  bench::WriteDatabaseRecord(g_folder, GuidToString(NewGuid()));
  bench::RunBenchmarksInApartment(&argc, argv);
  return 0;
}
