// The picker's category tree over the real database server, in a private TAMSEL_HOME: trees of
// 1,000 and 10,000 categories (TAMSEL_BENCH_CATEGORIES changes the larger) made below "The
// Category tree" by this process as a client, each under a random earlier one, and kept in the
// UI-categories handler's cache. Timed, median of several runs:
//   load      the tree built from the cache through proxies (ArkTreeCore::Rebuild) with its view's
//             item model listening, and from a stand-in of the cache in this process, next to a
//             QStandardItemModel filled in this process with the same names under the same
//             parents and sorted, with a QTreeView on it;
//   events    at the larger size, the tree's reaction to one rename (no server call), to a
//             category added and forgotten again (its cache entry read through proxies), and a
//             rename made through the server until the view shows it.
// Prints a table at the end, with the load's goal beside its peer.
#include <sys/resource.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/populated_server.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/TaskControl.h"
#include "picker/ArkChooser/ArkTreeView.h"
#include "picker/ArkChooser/ServerTreeSource.h"
#include "picker/tests/fake_tree.h"
#include "platform/com/messages.h"
#include "platform/ui/ui_application.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"
#include "userarks/interfaces/UIArks.h"

namespace {

using bench::Median;

using Clock = std::chrono::steady_clock;
constexpr int kLoads = 5;
constexpr int kRenames = 2000;
constexpr int kAddForgets = 200;
constexpr int kServerRenames = 20;
constexpr double kSettleMs = 12000;
// The picker loaded from the server is to take at most this many times the model's fill.
constexpr double kGoalRatio = 10;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this process (user and system), in milliseconds.
double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  QApplication::processEvents();
}

struct Branch {
  GUID root = GUID_NULL;
  std::vector<GUID> ids;        // ids[0] is the root
  std::vector<size_t> parents;  // index into ids
  std::vector<std::string> names;
};

GUID CreateUnder(PelServices& services, const GUID& parent, const std::string& name) {
  Interface<ICategory> made = services.CreateCategory(GUID_NULL, parent, name.c_str());
  GUID id = GUID_NULL;
  if (!made.IsEmpty()) made->GetID(&id);
  return id;
}

// A branch of n categories below The Category tree (its root one of them).
Branch MakeBranch(PelServices& services, size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Branch branch;
  branch.names.push_back("Bench " + std::to_string(n));
  branch.ids.push_back(CreateUnder(services, ArkID_CategoryTree, branch.names[0]));
  branch.parents.push_back(0);
  for (size_t i = 1; i < n; ++i) {
    const size_t parent = i == 1 ? 0 : random() % i;
    branch.names.push_back("Category " + std::to_string(random() % 100000));
    branch.ids.push_back(CreateUnder(services, branch.ids[parent], branch.names.back()));
    branch.parents.push_back(parent);
  }
  branch.root = branch.ids[0];
  return branch;
}

// The same names under the same parents in a QStandardItemModel, sorted, with a view on it.
double FillStandardModel(const Branch& branch) {
  const Clock::time_point start = Clock::now();
  QStandardItemModel model;
  QTreeView view;
  view.setModel(&model);
  std::vector<QStandardItem*> items(branch.ids.size(), nullptr);
  items[0] = model.invisibleRootItem();
  for (size_t i = 1; i < branch.ids.size(); ++i) {
    items[i] = new QStandardItem(QString::fromStdString(branch.names[i]));
    items[branch.parents[i]]->appendRow(items[i]);
  }
  model.sort(0);
  return MsSince(start);
}

// The tree of the same branch from a stand-in of the cache in this process: the tree's own work.
double LoadFromStandIn(const Branch& branch) {
  auto data = std::make_shared<pickertest::FakeData>();
  for (size_t i = 0; i < branch.ids.size(); ++i) {
    data->categories[branch.ids[i]].name = branch.names[i];
    if (i > 0) data->categories[branch.ids[branch.parents[i]]].subcats.push_back(branch.ids[i]);
  }
  ArkTreeCore core(std::make_unique<pickertest::FakeSource>(data));
  ArkTreeView view(&core, nullptr);
  core.SetRoot(branch.root, false);
  const Clock::time_point start = Clock::now();
  core.Rebuild();
  return MsSince(start);
}

struct LoadFigures {
  size_t categories;
  double pickerMs;
  double pickerCpuMs;  // of this process: the tree's own work and its side of the calls
  double standInMs;
  double standardMs;
};

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  bench::PrivateHome home;
  if (!home.ok() || !EnsureUiApplication()) return 1;
  CoInitialize(nullptr);
  std::string failure;
  if (!tamsel::testing::RegisterCuratorServer(&failure) ||
      !tamsel::testing::MakeDatabaseRecord(home.path() + "/database")) {
    std::fprintf(stderr, "cannot set up the server: %s\n", failure.c_str());
    return 1;
  }
  if (!tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok) {
    std::fprintf(stderr, "cannot populate the database\n");
    return 1;
  }
  PelServices services;
  if (!services.CreateStockUserTree()) return 1;
  Interface<ICategory> tree = services.GetCategory(ArkID_CategoryTree);
  Face<ITaskControl> handler;
  Face<IUIArks> cache;
  if (tree.IsEmpty() ||
      FAILED(tree->QueryInterface(IID_OF(ITaskControl), reinterpret_cast<void**>(&handler.p))) ||
      FAILED(tree->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&cache.p))) ||
      FAILED(handler->Startup())) {
    std::fprintf(stderr, "cannot start the UI-categories handler\n");
    return 1;
  }
  size_t larger = 10000;
  if (const char* n = std::getenv("TAMSEL_BENCH_CATEGORIES")) larger = std::strtoul(n, nullptr, 10);
  (void)argc;
  (void)argv;

  std::vector<LoadFigures> loads;
  Branch largest;
  for (size_t n : {size_t{1000}, larger}) {
    const Clock::time_point made = Clock::now();
    Branch branch = MakeBranch(services, n, static_cast<unsigned>(n));
    while (cache->HasCategory(branch.ids.back()) != S_OK) Pump();
    std::fprintf(stderr, "made %zu categories in %.1f s\n", n, MsSince(made) / 1000);
    // The server stores the burst at its next commit points; the loads come after that.
    const Clock::time_point settle = Clock::now();
    while (MsSince(settle) < kSettleMs) Pump();
    std::vector<double> picker, pickerCpu, standIn, standard;
    for (int run = 0; run < kLoads; ++run) {
      ArkTreeCore core(std::make_unique<ServerTreeSource>());
      ArkTreeView view(&core, nullptr);
      core.SetRoot(branch.root, false);
      const Clock::time_point start = Clock::now();
      const double cpu = CpuMs();
      core.Rebuild();
      picker.push_back(MsSince(start));
      pickerCpu.push_back(CpuMs() - cpu);
      if (core.Items().Count() != n - 1) {
        std::fprintf(stderr, "the tree holds %zu items, not %zu\n", core.Items().Count(), n - 1);
        return 1;
      }
      standIn.push_back(LoadFromStandIn(branch));
      standard.push_back(FillStandardModel(branch));
    }
    loads.push_back({n, Median(picker), Median(pickerCpu), Median(standIn), Median(standard)});
    largest = std::move(branch);
  }

  // Events at the larger size.
  ArkTreeCore core(std::make_unique<ServerTreeSource>());
  ArkTreeView view(&core, nullptr);
  core.SetRoot(largest.root, false);
  const GUID renamed = largest.ids[largest.ids.size() / 2];
  if (core.Items().NodesOf(renamed).empty()) {
    std::fprintf(stderr, "the renamed category is not in the tree\n");
    return 1;
  }
  std::vector<double> renames;
  for (int i = 0; i < kRenames; ++i) {
    const Clock::time_point start = Clock::now();
    core.OnNameChange(renamed, i % 2 ? "Category A" : "Category zzz");
    renames.push_back(MsSince(start) * 1000);
  }
  const GUID spare = CreateUnder(services, ArkID_CategoryTree, "Spare");
  while (cache->HasCategory(spare) != S_OK) Pump();
  const GUID host = largest.ids[1];
  std::vector<double> addForgets;
  for (int i = 0; i < kAddForgets; ++i) {
    const Clock::time_point start = Clock::now();
    core.OnCategoryAdd(host, spare);
    core.OnCategoryForget(host, spare);
    addForgets.push_back(MsSince(start) * 1000);
  }
  Interface<ICategory> server = services.GetCategory(renamed);
  std::vector<double> throughServer;
  for (int i = 0; i < kServerRenames; ++i) {
    const std::string name = "Through the server " + std::to_string(i);
    const Clock::time_point start = Clock::now();
    server->SetName(name.c_str());
    for (;;) {
      Pump();
      const std::vector<ArkNode*>& shown = core.Items().NodesOf(renamed);
      if (!shown.empty() && shown.front()->info.name == name) break;
    }
    throughServer.push_back(MsSince(start));
  }

  std::printf("%-11s %21s %13s %22s %25s %7s\n", "categories", "picker, server (ms)",
              "its CPU (ms)", "picker, stand-in (ms)", "QStandardItemModel (ms)", "ratio");
  for (const LoadFigures& f : loads) {
    const double ratio = f.standardMs > 0 ? f.pickerMs / f.standardMs : 0;
    std::printf("%-11zu %21.1f %13.1f %22.1f %25.1f %6.1fx  (goal ≤ %.0fx: %s)\n", f.categories,
                f.pickerMs, f.pickerCpuMs, f.standInMs, f.standardMs, ratio, kGoalRatio,
                ratio <= kGoalRatio ? "holds" : "MISSED");
  }
  std::printf(
      "(ratio: the picker from the server's cache to the QStandardItemModel, its peer; the\n"
      " stand-in is a cache in this process, so that column is the tree's own work)\n");
  std::printf("\nat %zu categories:\n", largest.ids.size());
  std::printf("  one rename (tree's reaction)                  %10.1f us\n", Median(renames));
  std::printf("  a category added and forgotten (reactions)    %10.1f us\n", Median(addForgets));
  std::printf("  a rename through the server until shown       %10.2f ms\n", Median(throughServer));

  server.Release();
  handler->Shutdown();
  handler.Release();
  cache.Release();
  tree.Release();
  bench::ForceShutdown(services);
  return 0;
}
