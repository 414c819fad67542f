// Backup, restoration and purge of a database of 100,000 object files next to tar and rm: the
// administration's backup (copy into a hidden sibling, flush, read back from the medium, describe,
// rename) beside `tar -cf` of the same folder; its restoration (copy, flush, read back, swap in)
// into no database beside `tar -xf` of that archive, and over the database (the old files
// removed after the swap) beside `rm -rf` of an extracted copy followed by `tar -xf`; its purge
// (the folder moved aside and deleted file by file) beside `rm -rf` of a copy of the same size.
// One round of each, in one run; the times and their ratios are printed. Our operations flush
// what they wrote; tar and rm do not.
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Common/COM/guid.h"
#include "Common/PrimaryDB.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/DatabaseRestore.h"
#include "bench/bench_support.h"
#include "platform/base/files.h"

extern char** environ;

namespace {

constexpr int kObjectFiles = 100000;
constexpr size_t kObjectSize = 3072;  // a category's object file, as the store writes it

using Clock = std::chrono::steady_clock;

class QuietWindow final : public OperationWindow {
 public:
  void StartProgress(int) override {}
  void ShowItem(const FileList&, POSITION, const std::string&) override {}
  void StepProgress() override {}
  void SetOutputState(int) override {}
  bool AskRetry(const std::string&, const FileList&) override { return false; }
  void ShowMessage(const std::string& text, UINT) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
};

double Seconds(const std::function<bool()>& work, bool* ok) {
  const Clock::time_point start = Clock::now();
  *ok = work() && *ok;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Run(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A database folder of object files with random bytes, and its journal.
bool MakeDatabase(const std::string& folder) {
  if (!CreateDirectories(folder)) return false;
  std::mt19937_64 random(42);
  std::string bytes(kObjectSize, '\0');
  for (int i = 0; i < kObjectFiles; ++i) {
    for (size_t at = 0; at < bytes.size(); at += 8) {
      const uint64_t word = random();
      bytes.replace(at, 8, reinterpret_cast<const char*>(&word), 8);
    }
    const std::string name = guid().AsString() + ".lin";
    FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) return false;
  }
  return WriteFileAtomically(folder + "/store.journal", "");
}

void Print(const char* ours, double oursSeconds, const char* peer, double peerSeconds) {
  std::printf("%-40s %7.2f s   %-31s %7.2f s   ratio %6.2f\n", ours, oursSeconds, peer, peerSeconds,
              oursSeconds / peerSeconds);
}

}  // namespace

int main() {
  bench::PrivateHome home;
  if (!home.ok() || CoInitialize(nullptr) != S_OK) return 1;
  const std::string database = home.path() + "/data/Category database";
  const std::string backups = home.path() + "/backups";
  const std::string tarred = home.path() + "/tarred";
  std::printf("Making a database of %d object files of %zu bytes...\n", kObjectFiles, kObjectSize);
  if (!MakeDatabase(database) || !CreateDirectories(backups) || !CreateDirectories(tarred)) {
    std::fprintf(stderr, "cannot make the database\n");
    return 1;
  }
  WritePrimaryDBRecord(guid(), "The category database of the current user.", database);
  Run({"sync"});

  bool ok = true;
  QuietWindow window;
  auto backUp = [&] {
    BackUpDatabase(backups, "backup", window);
    return true;
  };
  RestoreRequest request;
  request.backupFolder = backups + "/backup";
  request.newDatabaseFolder = database;
  auto restore = [&] {
    ok = CheckChosenBackup(request.backupFolder, &request.backupId).empty() && ok;
    RestoreDatabase(request, window);
    return true;
  };
  auto purge = [&] {
    PurgeDatabase(window);
    return true;
  };
  const std::string archive = home.path() + "/database.tar";
  auto tarCreate = [&] {
    return Run({"tar", "-cf", archive, "-C", home.path() + "/data", "Category database"});
  };
  auto tarExtract = [&] { return Run({"tar", "-xf", archive, "-C", tarred}); };
  auto removeTarred = [&] { return Run({"rm", "-rf", tarred + "/Category database"}); };

  const double backupTime = Seconds(backUp, &ok);
  const double tarCreateTime = Seconds(tarCreate, &ok);
  Run({"sync"});
  const double restoreOverTime = Seconds(restore, &ok);
  const double tarExtractTime = Seconds(tarExtract, &ok);
  Run({"sync"});
  const double replaceTime = Seconds([&] { return removeTarred() && tarExtract(); }, &ok);
  Run({"sync"});
  const double purgeTime = Seconds(purge, &ok);
  const double removeTime = Seconds(removeTarred, &ok);
  Run({"sync"});
  const double restoreNewTime = Seconds(restore, &ok);
  if (!ok) {
    std::fprintf(stderr, "a step failed\n");
    return 1;
  }

  std::printf("%d object files of %zu bytes (%.0f MB), one round each:\n", kObjectFiles,
              kObjectSize, kObjectFiles * kObjectSize / 1e6);
  Print("backup (copy, flush, read back, rename)", backupTime, "tar -cf of the folder",
        tarCreateTime);
  Print("restore into no database", restoreNewTime, "tar -xf of that archive", tarExtractTime);
  Print("restore over the database", restoreOverTime, "rm -rf of a copy, then tar -xf",
        replaceTime);
  Print("purge (move aside, delete file by file)", purgeTime, "rm -rf of a copy", removeTime);
  CoUninitialize();
  return 0;
}
