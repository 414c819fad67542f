// A database record whose Path names a folder of the user's (files, but none of a database's,
// though one may bear a name the store gives its files), as a record edited by hand or left stale
// gives: curator-ctl, tamsel-setup, a client's session start and the server started by activation
// refuse it; nothing in it is written or changed, and the programs say so, naming it, and end
// with a failure. A database folder that also holds a stray file opens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Tools/tests/tools_fixture.h"
#include "client/CuratorSessionFace.h"
#include "platform/base/files.h"
#include "testsupport/users_folder.h"

namespace toolstest {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class FolderWithoutDatabaseTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    const ProgramRun setup = RunSetup();
    ASSERT_EQ(setup.exitCode, 0) << ::testing::PrintToString(setup.lines);
    StopServer();
  }

  // A folder of the user's, mode 755, holding `files` (name and content; "x/y" makes a folder).
  void RecordAFolderOfTheUsers(const std::map<std::string, std::string>& files) {
    ASSERT_TRUE(CreateDirectories(Documents()));
    std::filesystem::permissions(Documents(), std::filesystem::perms(0755));
    for (const auto& [name, content] : files) {
      const std::string path = Documents() + "/" + name;
      ASSERT_TRUE(CreateDirectories(std::filesystem::path(path).parent_path().string()));
      ASSERT_TRUE(WriteFileAtomically(path, content));
    }
    PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", Documents());
  }
  // The folder the record names: the user's documents folder, or another of the user's.
  std::string Documents() const { return home() + "/" + folderName_; }
  std::string folderName_ = "documents";
  // The refusal, naming the folder.
  auto Refusal() const {
    return AllOf(HasSubstr("\"" + Documents() + "\""), HasSubstr("holds no category database"));
  }
};

// The user's documents folder, with letters and photos; and a folder of notes, one a text that
// the user named as the store's journal.
const std::pair<const char*, std::map<std::string, std::string>> kFoldersOfTheUser[] = {
    {"documents", {{"letter.txt", "Dear Sir,"}, {"photos/beach.jpg", std::string(300, '\xff')}}},
    {"notes",
     {{"notes.txt", tamsel::testing::kUsersNotesText},
      {"store.journal", tamsel::testing::kUsersJournalText}}},
};

TEST_F(FolderWithoutDatabaseTest, IsRefusedByEveryProgramNamingItAndNothingIsWrittenIntoIt) {
  // A ".category" file bound to one category, and a file to drop on it.
  const std::string categoryFile = home() + "/Work.category";
  {
    const DWORD words[] = {1, 2, 0, 0, 1};
    std::string bytes(reinterpret_cast<const char*>(words), sizeof words);
    const GUID bound = MakeGuid("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}");
    bytes.append(reinterpret_cast<const char*>(&bound), sizeof bound);
    ASSERT_TRUE(WriteFileAtomically(categoryFile, bytes, 0644));
  }
  const std::string note = home() + "/note.txt";
  ASSERT_TRUE(WriteFileAtomically(note, "note", 0644));
  const struct {
    const char* program;
    std::vector<std::string> args;
    int exitCode;
  } programs[] = {
      {CURATOR_CTL_PATH, {}, 1},
      {TAMSEL_SETUP_PATH, {}, 1},
      {TAMSEL_FETCH_PATH, {"tamsel:MyCategories"}, 2},
      {SHELLHOST_PATH, {"drop", categoryFile, note}, 2},
  };
  for (const auto& [name, files] : kFoldersOfTheUser) {
    SCOPED_TRACE(name);
    folderName_ = name;
    RecordAFolderOfTheUsers(files);
    const std::map<std::string, std::string> before = FolderPicture(Documents());

    for (const auto& p : programs) {
      SCOPED_TRACE(p.program);
      const ProgramRun run = RunProgram(p.program, p.args);
      EXPECT_EQ(run.exitCode, p.exitCode) << ::testing::PrintToString(run.lines);
      EXPECT_THAT(run.lines, Contains(Refusal()));
      EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
    }

    // A client's session start.
    {
      CuratorSessionFace session;
      try {
        session.Start("A client");
        ADD_FAILURE() << "the session started";
      } catch (const NoDatabaseInFolderError& e) {
        EXPECT_EQ(e.Folder(), Documents());
        EXPECT_THAT(e.Text(), Refusal());
      }
      EXPECT_TRUE(session.session.IsEmpty());
    }
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);

    // A client that asks for the server without looking first: the server, started by
    // activation, makes no server object on the folder.
    {
      FaceQI<ISession> session;
      ASSERT_TRUE(CuratorSessionFace::OpenNamedSession(0, "A careless client", &session));
      Face<ICurator> server;
      EXPECT_EQ(CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_LOCAL_SERVER, IID_OF(ICurator),
                                 reinterpret_cast<void**>(&server.p)),
                PEL_E_NODATABASE);
      EXPECT_TRUE(server.IsEmpty());
    }
    EXPECT_EQ(FolderPicture(Documents()), before);
    EXPECT_EQ(std::filesystem::status(Documents()).permissions(), std::filesystem::perms(0755));
    // The careless client's server, which holds no database, is not waited for.
    if (const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet)) {
      kill(pid, SIGKILL);
      EXPECT_TRUE(tamsel::testing::WaitUntilGone(pid));
    }
  }
}

TEST_F(FolderWithoutDatabaseTest, ADatabaseFolderThatAlsoHoldsAStrayFileOpens) {
  ASSERT_TRUE(WriteFileAtomically(DefaultFolder() + "/notes.txt", "mine"));
  const ProgramRun ctl = RunCtl();
  EXPECT_EQ(ctl.exitCode, 0) << ::testing::PrintToString(ctl.lines);
  EXPECT_THAT(ctl.lines, Contains(HasSubstr("Local Persist Manager")));
  StopServer();
  const ProgramRun setup = RunSetup();
  EXPECT_EQ(setup.exitCode, 0) << ::testing::PrintToString(setup.lines);
  EXPECT_EQ(setup.lines.back(),
            "The category database in " + DefaultFolder() + " exists; nothing to create.");
  EXPECT_EQ(ReadWholeFile(DefaultFolder() + "/notes.txt"), "mine");
}

}  // namespace
}  // namespace toolstest
