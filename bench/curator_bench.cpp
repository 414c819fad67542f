// The category database server's core over the real store, next to SQLite doing the same work in
// the same run, with the ratios printed. SQLite runs in WAL mode with synchronous=NORMAL, one
// transaction per change, tables categories (id, name, parent), objects (id, name) and members
// (category, object).
//
//   changes     per change: create a category (CreateSubcat / INSERT), add an object to a
//               category (CreateObject and AddObject / INSERT object and membership), set a
//               property (a 32-byte value written into an object / UPDATE); the store's cost
//               includes a commit point after every 1000 changes (the server takes one at the end
//               of each burst), and is also shown without it. Measured in an empty database and
//               in one of N categories and 10*N objects; full against empty twice: with the empty
//               run's changes (targets drawn from as many categories and objects as there), and
//               with targets drawn from the whole database (where repeats, which find their
//               object still in memory, are rare);
//   commit      a commit point of K changed objects: its time, and bytes written per change
//               (wchar and write_bytes of /proc/self/io) beside SQLite's for K one-change
//               transactions;
//   lookup      a category (and its name), and an object, by GUID (not in memory: neither held
//               nor in the server's cache of released categories; a category that was in memory
//               before is made from what the server remembers of it, its stored object opened on
//               first need) / a keyed SELECT; after the reopen, categories the server has not seen
//               since, each read from its stored object;
//   reopen      the database opened anew (the store libraries loaded again) and the root's
//               subcategories and objects listed / the SQLite file opened and the root's rows read.
//
// N is 10000 unless TAMSEL_BENCH_CATEGORIES says otherwise. Runs in a TAMSEL_HOME of its own
// (under /tmp), where the component libraries are registered through their own entry points.
// Events per second to a client's sink are measured by curator_server_bench.
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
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

constexpr GUID kValue = MakeGuid("{C1D2E3F4-0000-4000-8000-000000000001}");
constexpr int kCommitEvery = 1000;

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

struct IoCounters {
  uint64_t wchar = 0;
  uint64_t writeBytes = 0;
};

IoCounters ReadIo() {
  IoCounters io;
  std::string text = ReadWholeFile("/proc/self/io").value_or("");
  auto field = [&](const char* name) -> uint64_t {
    size_t at = text.find(name);
    return at == std::string::npos ? 0
                                   : std::strtoull(text.c_str() + at + strlen(name), nullptr, 10);
  };
  io.wchar = field("wchar: ");
  io.writeBytes = field("write_bytes: ");
  return io;
}

void Row(const char* what, double tamsel, double sqlite, const char* unit, const char* goal) {
  std::printf("%-44s %12.2f %12.2f %8.2fx  %s %s\n", what, tamsel, sqlite,
              sqlite > 0 ? tamsel / sqlite : 0.0, unit, goal);
}

// ---- the server core over the store ----

class Store {
 public:
  Store() { Open(); }
  ~Store() { Close(); }

  void Open() {
    server_ = std::make_unique<curator::Curator>();
    server_->Start();
  }
  // Stops the server and unloads the store libraries: the next Open boots the store again.
  void Close() {
    if (!server_) return;
    server_->Stop();
    server_.reset();
    CoFreeUnusedLibraries();
  }
  curator::Curator& Server() { return *server_; }
  void Commit() { server_->CommitNow(); }

  Face<ICategory> Category(const GUID& id) {
    Face<ICategory> category;
    if (FAILED(server_->GetCategoryIDed(id, &category.p))) category.p = nullptr;
    return category;
  }
  GUID CreateCategory(const GUID& parent, const std::string& name) {
    Face<ICategory> holder = Category(parent);
    Face<ICategory> child;
    GUID id = GUID_NULL;
    if (holder.p && SUCCEEDED(holder->CreateSubcat(&child.p))) {
      child->SetName(name.c_str());
      child->GetID(&id);
    }
    return id;
  }
  GUID AddObject(ICategory* category) {
    GUID id = GUID_NULL;
    Face<IPropertySet> set;
    if (SUCCEEDED(server_->PersistenceManager()->CreateObject(nullptr, GUID_NULL, &set.p)))
      set->GetID(&id);
    category->AddObject(id);
    return id;
  }
  void SetProperty(const GUID& object, const std::string& value) {
    Face<IPropertySet> set;
    if (FAILED(server_->PersistenceManager()->OpenObject(nullptr, object, &set.p))) return;
    Face<IProperty> property;
    if (FAILED(set->OpenOrCreateProp(kValue, &property.p))) return;
    ULARGE_INTEGER empty{};
    property->SetSize(empty);
    ULONG written = 0;
    property->Write(value.data(), static_cast<ULONG>(value.size()), &written);
  }

 private:
  std::unique_ptr<curator::Curator> server_;
};

// ---- SQLite ----

class Sql {
 public:
  explicit Sql(const std::string& path) : path_(path) { Open(); }
  ~Sql() { Close(); }

  void Open() {
    sqlite3_open(path_.c_str(), &db_);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec(
        "CREATE TABLE IF NOT EXISTS categories (id BLOB PRIMARY KEY, name TEXT, parent BLOB);"
        "CREATE INDEX IF NOT EXISTS categories_by_parent ON categories (parent);"
        "CREATE TABLE IF NOT EXISTS objects (id BLOB PRIMARY KEY, name TEXT);"
        "CREATE TABLE IF NOT EXISTS members (category BLOB, object BLOB,"
        "  PRIMARY KEY (category, object));"
        "CREATE INDEX IF NOT EXISTS members_by_object ON members (object);");
    Prepare(&insertCategory_, "INSERT INTO categories VALUES (?, ?, ?)");
    Prepare(&insertObject_, "INSERT INTO objects VALUES (?, '')");
    Prepare(&insertMember_, "INSERT INTO members VALUES (?, ?)");
    Prepare(&updateObject_, "UPDATE objects SET name = ? WHERE id = ?");
    Prepare(&selectCategory_, "SELECT name, parent FROM categories WHERE id = ?");
    Prepare(&selectObject_, "SELECT name FROM objects WHERE id = ?");
  }
  void Close() {
    for (sqlite3_stmt* s : {insertCategory_, insertObject_, insertMember_, updateObject_,
                            selectCategory_, selectObject_})
      sqlite3_finalize(s);
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

  void CreateCategory(const GUID& id, const GUID& parent, const std::string& name) {
    Bind(insertCategory_, 1, id);
    sqlite3_bind_text(insertCategory_, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    Bind(insertCategory_, 3, parent);
    Step(insertCategory_);
  }
  void AddObject(const GUID& category, const GUID& object) {
    Exec("BEGIN");
    Bind(insertObject_, 1, object);
    Step(insertObject_);
    Bind(insertMember_, 1, category);
    Bind(insertMember_, 2, object);
    Step(insertMember_);
    Exec("COMMIT");
  }
  void SetProperty(const GUID& object, const std::string& value) {
    sqlite3_bind_text(updateObject_, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    Bind(updateObject_, 2, object);
    Step(updateObject_);
  }
  bool LookupCategory(const GUID& id) { return Lookup(selectCategory_, id); }
  bool LookupObject(const GUID& id) { return Lookup(selectObject_, id); }
  // The root's subcategories and objects.
  size_t ListRoot(const GUID& root) {
    size_t rows = 0;
    for (const char* sql : {"SELECT id, name FROM categories WHERE parent = ?",
                            "SELECT object FROM members WHERE category = ?"}) {
      sqlite3_stmt* select = nullptr;
      Prepare(&select, sql);
      Bind(select, 1, root);
      while (sqlite3_step(select) == SQLITE_ROW) ++rows;
      sqlite3_finalize(select);
    }
    return rows;
  }

 private:
  void Prepare(sqlite3_stmt** s, const char* sql) { sqlite3_prepare_v2(db_, sql, -1, s, nullptr); }
  static void Bind(sqlite3_stmt* s, int i, const GUID& id) {
    sqlite3_bind_blob(s, i, &id, sizeof id, SQLITE_TRANSIENT);
  }
  static void Step(sqlite3_stmt* s) {
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  bool Lookup(sqlite3_stmt* s, const GUID& id) {
    Bind(s, 1, id);
    bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) (void)sqlite3_column_text(s, 0);
    sqlite3_reset(s);
    return found;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insertCategory_ = nullptr;
  sqlite3_stmt* insertObject_ = nullptr;
  sqlite3_stmt* insertMember_ = nullptr;
  sqlite3_stmt* updateObject_ = nullptr;
  sqlite3_stmt* selectCategory_ = nullptr;
  sqlite3_stmt* selectObject_ = nullptr;
};

// ---- the workload ----

struct Contents {
  std::vector<GUID> categories;  // the root's subcategories come first
  std::vector<GUID> objects;
  std::vector<size_t> holders;  // the category index of each object
};

struct PerChange {
  double create = 0, add = 0, set = 0;              // with a commit point every kCommitEvery
  double createOnly = 0, addOnly = 0, setOnly = 0;  // the changes alone
};

// `count` of each change on top of what `contents` holds (which grows by them).
PerChange MeasureChanges(Store& store, Sql& sql, Contents& contents, size_t count,
                         std::mt19937& random, PerChange* sqlite) {
  PerChange tamsel;
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); };
  double commits = 0;
  auto timeCommit = [&] {
    Clock::time_point start = Clock::now();
    store.Commit();
    commits += Micros(Clock::now() - start);
  };
  auto run = [&](double* only, double* with, const std::function<void(size_t)>& change) {
    store.Commit();
    commits = 0;
    double spent = 0;
    for (size_t i = 0; i < count; ++i) {
      Clock::time_point start = Clock::now();
      change(i);
      spent += Micros(Clock::now() - start);
      if ((i + 1) % kCommitEvery == 0) timeCommit();
    }
    if (count % kCommitEvery) timeCommit();
    *only = spent / count;
    *with = (spent + commits) / count;
  };

  // Store: the parent (or holder) is looked up before the timed change.
  std::vector<GUID> newCategories;
  {
    std::vector<Face<ICategory>> parents;
    for (size_t i = 0; i < count; ++i)
      parents.push_back(store.Category(
          contents.categories.empty() ? ArkID_Root
                                      : contents.categories[pick(contents.categories.size())]));
    run(&tamsel.createOnly, &tamsel.create, [&](size_t i) {
      Face<ICategory> child;
      parents[i]->CreateSubcat(&child.p);
      GUID id{};
      child->GetID(&id);
      newCategories.push_back(id);
    });
  }
  {
    std::vector<Face<ICategory>> holders;
    std::vector<size_t> holderIndex;
    for (size_t i = 0; i < count; ++i) {
      holderIndex.push_back(pick(contents.categories.size() + newCategories.size()));
      const GUID& id = holderIndex.back() < contents.categories.size()
                           ? contents.categories[holderIndex.back()]
                           : newCategories[holderIndex.back() - contents.categories.size()];
      holders.push_back(store.Category(id));
    }
    contents.categories.insert(contents.categories.end(), newCategories.begin(),
                               newCategories.end());
    run(&tamsel.addOnly, &tamsel.add, [&](size_t i) {
      contents.objects.push_back(store.AddObject(holders[i].p));
      contents.holders.push_back(holderIndex[i]);
    });
  }
  const std::string value(32, 'v');
  std::vector<GUID> targets;
  for (size_t i = 0; i < count; ++i)
    targets.push_back(contents.objects[pick(contents.objects.size())]);
  run(&tamsel.setOnly, &tamsel.set, [&](size_t i) { store.SetProperty(targets[i], value); });

  // SQLite: the same changes, each its own transaction.
  const size_t firstNew = contents.categories.size() - newCategories.size();
  Clock::time_point start = Clock::now();
  for (size_t i = 0; i < count; ++i)
    sql.CreateCategory(newCategories[i],
                       firstNew == 0 ? ArkID_Root : contents.categories[pick(firstNew)], "");
  sqlite->create = sqlite->createOnly = Micros(Clock::now() - start) / count;
  start = Clock::now();
  for (size_t i = contents.objects.size() - count; i < contents.objects.size(); ++i)
    sql.AddObject(contents.categories[contents.holders[i]], contents.objects[i]);
  sqlite->add = sqlite->addOnly = Micros(Clock::now() - start) / count;
  start = Clock::now();
  for (const GUID& target : targets) sql.SetProperty(target, value);
  sqlite->set = sqlite->setOnly = Micros(Clock::now() - start) / count;
  return tamsel;
}

// Fills both up to `categories` categories and ten objects each, untimed: the store in batches
// with a commit point after each, SQLite in one transaction.
void Populate(Store& store, Sql& sql, Contents& contents, size_t categories, std::mt19937& random) {
  sql.Exec("BEGIN");
  size_t since = 0;
  auto commitNow = [&] {
    if (++since < 2 * kCommitEvery) return;
    since = 0;
    store.Commit();
  };
  while (contents.categories.size() < categories) {
    size_t n = contents.categories.size();
    const GUID parent = n % 500 == 0 ? ArkID_Root : contents.categories[random() % n];
    const GUID id = store.CreateCategory(parent, "Category " + std::to_string(n));
    sql.CreateCategory(id, parent, "Category " + std::to_string(n));
    contents.categories.push_back(id);
    commitNow();
  }
  while (contents.objects.size() < 10 * categories) {
    const size_t holder = random() % contents.categories.size();
    Face<ICategory> category = store.Category(contents.categories[holder]);
    const GUID id = store.AddObject(category.p);
    sql.AddObject(contents.categories[holder], id);
    contents.objects.push_back(id);
    contents.holders.push_back(holder);
    commitNow();
  }
  store.Commit();
  sql.Exec("COMMIT");
}

void PrintChanges(const char* where, const PerChange& t, const PerChange& s) {
  std::printf("\n%s (µs per change)                      store       SQLite    ratio\n", where);
  Row("create a category", t.create, s.create, "µs", "(goal ≤ 5x)");
  Row("add an object to a category", t.add, s.add, "µs", "(goal ≤ 5x)");
  Row("set a property", t.set, s.set, "µs", "(goal ≤ 5x)");
  Row("  create, without the commit points", t.createOnly, s.createOnly, "µs", "");
  Row("  add, without the commit points", t.addOnly, s.addOnly, "µs", "");
  Row("  set, without the commit points", t.setOnly, s.setOnly, "µs", "");
}

void MeasureCommit(Store& store, Sql& sql, const Contents& contents, std::mt19937& random) {
  std::printf(
      "\ncommit point of K changed objects     store ms  bytes/change (wchar, write_bytes)"
      "  SQLite bytes/change (wchar, write_bytes)\n");
  const std::string value(32, 'w');
  for (size_t k : {1, 10, 100, 1000}) {
    std::vector<GUID> targets;
    for (size_t i = 0; i < k; ++i)
      targets.push_back(contents.objects[random() % contents.objects.size()]);
    store.Commit();
    for (const GUID& id : targets) store.SetProperty(id, value);
    IoCounters before = ReadIo();
    Clock::time_point start = Clock::now();
    store.Commit();
    double ms = Micros(Clock::now() - start) / 1000;
    IoCounters after = ReadIo();
    IoCounters sqlBefore = ReadIo();
    for (const GUID& id : targets) sql.SetProperty(id, value);
    IoCounters sqlAfter = ReadIo();
    std::printf(
        "  K = %-5zu                           %8.2f  %10.0f %10.0f              %10.0f %10.0f\n",
        k, ms, double(after.wchar - before.wchar) / k,
        double(after.writeBytes - before.writeBytes) / k,
        double(sqlAfter.wchar - sqlBefore.wchar) / k,
        double(sqlAfter.writeBytes - sqlBefore.writeBytes) / k);
  }
}

// A category looked up by GUID and its name read, as the keyed SELECT reads its row.
void ReadName(Store& store, const GUID& id) {
  Face<ICategory> category = store.Category(id);
  char* name = nullptr;
  if (category.p) category->GetName(&name);
  CoTaskMemFree(name);
}

void MeasureLookups(Store& store, Sql& sql, const Contents& contents, std::mt19937& random) {
  const size_t n = 2000;
  std::vector<GUID> categories, objects;
  for (size_t i = 0; i < n; ++i) {
    categories.push_back(contents.categories[random() % contents.categories.size()]);
    objects.push_back(contents.objects[random() % contents.objects.size()]);
  }
  store.Commit();
  Clock::time_point start = Clock::now();
  for (const GUID& id : categories) ReadName(store, id);
  double category = Micros(Clock::now() - start) / n;
  start = Clock::now();
  for (const GUID& id : objects) {
    Face<IPropertySet> set;
    store.Server().PersistenceManager()->OpenObject(nullptr, id, &set.p);
  }
  double object = Micros(Clock::now() - start) / n;
  start = Clock::now();
  for (const GUID& id : categories) sql.LookupCategory(id);
  double sqlCategory = Micros(Clock::now() - start) / n;
  start = Clock::now();
  for (const GUID& id : objects) sql.LookupObject(id);
  double sqlObject = Micros(Clock::now() - start) / n;
  std::printf("\nlookup by GUID (µs)                         store       SQLite    ratio\n");
  Row("a category", category, sqlCategory, "µs", "(goal ≤ 3x)");
  Row("an object", object, sqlObject, "µs", "(goal ≤ 3x)");
}

void MeasureReopen(Store& store, Sql& sql) {
  store.Close();
  sql.Close();
  Clock::time_point start = Clock::now();
  store.Open();
  size_t listed = 0;
  {
    Face<ICategory> root = store.Category(ArkID_Root);
    Face<IObjectEnum> objects;
    root->ListDecreed(&objects.p);
    GUID id{};
    while (objects->HasMore() == S_OK && SUCCEEDED(objects->GetNext(&id))) ++listed;
    Face<ICategoryEnum> subcats;
    root->ListSubcats(&subcats.p);
    while (subcats->HasMore() == S_OK) {
      ICategory* next = nullptr;
      if (FAILED(subcats->GetNext(&next)) || !next) break;
      char* name = nullptr;
      next->GetName(&name);
      CoTaskMemFree(name);
      next->Release();
      ++listed;
    }
  }
  double tamsel = Micros(Clock::now() - start) / 1000;
  start = Clock::now();
  sql.Open();
  size_t rows = sql.ListRoot(ArkID_Root);
  double sqlite = Micros(Clock::now() - start) / 1000;
  std::printf("\nreopen and list the root (ms)               store       SQLite    ratio\n");
  Row("open, list the root's subcategories", tamsel, sqlite, "ms", "(goal ≤ 10x)");
  std::printf("  (%zu entries listed by the store, %zu rows by SQLite)\n", listed, rows);
}

// Categories the reopened server has not seen yet: each read from its stored object.
void MeasureFirstLookups(Store& store, Sql& sql, const Contents& contents, std::mt19937& random) {
  const size_t n = 2000;
  std::vector<GUID> categories;
  for (size_t i = 0; i < n; ++i)
    categories.push_back(contents.categories[random() % contents.categories.size()]);
  Clock::time_point start = Clock::now();
  for (const GUID& id : categories) ReadName(store, id);
  double tamsel = Micros(Clock::now() - start) / n;
  start = Clock::now();
  for (const GUID& id : categories) sql.LookupCategory(id);
  double sqlite = Micros(Clock::now() - start) / n;
  Row("a category first seen after the reopen", tamsel, sqlite, "µs", "");
}

}  // namespace

int main() {
  bench::PrivateHome home;
  if (!home.ok()) return 1;
  const std::string folder = home.path() + "/database";
  size_t categories = 10000;
  if (const char* n = getenv("TAMSEL_BENCH_CATEGORIES")) categories = std::max(100, atoi(n));
  if (!CreateDirectories(folder) || !bench::RegisterLibrary(VAULT_LIBRARY_PATH) ||
      !bench::RegisterLibrary(ATTRIBUTEHOST_LIBRARY_PATH) ||
      !bench::RegisterLibrary(SAVEBROKER_LIBRARY_PATH) ||
      !bench::RegisterLibrary(IDBAG_LIBRARY_PATH) ||
      !bench::RegisterLibrary(COREKINDS_LIBRARY_PATH))
    return 1;
  bench::WriteDatabaseRecord(folder, "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  CoInitialize(nullptr);
  std::mt19937 random(2024);
  {
    Store store;
    Sql sql(home.path() + "/tree.sqlite");
    // The changes land below one category of the root; a first round warms both up.
    Contents contents;
    const GUID below = store.CreateCategory(ArkID_Root, "Changes");
    sql.CreateCategory(below, ArkID_Root, "Changes");
    contents.categories.push_back(below);
    PerChange sqliteEmpty, sqliteFull;
    MeasureChanges(store, sql, contents, 100, random, &sqliteEmpty);
    struct {
      size_t categories, objects;
    } const emptyStart{contents.categories.size(), contents.objects.size()};
    const PerChange empty = MeasureChanges(store, sql, contents, 1000, random, &sqliteEmpty);
    PrintChanges("empty database", empty, sqliteEmpty);

    Clock::time_point start = Clock::now();
    Populate(store, sql, contents, categories, random);
    std::printf("\n(filled to %zu categories and %zu objects in %.1f s)\n",
                contents.categories.size(), contents.objects.size(),
                Micros(Clock::now() - start) / 1e6);
    const PerChange full = MeasureChanges(store, sql, contents, 2000, random, &sqliteFull);
    PrintChanges("full database", full, sqliteFull);
    // Against the empty database, the same changes: as many on as many targets, drawn from as
    // many categories and objects as the empty run drew from, so that only the size differs.
    Contents workingSet;
    std::sample(contents.categories.begin(), contents.categories.end(),
                std::back_inserter(workingSet.categories), emptyStart.categories, random);
    std::sample(contents.objects.begin(), contents.objects.end(),
                std::back_inserter(workingSet.objects), emptyStart.objects, random);
    workingSet.holders.assign(workingSet.objects.size(), 0);
    PerChange sqliteAlike;
    const PerChange alike = MeasureChanges(store, sql, workingSet, 1000, random, &sqliteAlike);
    std::printf(
        "  full/empty, the empty run's changes: create %.2fx, add %.2fx, set %.2fx (goal ≤ 1.5x)"
        "; SQLite's: %.2fx, %.2fx, %.2fx\n",
        alike.create / empty.create, alike.add / empty.add, alike.set / empty.set,
        sqliteAlike.create / sqliteEmpty.create, sqliteAlike.add / sqliteEmpty.add,
        sqliteAlike.set / sqliteEmpty.set);
    std::printf("  full/empty, changes drawn from the whole database: create %.2fx, add %.2fx, "
                "set %.2fx; SQLite's: %.2fx, %.2fx, %.2fx\n",
                full.create / empty.create, full.add / empty.add, full.set / empty.set,
                sqliteFull.create / sqliteEmpty.create, sqliteFull.add / sqliteEmpty.add,
                sqliteFull.set / sqliteEmpty.set);

    MeasureCommit(store, sql, contents, random);
    MeasureLookups(store, sql, contents, random);
    MeasureReopen(store, sql);
    MeasureFirstLookups(store, sql, contents, random);
  }
  CoUninitialize();
  return 0;
}
