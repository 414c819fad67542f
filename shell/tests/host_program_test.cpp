// The host programs as the desktop's file-manager actions run them, over the real server: the
// add command on files, the ".category" file's menu items by its flags, the default command of a
// double click reaching the running browser, the tip, a drop of files (one that filed nothing
// ends with a failure), and the launcher that runs only installed libraries named without a path.
#include <gmock/gmock.h>

#include "Common/COM/guid.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/recording_browser.h"
#include "testsupport/recording_opener.h"

namespace shelltest {
namespace {

using ::testing::ElementsAre;

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\n";
  return text;
}

TEST_F(ShellExtensionTest, AddOnFilesFillsMyNewClips) {
  const std::string note = TextFile("note.txt", "note");
  const std::string plan = TextFile("with blanks/a plan.txt", "plan");
  ProgramRun run = Host({"items", note});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, "0\t&Add to Tamsel's My New Clips\t\n");
  run = Host({"invoke", "Add", note, plan});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(HoldsFile(ArkID_MyNewClips, note));
  EXPECT_TRUE(HoldsFile(ArkID_MyNewClips, plan));
  // An offset other than the command's runs nothing.
  run = Host({"invoke", "1", TextFile("other.txt", "other")});
  EXPECT_NE(run.exitCode, 0);
  EXPECT_EQ(ObjectCount(ArkID_MyNewClips), 2u);
}

TEST_F(ShellExtensionTest, TheMenuItemsFollowTheTargetFlagsAndTheBindings) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  struct Case {
    DWORD flags;
    bool bound;
    std::string items;
  } cases[] = {
      {1, true,
       Lines({"0\tActivate Category (in ArkBrowser)\tdefault", "1\tActivate Category in Tamsel Web\t",
              "-", "2\tPaste items into Categories\tgrayed", "-"})},
      {2, true,
       Lines({"1\tActivate Category in Tamsel Web\tdefault", "0\tActivate Category (in ArkBrowser)\t",
              "-", "2\tPaste items into Categories\tgrayed", "-"})},
      // Both bits: both items are default in turn; the web browser's ends at the top.
      {3, true,
       Lines({"1\tActivate Category in Tamsel Web\tdefault", "0\tActivate Category (in ArkBrowser)\t",
              "-", "2\tPaste items into Categories\tgrayed", "-"})},
      {0, true,
       Lines({"0\tActivate Category (in ArkBrowser)\t", "1\tActivate Category in Tamsel Web\t", "-",
              "2\tPaste items into Categories\tgrayed", "-"})},
      {2, false,
       Lines({"1\tActivate Category in Tamsel Web\tdefault,grayed",
              "0\tActivate Category (in ArkBrowser)\tgrayed", "-",
              "2\tPaste items into Categories\tgrayed", "-"})},
  };
  for (const Case& c : cases) {
    const std::string file = CategoryFile("Work.category", c.flags, 0,
                                          c.bound ? std::vector<GUID>{work} : std::vector<GUID>{});
    const ProgramRun run = Host({"items", file});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, c.items) << "target flags " << c.flags << (c.bound ? "" : ", none bound");
  }
}

TEST_F(ShellExtensionTest, OpenRunsTheDefaultCommandAndReachesTheRunningBrowser) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  tamsel::testing::RunningBrowser browser;
  ASSERT_TRUE(browser.Registered());
  tamsel::testing::RecordingOpener opener(home());

  // Target flags 1: the browser program that runs shows the primary category.
  ProgramRun run = Host({"open", CategoryFile("Work.category", 1, 0, {work, garden})});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(browser.Shown(), ElementsAre(std::make_pair(work, FALSE)));
  // Flags 3 make the web browser's item the default: a double click opens the page there.
  run = Host({"open", CategoryFile("Both.category", 3, 0, {garden, work})});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(opener.Opened(), "tamsel:navigate?id=" + guid(garden).AsString());
  EXPECT_EQ(browser.Shown().size(), 1u);
  // Neither bit: no default command, nothing runs.
  run = Host({"open", CategoryFile("None.category", 0, 0, {work})});
  EXPECT_EQ(run.exitCode, 2) << "no default command";
  EXPECT_EQ(browser.Shown().size(), 1u);

  // The launcher of the desktop entry takes the stored target the same way.
  run = Launch({"ArkDossier", "Launch_PrimaryArk", CategoryFile("Work.category", 1, 0, {garden})});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(browser.Shown(), ElementsAre(std::make_pair(work, FALSE),
                                           std::make_pair(garden, FALSE)));
}

TEST_F(ShellExtensionTest, TheTipListsTheBoundCategoriesThatExistThePrimaryMarked) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID gone = MakeGuid("{DEADBEEF-0000-4000-8000-000000000001}");
  const std::string bound =
      "This ArkDossier is bound to one or more categories. Items dropped here will be added to "
      "these categories:";
  ProgramRun run = Host({"tip", CategoryFile("Work.category", 2, 0, {work, gone, garden})});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output, bound + "\n    Work (primary)\n    Garden\n");
  // The primary category deleted (and a null GUID): no line is the primary one.
  run = Host({"tip", CategoryFile("Gone.category", 2, 0, {gone, GUID_NULL, garden})});
  EXPECT_EQ(run.output, bound + "\n    Garden\n");
  run = Host({"tip", CategoryFile("Empty.category", 2, 0, {})});
  EXPECT_EQ(run.output,
            "This ArkDossier can be bound to one or more categories.  Select Properties from its "
            "context menu to make the bindings.\n");
}

TEST_F(ShellExtensionTest, FilesDroppedOnACategoryFileFillEveryBoundCategory) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const std::string target = CategoryFile("Both.category", 2, 0, {work, garden});
  const std::string note = TextFile("note.txt", "note");
  const std::string plan = TextFile("plan.txt", "plan");
  const ProgramRun run = Host({"drop", target, note, plan});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // Files are kept by their paths: linked, never moved.
  EXPECT_EQ(run.output, "dropped link\n");
  for (const GUID& category : {work, garden})
    for (const std::string& file : {note, plan}) EXPECT_TRUE(HoldsFile(category, file)) << file;
  EXPECT_EQ(ObjectCount(work), 2u);

  // A drop that filed nothing (its one bound category is gone) ends with a failure.
  const std::string gone =
      CategoryFile("Gone.category", 2, 0, {MakeGuid("{DEADBEEF-0000-4000-8000-000000000002}")});
  const ProgramRun nothing = Host({"drop", gone, TextFile("other.txt", "other")});
  EXPECT_EQ(nothing.exitCode, 2) << nothing.output;
  EXPECT_EQ(nothing.output, "dropped none\n");
}

TEST_F(ShellExtensionTest, TheLauncherRunsOnlyInstalledLibrariesNamedWithoutAPath) {
  const std::string file = CategoryFile("Work.category", 1, 0, {ArkID_MyNewClips});
  tamsel::testing::RunningBrowser browser;
  ASSERT_TRUE(browser.Registered());
  // The installed library itself, named by its path: refused.
  ProgramRun run =
      Launch({tamsel::testing::LibraryDir() + "/ArkDossier.so", "Launch_PrimaryArk", file});
  EXPECT_EQ(run.exitCode, 1) << "a library named by a path";
  run = Launch({"./ArkDossier.so", "Launch_PrimaryArk", file});
  EXPECT_EQ(run.exitCode, 1);
  run = Launch({"NoSuchLibrary", "Launch_PrimaryArk", file});
  EXPECT_EQ(run.exitCode, 2);
  run = Launch({"ArkDossier", "NoSuchEntry", file});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(browser.Shown().empty());
  run = Launch({"ArkDossier.so", "Launch_PrimaryArk", file});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_THAT(browser.Shown(), ElementsAre(std::make_pair(ArkID_MyNewClips, FALSE)));
}

}  // namespace
}  // namespace shelltest
