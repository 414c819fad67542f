// A database record whose Path names a folder of the user's (files, but none of a database's), as
// a record edited by hand or left stale gives: curator-ctl, tamsel-setup, a client's session start
// and the server started by activation refuse it; nothing is written into it, and the programs say
// so, naming it, and end with a failure. A database folder that also holds a stray file opens.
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

  // The user's documents folder, with letters and photos of the user's.
  std::string Documents() const { return home() + "/documents"; }
  void RecordTheDocumentsFolder() {
    ASSERT_TRUE(CreateDirectories(Documents() + "/photos"));
    ASSERT_TRUE(WriteFileAtomically(Documents() + "/letter.txt", "Dear Sir,"));
    ASSERT_TRUE(WriteFileAtomically(Documents() + "/photos/beach.jpg", std::string(300, '\xff')));
    PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", Documents());
  }
  // The refusal, naming the folder.
  auto Refusal() const {
    return AllOf(HasSubstr("\"" + Documents() + "\""), HasSubstr("holds no category database"));
  }
};

TEST_F(FolderWithoutDatabaseTest, IsRefusedByEveryProgramNamingItAndNothingIsWrittenIntoIt) {
  RecordTheDocumentsFolder();
  const std::map<std::string, std::string> before = FolderPicture(Documents());

  const ProgramRun ctl = RunCtl();
  EXPECT_EQ(ctl.exitCode, 1);
  EXPECT_THAT(ctl.lines, Contains(AllOf(HasSubstr("curator-ctl: "), Refusal())));
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);

  const ProgramRun setup = RunSetup();
  EXPECT_EQ(setup.exitCode, 1);
  EXPECT_THAT(setup.lines, Contains(AllOf(HasSubstr("tamsel-setup: "), Refusal())));
  EXPECT_THAT(setup.lines, Not(Contains(HasSubstr("nothing to create"))));
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);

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

  // A client that asks for the server without looking first: the server, started by activation,
  // makes no server object on the folder.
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
