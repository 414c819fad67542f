// The category cache of the UI-categories handler at the size of a large collection, next to
// SQLite reading the same tree in the same run:
//   rebuild   the whole cache built from the server's categories and stored (RebuildCache);
//   load      the stored cache read back by a newly bound handler (no rebuild);
//   reaction  one event reaction: an object added to, or a subcategory added under, a category of
//             the tree, and taken away again (the pair is timed; the cache is only marked changed);
//   commit    the store of the whole cache after a change (once per burst of reactions, at the
//             server's commit point);
//   SQLite    the same tree in two tables (categories: id, name, parent; members: category,
//             object): opened and read whole into maps, and one membership inserted and deleted
//             (each its own durable transaction, as one change would be).
// N categories (10,000 unless TAMSEL_BENCH_CATEGORIES says otherwise) below "The Category tree",
// each under a random earlier one, and 10 * N objects spread over them (every tenth also in a
// second category). The categories are stand-ins in memory served as this process's server
// object, so the figures are the cache's own work: the rights and icon of each category are asked
// of an object that the stand-in server cannot open, which answers at once. Runs in a TAMSEL_HOME
// of its own (under /tmp), where PelItem and IdBag are registered through their own entry points.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "client/StockIds.h"
#include "store/testing/fake_property_set.h"
#include "userarks/Shelfkeeper/UserArks.h"
#include "userarks/tests/stand_in_categories.h"

namespace {

using userarkstest::StandInServer;
using userarkstest::StandInTree;

std::string g_home;
size_t g_categories = 10000;
std::vector<GUID> g_ids;                     // the categories; g_ids[0] is "The Category tree"
std::vector<size_t> g_parents;               // index into g_ids
std::vector<std::vector<size_t>> g_members;  // per object: its categories
std::vector<GUID> g_objects;
StandInTree* g_tree = nullptr;
// A category outside the tree that the subcategory reaction links in and out.
constexpr GUID kSpare = MakeGuid("{5EAC7104-0000-4000-8000-000000000002}");
storetest::FakePropertySet* g_set = nullptr;
// Milliseconds of the last run of each, for the closing comparison.
double g_rebuildMs = 0, g_sqliteReadMs = 0, g_reactionUs = 0, g_sqliteChangeUs = 0;

void PlanTree() {
  std::mt19937 random(2024);
  g_ids.resize(g_categories + 1);
  g_ids[0] = ArkID_CategoryTree;
  g_parents.assign(g_categories + 1, 0);
  for (size_t i = 1; i <= g_categories; ++i) {
    g_ids[i] = bench::GuidFromBits(random(), (uint64_t{random()} << 32) | random());
    g_parents[i] = std::uniform_int_distribution<size_t>(0, i - 1)(random);
  }
  g_members.resize(g_categories * 10);
  g_objects.resize(g_members.size());
  for (size_t o = 0; o < g_members.size(); ++o) {
    g_objects[o] = bench::GuidFromBits(random(), (uint64_t{random()} << 32) | random());
    size_t first = std::uniform_int_distribution<size_t>(1, g_categories)(random);
    g_members[o] = {first};
    if (o % 10 == 0) g_members[o].push_back(first % g_categories + 1);
  }
}

void BuildStandIns(StandInTree& tree) {
  std::vector<std::vector<GUID>> subcats(g_ids.size()), objects(g_ids.size());
  for (size_t i = 1; i < g_ids.size(); ++i) subcats[g_parents[i]].push_back(g_ids[i]);
  for (size_t o = 0; o < g_members.size(); ++o)
    for (size_t holder : g_members[o]) objects[holder].push_back(g_objects[o]);
  for (size_t i = 0; i < g_ids.size(); ++i) {
    GUID parent = i == 0 ? ArkID_VisibleObjects : g_ids[g_parents[i]];
    tree.Add(g_ids[i], "Category " + std::to_string(i), {parent}, std::move(subcats[i]),
             std::move(objects[i]));
  }
  tree.Add(kSpare, "Spare", {}, {}, {});
}

double Millis(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// A handler bound to the tree's category, as the server binds it (its cache is loaded, or built
// when none is stored).
UserArks* Bind() {
  auto* handler = new UserArks(nullptr);
  handler->NonDelegatingUnknown()->AddRef();
  handler->SetObject(g_set, ArkID_CategoryTree);
  return handler;
}
void Drop(UserArks* handler) { handler->NonDelegatingUnknown()->Release(); }

void CacheRebuild(benchmark::State& state) {
  UserArks* handler = Bind();
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    handler->RebuildCache();
    g_rebuildMs = Millis(std::chrono::steady_clock::now() - start);
  }
  state.counters["categories"] = static_cast<double>(g_ids.size());
  state.counters["objects"] = static_cast<double>(g_objects.size());
  state.counters["stored_MB"] = g_set->Get(PropID_ArkCache).size() / 1e6;
  Drop(handler);
}

void CacheLoad(benchmark::State& state) {
  for (auto _ : state) {
    UserArks* handler = Bind();
    state.PauseTiming();
    Drop(handler);
    state.ResumeTiming();
  }
}

void ReactionObject(benchmark::State& state) {
  UserArks* handler = Bind();
  ICategory* category = g_tree->Get(g_ids[g_categories / 2]);
  const GUID object = MakeGuid("{5EAC7104-0000-4000-8000-000000000001}");
  for (auto _ : state) {
    handler->OnObjectAdd(category, object);
    handler->OnObjectDel(category, object);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  Drop(handler);
}

void ReactionSubcategory(benchmark::State& state) {
  UserArks* handler = Bind();
  ICategory* parent = g_tree->Get(g_ids[g_categories / 3]);
  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    handler->OnCategoryAdd(parent, kSpare);
    handler->OnCategoryForget(parent, kSpare);
    spent += std::chrono::steady_clock::now() - start;
  }
  state.SetItemsProcessed(state.iterations() * 2);
  g_reactionUs = Millis(spent) * 1000 / (2.0 * state.iterations());
  Drop(handler);
}

void CacheCommit(benchmark::State& state) {
  UserArks* handler = Bind();
  ICategory* category = g_tree->Get(g_ids[1]);
  const GUID object = MakeGuid("{5EAC7104-0000-4000-8000-000000000003}");
  bool added = false;
  for (auto _ : state) {
    state.PauseTiming();
    if (added)
      handler->OnObjectDel(category, object);
    else
      handler->OnObjectAdd(category, object);
    added = !added;
    state.ResumeTiming();
    handler->Commit();
  }
  Drop(handler);
}

// ---- SQLite ----

std::string SqlitePath() { return g_home + "/tree.sqlite"; }

void Exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

void BuildSqlite() {
  remove(SqlitePath().c_str());
  sqlite3* db = nullptr;
  sqlite3_open(SqlitePath().c_str(), &db);
  Exec(db,
       "CREATE TABLE categories (id BLOB PRIMARY KEY, name TEXT, parent BLOB);"
       "CREATE TABLE members (category BLOB, object BLOB, PRIMARY KEY (category, object));"
       "CREATE INDEX members_by_object ON members (object);");
  Exec(db, "BEGIN");
  sqlite3_stmt* category = nullptr;
  sqlite3_stmt* member = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO categories VALUES (?, ?, ?)", -1, &category, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO members VALUES (?, ?)", -1, &member, nullptr);
  for (size_t i = 0; i < g_ids.size(); ++i) {
    const std::string name = "Category " + std::to_string(i);
    const GUID parent = i == 0 ? ArkID_VisibleObjects : g_ids[g_parents[i]];
    sqlite3_bind_blob(category, 1, &g_ids[i], 16, SQLITE_STATIC);
    sqlite3_bind_text(category, 2, name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(category, 3, &parent, 16, SQLITE_STATIC);
    sqlite3_step(category);
    sqlite3_reset(category);
  }
  for (size_t o = 0; o < g_members.size(); ++o) {
    for (size_t holder : g_members[o]) {
      sqlite3_bind_blob(member, 1, &g_ids[holder], 16, SQLITE_STATIC);
      sqlite3_bind_blob(member, 2, &g_objects[o], 16, SQLITE_STATIC);
      sqlite3_step(member);
      sqlite3_reset(member);
    }
  }
  sqlite3_finalize(category);
  sqlite3_finalize(member);
  Exec(db, "COMMIT");
  sqlite3_close(db);
}

GUID GuidAt(sqlite3_stmt* row, int column) {
  GUID id{};
  if (sqlite3_column_bytes(row, column) == 16) memcpy(&id, sqlite3_column_blob(row, column), 16);
  return id;
}

// The tree read whole: per category its name, parent and children; per category its objects.
void SqliteReadTree(benchmark::State& state) {
  struct Node {
    std::string name;
    GUID parent;
    std::vector<GUID> subcats, objects;
  };
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    sqlite3* db = nullptr;
    sqlite3_open(SqlitePath().c_str(), &db);
    std::map<GUID, Node, GuidLess> tree;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT id, name, parent FROM categories", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
      Node& node = tree[GuidAt(select, 0)];
      node.name = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      node.parent = GuidAt(select, 2);
    }
    sqlite3_finalize(select);
    for (auto& [id, node] : tree) {
      auto parent = tree.find(node.parent);
      if (parent != tree.end()) parent->second.subcats.push_back(id);
    }
    sqlite3_prepare_v2(db, "SELECT category, object FROM members", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
      tree[GuidAt(select, 0)].objects.push_back(GuidAt(select, 1));
    sqlite3_finalize(select);
    sqlite3_close(db);
    benchmark::DoNotOptimize(tree.size());
    g_sqliteReadMs = Millis(std::chrono::steady_clock::now() - start);
  }
}

void SqliteChange(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open(SqlitePath().c_str(), &db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO members VALUES (?, ?)", -1, &insert, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM members WHERE category = ? AND object = ?", -1, &erase,
                     nullptr);
  const GUID object = MakeGuid("{5EAC7104-0000-4000-8000-000000000004}");
  const GUID& category = g_ids[g_categories / 2];
  std::chrono::steady_clock::duration spent{};
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (sqlite3_stmt* statement : {insert, erase}) {
      sqlite3_bind_blob(statement, 1, &category, 16, SQLITE_STATIC);
      sqlite3_bind_blob(statement, 2, &object, 16, SQLITE_STATIC);
      sqlite3_step(statement);
      sqlite3_reset(statement);
    }
    spent += std::chrono::steady_clock::now() - start;
  }
  state.SetItemsProcessed(state.iterations() * 2);
  g_sqliteChangeUs = Millis(spent) * 1000 / (2.0 * state.iterations());
  sqlite3_finalize(insert);
  sqlite3_finalize(erase);
  sqlite3_close(db);
}

BENCHMARK(CacheRebuild)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CacheLoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SqliteReadTree)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReactionObject)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReactionSubcategory)->MinTime(0.5)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteChange)->MinTime(0.5)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(CacheCommit)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  g_home = home.path();
  if (const char* n = getenv("TAMSEL_BENCH_CATEGORIES")) g_categories = std::max(10, atoi(n));
  PlanTree();
  if (!bench::RegisterLibrary(IDBAG_LIBRARY_PATH) || !bench::RegisterLibrary(PELITEM_LIBRARY_PATH))
    return 1;
  BuildSqlite();
  CoInitialize(nullptr);
  {
    StandInTree tree;
    BuildStandIns(tree);
    StandInServer server(tree);
    storetest::FakePropertySet set(ArkID_CategoryTree);
    g_tree = &tree;
    g_set = &set;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%zu categories, %zu objects:\n", g_ids.size(), g_objects.size());
    std::printf("  rebuild of the cache %.1f ms, SQLite reading the same tree %.1f ms (%.1fx)\n",
                g_rebuildMs, g_sqliteReadMs, g_sqliteReadMs > 0 ? g_rebuildMs / g_sqliteReadMs : 0);
    std::printf("  one subcategory reaction %.2f us, one durable SQLite change %.2f us\n",
                g_reactionUs, g_sqliteChangeUs);
  }
  CoUninitialize();
  return 0;
}
