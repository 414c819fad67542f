// The tools' tests: each runs the built programs as child processes on a fresh TAMSEL_HOME and
// looks at what they left through the registry, the database folder and the real server.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/base/files.h"
#include "platform/base/taskmem.h"
#include "testsupport/curator_server.h"

namespace toolstest {

// Every file and folder below the folder ("name/" for a folder), with the files' sizes and the
// digests of their bytes: equal pictures, nothing in it changed.
inline std::map<std::string, std::string> FolderPicture(const std::string& folder) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> picture;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string relative = fs::relative(entry.path(), folder).string();
    if (entry.is_directory()) {
      picture[relative + "/"] = "";
    } else {
      const std::string bytes = ReadWholeFile(entry.path().string()).value_or("<unreadable>");
      picture[relative] = std::to_string(bytes.size()) + " bytes #" +
                          std::to_string(std::hash<std::string>()(bytes));
    }
  }
  return picture;
}

// What a program wrote (standard output and error, line by line) and its exit code.
struct ProgramRun {
  std::vector<std::string> lines;
  int exitCode = -2;
};

class ToolsTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
  void TearDown() override {
    CoUninitialize();
    // A server that a failed test left behind.
    if (pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet))
      kill(pid, SIGKILL);
  }

  static ProgramRun RunProgram(const char* program, const std::vector<std::string>& args = {}) {
    tamsel::testing::ChildProcess child(program, args, /*withErrors=*/true);
    ProgramRun run;
    if (!child.Started()) return run;
    child.CloseInput();
    // A server the program activated keeps its standard error, so the output does not end with
    // the program: what it wrote is read once it has ended.
    run.exitCode = child.WaitExitCode(60000).value_or(-3);
    while (std::optional<std::string> line = child.ReadLine(100)) run.lines.push_back(*line);
    return run;
  }
  static ProgramRun RunSetup() { return RunProgram(TAMSEL_SETUP_PATH); }
  static ProgramRun RunCtl() { return RunProgram(CURATOR_CTL_PATH); }

  std::string DefaultFolder() const { return home() + "/data/Orvale/Category database"; }

  // The server object, from the running server or a new one started by activation.
  static Face<ICurator> Server() {
    Face<ICurator> server;
    if (FAILED(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                                reinterpret_cast<void**>(&server.p))))
      server.p = nullptr;
    return server;
  }
  // Commits the store and stops the server; waits until its process has gone.
  static void StopServer() {
    const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator);
    if (!pid) return;
    {
      Face<ICurator> server = Server();
      ASSERT_FALSE(server.IsEmpty());
      Face<ICuratorAdmin> admin;
      ASSERT_EQ(server->QueryInterface(IID_OF(ICuratorAdmin), reinterpret_cast<void**>(&admin.p)),
                S_OK);
      EXPECT_EQ(admin->ForceShutdown(), S_OK);
    }
    EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
  }

  static std::string NameOf(ICategory* category) {
    char* text = nullptr;
    if (FAILED(category->GetName(&text))) return "";
    std::string name = text ? text : "";
    CoTaskMemFree(text);
    return name;
  }
  static GUID IdOf(ICategory* category) {
    GUID id = GUID_NULL;
    category->GetID(&id);
    return id;
  }
  // The names and ids of the root's subcategories.
  static std::vector<std::pair<std::string, GUID>> RootSubcats(ICurator* server) {
    std::vector<std::pair<std::string, GUID>> found;
    Face<ICategory> root;
    if (FAILED(server->GetRootCategory(&root.p)) || root.IsEmpty()) return found;
    Face<ICategoryEnum> subcats;
    if (FAILED(root->ListSubcats(&subcats.p)) || subcats.IsEmpty()) return found;
    while (subcats->HasMore() == S_OK) {
      Face<ICategory> next;
      if (FAILED(subcats->GetNext(&next.p))) next.p = nullptr;
      if (next.IsEmpty()) break;
      found.push_back({NameOf(next), IdOf(next)});
    }
    return found;
  }
};

}  // namespace toolstest
