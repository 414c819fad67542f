// Runs one of the administration's operations on the user's database the way the wizards run it,
// without windows, for the tests that kill it at any moment: what the wizard would show is printed,
// one line each ("state N", "item <text>", "message <text>", "retry"), a retry list is given up,
// and the last line says how it ended ("done", "cancelled", "failed").
//
//   operation_helper [--no-exchange] backup PARENT NAME
//   operation_helper [--no-exchange] restore BACKUP NEW-FOLDER [CLIPPINGS]
//   operation_helper purge
//   operation_helper destroy [all]
//
// --no-exchange: as on a file system that cannot exchange two folders in one step. --steps: each
// write of a registry hive is printed ("registry write") before it is made, and each folder move
// ("move"); --kill-before-registry-write N and --kill-before-move N end the process (SIGKILL)
// instead of the N-th of them. Ends with 0 (done), 1 (cancelled), 2 (failed) or 3 (bad
// arguments).
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/COM/guid.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/FolderMoves.h"
#include "platform/base/files.h"
#include "platform/com/com.h"

namespace {

class PrintedWindow final : public OperationWindow {
 public:
  void StartProgress(int count) override { std::printf("start %d\n", count); }
  void ShowItem(const FileList&, POSITION, const std::string& text) override {
    std::printf("item %s\n", text.c_str());
  }
  void StepProgress() override {}
  void SetOutputState(int state) override { std::printf("state %d\n", state); }
  bool AskRetry(const std::string&, const FileList& remaining) override {
    std::printf("retry %d\n", remaining.Count());
    return false;
  }
  void ShowMessage(const std::string& text, UINT) override {
    std::printf("message %s\n", text.c_str());
  }
};

int Run(const std::vector<std::string>& args) {
  PrintedWindow window;
  const std::string& verb = args[0];
  if (verb == "backup" && args.size() == 3) {
    BackUpDatabase(args[1], args[2], window);
  } else if (verb == "restore" && (args.size() == 3 || args.size() == 4)) {
    RestoreRequest request;
    request.backupFolder = args[1];
    const std::string refused = CheckChosenBackup(request.backupFolder, &request.backupId);
    if (!refused.empty()) {
      std::printf("message %s\n", refused.c_str());
      return 2;
    }
    request.newDatabaseFolder = args[2];
    if (args.size() == 4) request.clippingsFolder = args[3];
    RestoreDatabase(request, window);
  } else if (verb == "purge" && args.size() == 1) {
    PurgeDatabase(window);
  } else if (verb == "destroy" && (args.size() == 1 || (args.size() == 2 && args[1] == "all"))) {
    DestroyDatabase(args.size() == 2, window);
  } else {
    return 3;
  }
  return 0;
}

bool printSteps = false;

// Counts a step of the kind; kills the process instead of the step numbered `killAt`.
void Step(const char* kind, int* count, int killAt) {
  if (++*count == killAt) kill(getpid(), SIGKILL);
  if (printSteps) std::printf("%s\n", kind);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  static int killAtWrite = 0, killAtMove = 0, writes = 0, moves = 0;
  for (;;) {
    if (!args.empty() && args[0] == "--no-exchange") {
      SetFolderExchangeForTesting(false);
      args.erase(args.begin());
    } else if (!args.empty() && args[0] == "--steps") {
      printSteps = true;
      args.erase(args.begin());
    } else if (args.size() >= 2 && args[0] == "--kill-before-registry-write") {
      killAtWrite = std::atoi(args[1].c_str());
      args.erase(args.begin(), args.begin() + 2);
    } else if (args.size() >= 2 && args[0] == "--kill-before-move") {
      killAtMove = std::atoi(args[1].c_str());
      args.erase(args.begin(), args.begin() + 2);
    } else {
      break;
    }
  }
  SetWriteFaultHook([](const std::string& path) {
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".reg") == 0)
      Step("registry write", &writes, killAtWrite);
    return false;
  });
  SetFolderMoveHookForTesting(
      [](const std::string&, const std::string&) { Step("move", &moves, killAtMove); });
  if (args.empty()) return 3;
  if (FAILED(CoInitialize(nullptr))) return 2;
  int result = 2;
  try {
    result = Run(args);
    if (result == 0) std::printf("done\n");
  } catch (const CancelException&) {
    std::printf("cancelled\n");
    result = 1;
  } catch (const CException&) {
    std::printf("failed\n");
  }
  CoUninitialize();
  return result;
}
