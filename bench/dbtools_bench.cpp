// The database tools on a database of 10,000 named objects in 1,000 categories below "The
// Category tree" (each object's file path in the file-path index, every tenth's name written a
// second time), in a private TAMSEL_HOME with the build's component libraries and the server of
// the build tree:
//
//   - the repair (cache rebuilt, dead entries dropped, every name written once) beside one plain
//     walk of the same tree through the same server (each category's objects and subcategories
//     listed);
//   - the upgrade of the same database, stamped "1.0" again, beside the same walk;
//   - the management dialog's refresh (the record read, the database files counted and summed)
//     beside `du -sb` of the database folder.
//
//   dbtools_bench [objects] [categories]
//
// Prints the time of each and the ratios.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/PrimaryDB.h"
#include "Tools/StoreMigrator/UpgradeSteps.h"
#include "Tools/StorePanel/PanelState.h"
#include "Tools/shared/CategoryWalk.h"
#include "Tools/shared/DatabaseRepair.h"
#include "admin/shared/InstallRecord.h"
#include "bench/populated_server.h"
#include "client/CuratorFace.h"
#include "client/StockIds.h"
#include "client/StringToGuidMapFace.h"
#include "client/Stringer.h"
#include "platform/base/files.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int Fail(const char* what) {
  std::fprintf(stderr, "dbtools_bench: %s\n", what);
  return 1;
}

// The categories: as many as asked for, ten under "The Category tree" and the rest spread below
// them; their ids.
std::vector<GUID> MakeCategories(int count) {
  std::vector<GUID> made;
  CuratorFace server;
  for (int i = 0; i < count; ++i) {
    const GUID parent = i < 10 ? ArkID_CategoryTree : made[static_cast<size_t>(i % 10)];
    FaceQI<ICategory> under = server.GetCategoryIDed(guid(parent));
    Face<ICategory> child;
    if (under.IsEmpty() || FAILED(under->CreateSubcat(&child.p)) || !child.p) return {};
    child->SetName(("Category " + std::to_string(i)).c_str());
    GUID id = GUID_NULL;
    child->GetID(&id);
    made.push_back(id);
  }
  return made;
}

// The objects, spread over the categories, each named and with a file path in the index.
bool MakeObjects(int count, const std::vector<GUID>& categories) {
  StringToGuidMapFace paths(ArkID_UNCToObjMap);
  StringToGuidMapFace names(ArkID_NamedObjects);
  if (!paths.IsBound() || !names.IsBound()) {
    std::fprintf(stderr, "dbtools_bench: the indexes cannot be had\n");
    return false;
  }
  for (int i = 0; i < count; ++i) {
    Face<IPelItem> item;
    if (FAILED(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                                reinterpret_cast<void**>(&item.p))))
      return false;
    GUID id = GUID_NULL;
    const HRESULT made =
        item->CreateInCategory(categories[static_cast<size_t>(i) % categories.size()], &id);
    if (FAILED(made)) {
      std::fprintf(stderr, "dbtools_bench: an object cannot be made (0x%08x)\n",
                   static_cast<unsigned>(made));
      return false;
    }
    const std::string name = "Clip " + std::to_string(i);
    Face<IName> naming;
    if (FAILED(item->AggregateHandler(ArkID_Name, -1, IID_OF(IName))) ||
        FAILED(item->QueryInterface(IID_OF(IName), reinterpret_cast<void**>(&naming.p))) ||
        FAILED(naming->WriteName(const_cast<char*>(name.c_str()))))
      return false;
    item->Commit();
    paths.Map()->Map(("/home/user/clips/" + name + ".html").c_str(), id);
    if (i % 10 == 0) names.Map()->Map(("Old " + name).c_str(), id);
  }
  return SUCCEEDED(paths.Commit()) && SUCCEEDED(names.Commit());
}

// One plain walk of the tree: every category's objects and subcategories listed once.
double WalkMs(size_t* objects) {
  CuratorFace server;
  FaceQI<ICategory> tree = server.GetCategoryIDed(guid(ArkID_CategoryTree));
  const Clock::time_point start = Clock::now();
  CategoryWalk walk;
  size_t met = 0;
  walk.onObject = [&](const GUID&) { ++met; };
  walk.Walk(tree);
  *objects = met;
  return MsSince(start);
}

// The milliseconds `du -sb folder` takes; negative when it fails.
double DuMs(const std::string& folder) {
  std::fflush(stdout);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    execlp("du", "du", "-sb", folder.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return MsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  const int objects = argc > 1 ? std::max(10, std::atoi(argv[1])) : 10000;
  const int categoryCount = argc > 2 ? std::max(10, std::atoi(argv[2])) : 1000;
  bench::PopulatedServer server("dbtools_bench");
  if (!server.ok()) return 1;
  if (!server.services.CreateStockUserTree()) return Fail("no stock tree");
  // The install record as an installation leaves it, with a documents folder without stock webs.
  const std::string docs = PrimaryDBPath().Text() + "/../docs";
  CreateDirectories(docs);
  RegistryKey record;
  record.Create(HKEY_LOCAL_MACHINE, kInstallRecordKey, KEY_ALL_ACCESS);
  record.SetString("Stock docs", docs);

  Clock::time_point start = Clock::now();
  const std::vector<GUID> categories = MakeCategories(categoryCount);
  if (categories.empty()) return Fail("the categories could not be made");
  if (!MakeObjects(objects, categories)) return Fail("the objects could not be made");
  std::printf("made %d objects in %d categories: %.0f ms\n", objects, categoryCount,
              MsSince(start));

  size_t walked = 0;
  const double walkMs = WalkMs(&walked);
  std::printf("%-52s %10.0f ms (%zu objects)\n", "one plain walk of the tree", walkMs, walked);

  CategoryWalk visited;
  start = Clock::now();
  const RepairOutcome repaired = RepairDatabase(visited);
  const double repairMs = MsSince(start);
  std::printf("%-52s %10.0f ms (%d names written, %d entries checked)\n", "repair", repairMs,
              repaired.namesWritten, repaired.paths.entries + repaired.uris.entries);

  if (!Stringer(ArkID_Version).Write(PropID_Version, "1.0")) return Fail("no version to reset");
  DatabaseUpgrade upgrade;
  start = Clock::now();
  upgrade.RunAll();
  const double upgradeMs = MsSince(start);
  std::printf("%-52s %10.0f ms (%s)\n", "upgrade", upgradeMs,
              upgrade.Succeeded() ? "stamped 2.0" : "did not finish");
  const double walkAgainMs = WalkMs(&walked);

  const std::string folder = PrimaryDBPath().Text();
  double refreshMs = 0, duMs = 0;
  constexpr int kRounds = 5;
  PanelState state;
  for (int round = 0; round < kRounds; ++round) {
    start = Clock::now();
    state = ReadPanelState();
    refreshMs += MsSince(start);
    duMs += DuMs(folder);
  }
  std::printf("%-52s %10.2f ms (%s files, %s)\n", "management dialog's refresh",
              refreshMs / kRounds, state.fileCount.c_str(), state.spaceUsed.c_str());
  std::printf("%-52s %10.2f ms\n", "du -sb of the database folder", duMs / kRounds);

  std::printf("repair / walk: %.1f; upgrade / walk: %.1f; refresh / du -sb: %.2f\n",
              repairMs / walkMs, upgradeMs / walkAgainMs, refreshMs / duMs);
  return 0;
}
