// The category database server's core over the real store, next to SQLite holding the same tree
// in the same run:
//   build    N categories, each created under a random earlier one (or the root), and 10*N objects
//            spread over them (every tenth also filed in a second category): the time per
//            ICategory::CreateSubcat and per ICategory::AddObject (the creation of the stored
//            object itself is timed apart); SQLite: one INSERT per category and per membership, in
//            one transaction, as the server too makes nothing durable before its timed commit;
//   close    the server stops (every category saved, every object file written) / COMMIT;
//   lookup   a category by GUID: ICurator::GetCategoryIDed of a random category, released again
//            (mostly a load from its object file, the cache keeps 50); a prepared SELECT by id;
//   reopen   open the database and read the whole tree (every category's name, subcategories and
//            objects) / open the SQLite file and read both tables;
//   size     the bytes in the database folder / the SQLite file.
// SQLite keeps its defaults (rollback journal, synchronous FULL). Two tables: categories (id,
// name, parent) and members (category, object). N is 400 unless TAMSEL_BENCH_CATEGORIES says
// otherwise, so that a run stays well under a minute: every change of a stored object is written to
// its file at once (a durable write per property write), which dominates the build; the full size,
// TAMSEL_BENCH_CATEGORIES=10000 (100,000 objects), takes many minutes. Runs in a TAMSEL_HOME of its
// own (under /tmp), where the component libraries are registered through their own entry points.
#include <benchmark/benchmark.h>
#include <ftw.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "bench/bench_support.h"
#include "curator/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string g_home;
std::string g_folder;
size_t g_categories = 400;
std::vector<GUID> g_categoryIds;
// For each object: its categories (one, or two for every tenth).
std::vector<std::vector<size_t>> g_memberships;
std::vector<size_t> g_parents;  // index into g_categoryIds, or SIZE_MAX for the root

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// The shape of the tree, the same for both peers.
void PlanTree() {
  std::mt19937 random(2024);
  g_parents.resize(g_categories);
  for (size_t i = 0; i < g_categories; ++i)
    g_parents[i] = i < 10 ? SIZE_MAX : std::uniform_int_distribution<size_t>(0, i - 1)(random);
  g_memberships.resize(g_categories * 10);
  for (size_t o = 0; o < g_memberships.size(); ++o) {
    size_t first = std::uniform_int_distribution<size_t>(0, g_categories - 1)(random);
    g_memberships[o] = {first};
    if (o % 10 == 0) g_memberships[o].push_back((first + 1) % g_categories);
  }
}

uint64_t FolderBytes(const std::string& folder) {
  static uint64_t total;
  total = 0;
  nftw(
      folder.c_str(),
      [](const char*, const struct stat* info, int kind, FTW*) {
        if (kind == FTW_F) total += info->st_size;
        return 0;
      },
      16, FTW_PHYS);
  return total;
}

// ---- the server core ----

Face<ICategory> Lookup(curator::Curator& server, const GUID& id) {
  Face<ICategory> category;
  if (FAILED(server.GetCategoryIDed(id, &category.p))) category.p = nullptr;
  return category;
}

void TamselBuild(benchmark::State& state) {
  for (auto _ : state) {
    curator::Curator server;
    server.Start();
    double create = 0, add = 0, makeObject = 0;
    g_categoryIds.assign(g_categories, GUID_NULL);
    for (size_t i = 0; i < g_categories; ++i) {
      Face<ICategory> parent =
          Lookup(server, g_parents[i] == SIZE_MAX ? ArkID_Root : g_categoryIds[g_parents[i]]);
      Face<ICategory> child;
      Clock::time_point start = Clock::now();
      parent->CreateSubcat(&child.p);
      create += Micros(Clock::now() - start);
      child->SetName(("Category " + std::to_string(i)).c_str());
      child->GetID(&g_categoryIds[i]);
    }
    for (const std::vector<size_t>& holders : g_memberships) {
      Clock::time_point start = Clock::now();
      GUID object = GUID_NULL;
      {
        Face<IPropertySet> set;
        server.PersistenceManager()->CreateObject(nullptr, GUID_NULL, &set.p);
        set->GetID(&object);
      }
      makeObject += Micros(Clock::now() - start);
      for (size_t holder : holders) {
        Face<ICategory> category = Lookup(server, g_categoryIds[holder]);
        start = Clock::now();
        category->AddObject(object);
        add += Micros(Clock::now() - start);
      }
    }
    Clock::time_point start = Clock::now();
    server.Stop();
    double close = Micros(Clock::now() - start);
    size_t links = 0;
    for (const auto& holders : g_memberships) links += holders.size();
    state.counters["create_us"] = create / g_categories;
    state.counters["add_object_us"] = add / links;
    state.counters["new_object_us"] = makeObject / g_memberships.size();
    state.counters["close_ms"] = close / 1000;
  }
}

void TamselLookup(benchmark::State& state) {
  curator::Curator server;
  server.Start();
  std::mt19937 random(7);
  for (auto _ : state) {
    const GUID& id = g_categoryIds[random() % g_categoryIds.size()];
    benchmark::DoNotOptimize(Lookup(server, id).p);
  }
  server.Stop();
}

// Reads the whole tree from the root: names, subcategories and objects of every category.
size_t WalkTree(curator::Curator& server) {
  size_t seen = 0;
  std::vector<GUID> pending{ArkID_Root};
  while (!pending.empty()) {
    Face<ICategory> category = Lookup(server, pending.back());
    pending.pop_back();
    if (!category.p) continue;
    ++seen;
    char* name = nullptr;
    category->GetName(&name);
    CoTaskMemFree(name);
    Face<IObjectEnum> objects;
    category->ListDecreed(&objects.p);
    GUID id{};
    while (objects.p && objects->HasMore() == S_OK) objects->GetNext(&id);
    Face<ISubcatOrder> order;
    category->QueryInterface(IID_OF(ISubcatOrder), reinterpret_cast<void**>(&order.p));
    Face<IGuidList> subcats;
    order->GetSubcatList(&subcats.p);
    LONG count = 0;
    subcats->GetLength(&count);
    for (LONG i = 0; i < count; ++i) {
      GUID sub{};
      subcats->GetAt(i, &sub);
      if (sub != ArkID_LocalPersistManager) pending.push_back(sub);
    }
  }
  return seen;
}

void TamselReopen(benchmark::State& state) {
  size_t seen = 0;
  for (auto _ : state) {
    curator::Curator server;
    server.Start();
    seen = WalkTree(server);
    state.PauseTiming();
    server.Stop();
    state.ResumeTiming();
  }
  state.counters["categories_read"] = static_cast<double>(seen);
  state.counters["stored_MB"] = FolderBytes(g_folder) / 1e6;
}

// ---- SQLite ----

std::string SqlitePath() { return g_home + "/tree.sqlite"; }

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void SqliteBuild(benchmark::State& state) {
  for (auto _ : state) {
    remove(SqlitePath().c_str());
    sqlite3* db = nullptr;
    sqlite3_open(SqlitePath().c_str(), &db);
    Exec(db,
         "CREATE TABLE categories (id BLOB PRIMARY KEY, name TEXT, parent BLOB);"
         "CREATE TABLE members (category BLOB, object BLOB, PRIMARY KEY (category, object));"
         "CREATE INDEX members_by_object ON members (object);");
    Exec(db, "BEGIN");
    sqlite3_stmt* insertCategory = nullptr;
    sqlite3_stmt* insertMember = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO categories VALUES (?, ?, ?)", -1, &insertCategory, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO members VALUES (?, ?)", -1, &insertMember, nullptr);
    double create = 0, add = 0;
    std::vector<GUID> ids(g_categories);
    for (size_t i = 0; i < g_categories; ++i) {
      Clock::time_point start = Clock::now();
      CoCreateGuid(&ids[i]);
      GUID parent = g_parents[i] == SIZE_MAX ? ArkID_Root : ids[g_parents[i]];
      std::string name = "Category " + std::to_string(i);
      sqlite3_bind_blob(insertCategory, 1, &ids[i], 16, SQLITE_STATIC);
      sqlite3_bind_text(insertCategory, 2, name.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_blob(insertCategory, 3, &parent, 16, SQLITE_STATIC);
      sqlite3_step(insertCategory);
      sqlite3_reset(insertCategory);
      create += Micros(Clock::now() - start);
    }
    size_t links = 0;
    for (const std::vector<size_t>& holders : g_memberships) {
      GUID object{};
      CoCreateGuid(&object);
      for (size_t holder : holders) {
        Clock::time_point start = Clock::now();
        sqlite3_bind_blob(insertMember, 1, &ids[holder], 16, SQLITE_STATIC);
        sqlite3_bind_blob(insertMember, 2, &object, 16, SQLITE_STATIC);
        sqlite3_step(insertMember);
        sqlite3_reset(insertMember);
        add += Micros(Clock::now() - start);
        ++links;
      }
    }
    sqlite3_finalize(insertCategory);
    sqlite3_finalize(insertMember);
    Clock::time_point start = Clock::now();
    Exec(db, "COMMIT");
    sqlite3_close(db);
    state.counters["create_us"] = create / g_categories;
    state.counters["add_object_us"] = add / links;
    state.counters["close_ms"] = Micros(Clock::now() - start) / 1000;
  }
}

void SqliteLookup(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(SqlitePath().c_str(), &db);
  std::vector<GUID> ids;
  sqlite3_stmt* all = nullptr;
  sqlite3_prepare_v2(db, "SELECT id FROM categories", -1, &all, nullptr);
  while (sqlite3_step(all) == SQLITE_ROW) {
    GUID id{};
    memcpy(&id, sqlite3_column_blob(all, 0), 16);
    ids.push_back(id);
  }
  sqlite3_finalize(all);
  sqlite3_stmt* byId = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, parent FROM categories WHERE id = ?", -1, &byId, nullptr);
  std::mt19937 random(7);
  for (auto _ : state) {
    const GUID& id = ids[random() % ids.size()];
    sqlite3_bind_blob(byId, 1, &id, 16, SQLITE_STATIC);
    if (sqlite3_step(byId) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(byId, 0));
    sqlite3_reset(byId);
  }
  sqlite3_finalize(byId);
  sqlite3_close(db);
}

void SqliteReopen(benchmark::State& state) {
  size_t rows = 0;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open(SqlitePath().c_str(), &db);
    rows = 0;
    for (const char* sql :
         {"SELECT id, name, parent FROM categories", "SELECT category, object FROM members"}) {
      sqlite3_stmt* select = nullptr;
      sqlite3_prepare_v2(db, sql, -1, &select, nullptr);
      while (sqlite3_step(select) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_blob(select, 0));
        ++rows;
      }
      sqlite3_finalize(select);
    }
    sqlite3_close(db);
  }
  struct stat info {};
  stat(SqlitePath().c_str(), &info);
  state.counters["rows_read"] = static_cast<double>(rows);
  state.counters["stored_MB"] = info.st_size / 1e6;
}

BENCHMARK(TamselBuild)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteBuild)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TamselLookup)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteLookup)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
BENCHMARK(TamselReopen)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteReopen)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  g_home = home.path();
  g_folder = g_home + "/database";
  if (const char* n = getenv("TAMSEL_BENCH_CATEGORIES")) g_categories = std::max(10, atoi(n));
  PlanTree();
  if (!CreateDirectories(g_folder) || !bench::RegisterLibrary(VAULT_LIBRARY_PATH) ||
      !bench::RegisterLibrary(ATTRIBUTEHOST_LIBRARY_PATH) ||
      !bench::RegisterLibrary(SAVEBROKER_LIBRARY_PATH) ||
      !bench::RegisterLibrary(IDBAG_LIBRARY_PATH) ||
      !bench::RegisterLibrary(COREKINDS_LIBRARY_PATH))
    return 1;
  bench::WriteDatabaseRecord(g_folder, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  bench::RunBenchmarksInApartment(&argc, argv);
  return 0;
}
