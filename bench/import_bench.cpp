// The import of a dropped folder tree into one category of the database server program, in a
// private TAMSEL_HOME with the build's component libraries: 10,000 small files in 100 folders
// (TAMSEL_BENCH_FILES says otherwise), read as a drop (with sub-folders), a file object made and
// named for each, and all of them added to the category; then the same drop again, which finds
// every object by its path. Then the file-manager road: `tamsel-shellhost invoke Add` given the
// files of a second tree of the same size as its selection (as a file manager hands over what the
// user selected), which makes an object of each and adds it to My New Clips through the ShellVerb
// extension, with its progress window. Beside them, `cp -r` of the same tree in the same run.
// Prints files per second for each (the copy's the median of three rounds), each import's ratio
// to the copy, and the goal beside the first.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/copy_peer.h"
#include "bench/populated_server.h"
#include "client/DataHandling/DataImport.h"
#include "client/PelServices.h"
#include "client/StockIds.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"
#include "testsupport/curator_server.h"
#include "testsupport/populate_database.h"

namespace {

using Clock = std::chrono::steady_clock;

// The import is to take at most this many times the copy's time.
constexpr double kGoalRatio = 5;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ImportRun {
  double seconds = -1;
  size_t entries = 0;
  std::vector<GUID> members;
};

ImportRun ImportTree(const std::string& tree, ICategory* target) {
  ImportRun run;
  const Clock::time_point start = Clock::now();
  DataImport import;
  import.showProgress = false;
  import.folderOptions.ask = false;
  import.folderOptions.mode = DataImport::kWithSubfolders;
  IDataObject* data = MemoryDataObject::Make({{CF_HDROP, DropFilesBytes({tree})}});
  const bool made =
      SUCCEEDED(import.MakeObjects(data)) && SUCCEEDED(import.AddImportedTo(target, true));
  data->Release();
  if (!made) return run;
  run.seconds = SecondsSince(start);
  run.entries = import.Entries().size();
  return run;
}

// The seconds `tamsel-shellhost invoke Add FILES...` takes for the files of a tree that
// bench::MakeSmallFileTree made; a negative value when it fails.
double HostAddSeconds(const std::string& tree, int files) {
  std::vector<std::string> words{SHELLHOST_PATH, "invoke", "Add"};
  for (int i = 0; i < files; ++i)
    words.push_back(tree + "/d" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".dat");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  // Without a display the host's progress window goes to Qt's offscreen platform.
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return SecondsSince(start);
}

size_t MemberCount(ICategory* category) {
  IObjectEnum* ids = nullptr;
  size_t count = 0;
  if (FAILED(category->ListDecreed(&ids)) || !ids) return 0;
  GUID id{};
  while (ids->HasMore() == S_OK && SUCCEEDED(ids->GetNext(&id))) ++count;
  ids->Release();
  return count;
}

int Run() {
  const char* wanted = std::getenv("TAMSEL_BENCH_FILES");
  const int files = wanted ? std::max(1, std::atoi(wanted)) : 10000;
  std::string failure;
  if (!tamsel::testing::RegisterCuratorServer(&failure)) {
    std::fprintf(stderr, "import_bench: %s\n", failure.c_str());
    return 1;
  }
  const std::string home = std::getenv("TAMSEL_HOME");
  if (!tamsel::testing::MakeDatabaseRecord(home + "/database") ||
      !tamsel::testing::PopulateDatabase(tamsel::testing::InstalledLibraries()).ok) {
    std::fprintf(stderr, "import_bench: cannot make and populate the database\n");
    return 1;
  }
  const std::string tree = home + "/tree";
  std::fprintf(stderr, "making %d files...\n", files);
  if (!bench::MakeSmallFileTree(tree, files)) {
    std::fprintf(stderr, "import_bench: cannot make the tree\n");
    return 1;
  }

  const double copy = bench::CopySeconds(tree, home + "/copy");

  PelServices services;
  Interface<ICategory> target = services.CreateCategory(GUID_NULL, ArkID_Root, "Imported");
  if (target.IsEmpty()) {
    std::fprintf(stderr, "import_bench: no category to import into\n");
    return 1;
  }
  std::fprintf(stderr, "first import...\n");
  const ImportRun first = ImportTree(tree, target.p);
  std::fprintf(stderr, "second import...\n");
  const ImportRun again = ImportTree(tree, target.p);
  const size_t members = MemberCount(target.p);

  const std::string selected = home + "/selected";
  if (!bench::MakeSmallFileTree(selected, files)) {
    std::fprintf(stderr, "import_bench: cannot make the tree\n");
    return 1;
  }
  std::fprintf(stderr, "tamsel-shellhost invoke Add...\n");
  const double host = HostAddSeconds(selected, files);
  Interface<ICategory> clips = services.GetCategory(ArkID_MyNewClips);
  const size_t clipped = clips.IsEmpty() ? 0 : MemberCount(clips.p);
  clips.Release();

  target.Release();
  // The server goes with the bench's home.
  bench::ForceShutdown(services);
  services = PelServices();

  if (copy <= 0 || first.seconds <= 0 || again.seconds <= 0 || first.entries != size_t(files) ||
      again.entries != size_t(files) || members != size_t(files) || host <= 0 ||
      clipped != size_t(files)) {
    std::fprintf(stderr,
                 "import_bench: a run failed (copy %.3f s, imports %.3f s and %.3f s, entries %zu "
                 "and %zu, members %zu, the host's add %.3f s with %zu in My New Clips)\n",
                 copy, first.seconds, again.seconds, first.entries, again.entries, members, host,
                 clipped);
    return 1;
  }
  const double copyRate = files / copy;
  const double firstRate = files / first.seconds;
  const double againRate = files / again.seconds;
  const double firstRatio = first.seconds / copy;
  std::printf("%-40s %10s %9s %8s\n", "", "files/s", "seconds", "ratio");
  std::printf("%-40s %10.0f %9.3f\n", "cp -r of the tree (the peer)", copyRate, copy);
  std::printf("%-40s %10.0f %9.3f %7.1fx  (goal ≤ %.0fx: %s)\n",
              "import (objects made, named, added)", firstRate, first.seconds, firstRatio,
              kGoalRatio, bench::GoalMark(firstRatio <= kGoalRatio));
  std::printf("%-40s %10.0f %9.3f %7.1fx\n", "import again (objects found by path)", againRate,
              again.seconds, again.seconds / copy);
  std::printf("%-40s %10.0f %9.3f %7.1fx\n", "tamsel-shellhost invoke Add", files / host, host,
              host / copy);
  std::printf("(%d files; ratio: the import's time to the copy's)\n", files);
  return 0;
}

}  // namespace

int main() {
  bench::PrivateHome home;
  if (!home.ok()) {
    std::fprintf(stderr, "import_bench: cannot make a private TAMSEL_HOME\n");
    return 1;
  }
  CoInitialize(nullptr);
  const int rc = Run();
  CoUninitialize();
  return rc;
}
