// curator-ctl against the real server: the tree of a set-up database with a category under two
// parents, a server killed in the middle of the listing, and a clear refusal without a database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Common/COM/guid.h"
#include "Tools/tests/tools_fixture.h"

namespace toolstest {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

int Count(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class CuratorCtlTest : public ToolsTest {
 protected:
  Face<ICategory> NewSubcat(ICategory* parent, const char* name) {
    Face<ICategory> child;
    EXPECT_EQ(parent->CreateSubcat(&child.p), S_OK);
    if (!child.IsEmpty()) {
      EXPECT_EQ(child->SetName(name), S_OK);
    }
    return child;
  }
};

// Shared stands under Alpha and Beta: listed in full once, then once more with a note.
TEST_F(CuratorCtlTest, PrintsTheTreeListingACategoryReachedTwiceOnce) {
  ASSERT_EQ(RunSetup().exitCode, 0);
  std::string shared, leaf;
  {
    Face<ICurator> server = Server();
    ASSERT_FALSE(server.IsEmpty());
    Face<ICategory> root;
    ASSERT_EQ(server->GetRootCategory(&root.p), S_OK);
    Face<ICategory> alpha = NewSubcat(root, "Alpha");
    Face<ICategory> beta = NewSubcat(root, "Beta");
    Face<ICategory> sharedCategory = NewSubcat(alpha, "Shared");
    ASSERT_EQ(beta->AddSubcat(IdOf(sharedCategory)), S_OK);
    Face<ICategory> leafCategory = NewSubcat(sharedCategory, "Leaf");
    shared = guid(IdOf(sharedCategory)).AsString();
    leaf = guid(IdOf(leafCategory)).AsString();
  }

  ProgramRun run = RunCtl();
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines[0], "<root> " + guid(ArkID_Root).AsString());
  EXPECT_THAT(run.lines,
              Contains("  Local Persist Manager " + guid(ArkID_LocalPersistManager).AsString()));
  EXPECT_EQ(Count(run.lines, "    Shared " + shared), 1);
  EXPECT_EQ(Count(run.lines, "    Shared " + shared + " (listed above)"), 1);
  EXPECT_EQ(Count(run.lines, "      Leaf " + leaf), 1);
  const auto full = std::find(run.lines.begin(), run.lines.end(), "    Shared " + shared);
  ASSERT_NE(full, run.lines.end());
  EXPECT_EQ(*(full + 1), "      Leaf " + leaf);
  StopServer();
}

// The server killed while the tree was being listed: curator-ctl printed the part it had and ended
// with 0, as if that were the whole tree.
TEST_F(CuratorCtlTest, AServerKilledMidListingIsReportedAndEndsWithOne) {
  ASSERT_EQ(RunSetup().exitCode, 0);
  // A hundred lines of about 4 KB: many times what the pipe from curator-ctl holds, so curator-ctl
  // waits to write long before it has listed the tree.
  constexpr int kCategories = 100;
  std::string rootLine;
  {
    Face<ICurator> server = Server();
    ASSERT_FALSE(server.IsEmpty());
    Face<ICategory> root;
    ASSERT_EQ(server->GetRootCategory(&root.p), S_OK);
    rootLine = NameOf(root) + " " + guid(ArkID_Root).AsString();
    for (int i = 0; i < kCategories; ++i) {
      ASSERT_FALSE(
          NewSubcat(root, ("C" + std::to_string(i) + std::string(4000, 'x')).c_str()).IsEmpty());
    }
  }
  const pid_t serverPid = tamsel::testing::PublishedServerPid(CLSID_Curator);
  ASSERT_NE(serverPid, 0);

  tamsel::testing::ChildProcess ctl(CURATOR_CTL_PATH, {}, /*withErrors=*/true);
  ASSERT_TRUE(ctl.Started());
  ctl.CloseInput();
  const DWORD start = GetTickCount();
  while (!ctl.OutputPipeFull() && GetTickCount() - start < 60000) Sleep(10);
  ASSERT_TRUE(ctl.OutputPipeFull());
  kill(serverPid, SIGKILL);
  ASSERT_TRUE(tamsel::testing::WaitUntilGone(serverPid));

  std::vector<std::string> lines;
  while (std::optional<std::string> line = ctl.ReadLine(60000)) lines.push_back(*line);
  EXPECT_EQ(ctl.WaitExitCode(60000), 1);
  const auto listed = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
    return line.rfind("  C", 0) == 0;
  });
  EXPECT_LT(listed, kCategories);
  std::vector<std::string> notes;  // the lines in parentheses and the program's own
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(notes), [](const std::string& line) {
    return line.find_first_not_of(' ') == line.find('(') || line.rfind("curator-ctl:", 0) == 0;
  });
  EXPECT_THAT(notes, Contains(HasSubstr("  (the rest of the subcategories of " + rootLine +
                                        " cannot be listed: 0x")));
  EXPECT_THAT(notes, Contains("curator-ctl: the category tree could not be listed whole"));
}

TEST_F(CuratorCtlTest, WithoutADatabaseSaysSoAndEndsWithOne) {
  const struct {
    const char* name;
    bool record;
  } cases[] = {{"no record", false}, {"a record naming a folder that is gone", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.record) {
      ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(home() + "/gone", false));
    }
    ProgramRun run = RunCtl();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.lines, Contains(HasSubstr("there is no category database")));
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
  }
}

}  // namespace
}  // namespace toolstest
