// curator-ctl against the real server: the tree of a set-up database with a category under two
// parents, and a clear refusal without a database.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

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
