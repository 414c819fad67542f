// The tests of backup, restoration, purge and destruction with the real server: a database made
// and populated by tamsel-setup in the test's home, pictures of folders to compare, the category
// tree as curator-ctl prints it (from the test's home, or from a copy of a backup opened in a
// fresh home), and the server stopped at the end.
//
// The test target defines TAMSEL_SETUP_PATH, CURATOR_CTL_PATH and OPERATION_HELPER_PATH.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/PrimaryDB.h"
#include "Common/tests/report_fixture.h"
#include "admin/shared/BackupProps.h"
#include "admin/tests/server_access.h"
#include "curator/interfaces/Category.h"
#include "platform/com/com.h"
#include "testsupport/component_library.h"
#include "testsupport/curator_server.h"

namespace admintest {

// A folder's content: each file's bytes by its path relative to the folder ("name/" for a folder).
// Printed in a failure's message by size and digest.
struct FileBytes {
  std::string bytes;
  bool operator==(const FileBytes& other) const { return bytes == other.bytes; }
  friend void PrintTo(const FileBytes& file, std::ostream* out) {
    *out << file.bytes.size() << " bytes #" << std::hex << std::hash<std::string>()(file.bytes)
         << std::dec;
  }
};
using FolderPicture = std::map<std::string, FileBytes>;

inline FolderPicture PictureOf(const std::string& folder) {
  namespace fs = std::filesystem;
  FolderPicture picture;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string relative = fs::relative(it->path(), folder).string();
    if (it->is_directory())
      picture[relative + "/"] = {};
    else
      picture[relative] = {ReadWholeFile(it->path().string()).value_or("<unreadable>")};
  }
  return picture;
}

// Whether the pictures are the same; the failure names the paths that differ.
inline ::testing::AssertionResult SamePicture(const FolderPicture& actual,
                                              const FolderPicture& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::string differing;
  for (const auto& [path, bytes] : actual)
    if (!expected.count(path) || !(expected.at(path) == bytes)) differing += " " + path;
  for (const auto& [path, bytes] : expected)
    if (!actual.count(path)) differing += " (missing) " + path;
  return ::testing::AssertionFailure() << "the folders differ at" << differing;
}

// Makes the folder hold exactly the picture (what was there goes).
inline void WritePicture(const std::string& folder, const FolderPicture& picture) {
  tamsel::testing::RemoveTree(folder);
  CreateDirectories(folder);
  for (const auto& [path, bytes] : picture) {
    if (!path.empty() && path.back() == '/')
      CreateDirectories(folder + "/" + path);
    else
      WriteFileAtomically(folder + "/" + path, bytes.bytes);
  }
}

inline bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

struct ProgramRun {
  std::vector<std::string> lines;
  int exitCode = -2;
};

// Runs the program to its end; its output, read once it has ended (a server it activated keeps
// its output open).
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  tamsel::testing::ChildProcess child(program, args, /*withErrors=*/true);
  ProgramRun run;
  if (!child.Started()) return run;
  child.CloseInput();
  run.exitCode = child.WaitExitCode(120000).value_or(-3);
  while (std::optional<std::string> line = child.ReadLine(100)) run.lines.push_back(*line);
  return run;
}

class DatabaseTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8 | 1);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    const ProgramRun setup = RunProgram(TAMSEL_SETUP_PATH, {});
    ASSERT_EQ(setup.exitCode, 0) << ::testing::PrintToString(setup.lines);
    ASSERT_TRUE(Exists(Database()));
    StopServer();  // the one population started
  }
  void TearDown() override {
    StopServer();
    CoUninitialize();
    ReportTest::TearDown();
  }

  std::string Database() const { return home() + "/data/Orvale/Category database"; }

  // Messages go to the recording popup manager from now on, and are read with Shown().
  void RecordPopups() {
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    setenv("RECORDED_POPUPS", Popups().c_str(), 1);
  }
  std::string Popups() const { return home() + "/popups"; }
  std::string Shown() const { return ReadWholeFile(Popups()).value_or(""); }

  // The tree as curator-ctl prints it from the test's home (the server started as needed, and
  // stopped afterwards); empty when it could not be printed.
  static std::vector<std::string> Tree() {
    const ProgramRun ctl = RunProgram(CURATOR_CTL_PATH, {});
    StopServer();
    if (ctl.exitCode != 0) return {};
    return ctl.lines;
  }

  // Adds categories named prefix0, prefix1, ... below the root, through the server.
  static void AddCategories(const std::string& prefix, int count) {
    Face<ICurator> server = Server();
    ASSERT_FALSE(server.IsEmpty());
    Face<ICategory> root;
    ASSERT_EQ(server->GetRootCategory(&root.p), S_OK);
    for (int i = 0; i < count; ++i) {
      Face<ICategory> made;
      ASSERT_EQ(root->CreateSubcat(&made.p), S_OK);
      ASSERT_EQ(made->SetName((prefix + std::to_string(i)).c_str()), S_OK);
    }
  }

  // The tree of a copy of the backup folder (its description left out), opened with the real
  // server in a fresh home that has the test's registrations and a record naming the copy.
  std::vector<std::string> TreeOfBackup(const std::string& backup) {
    namespace fs = std::filesystem;
    const std::string fresh = home() + "/fresh" + std::to_string(++freshHomes_);
    std::error_code error;
    fs::create_directories(fresh + "/config", error);
    fs::copy(home() + "/config", fresh + "/config", fs::copy_options::recursive, error);
    FolderPicture picture = PictureOf(backup);
    XMLPropList props(kBackupPropsRoot);
    ReadBackupProps(backup, props);
    picture.erase(kBackupPropsFile);
    const std::string copy = fresh + "/copy of the backup";
    WritePicture(copy, picture);
    const std::string previous = home();
    setenv("TAMSEL_HOME", fresh.c_str(), 1);
    WritePrimaryDBRecord(guid(PropValue(props, "database-ID")), "A copy of a backup", copy);
    const ProgramRun ctl = RunProgram(CURATOR_CTL_PATH, {});
    StopServer();
    setenv("TAMSEL_HOME", previous.c_str(), 1);
    if (ctl.exitCode != 0) return {};
    return ctl.lines;
  }

  // Runs the operation helper to its end.
  static ProgramRun RunHelper(const std::vector<std::string>& args) {
    return RunProgram(OPERATION_HELPER_PATH, args);
  }

 private:
  int freshHomes_ = 0;
};

}  // namespace admintest
