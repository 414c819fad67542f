// The picker tree's selection and marks, without a window: clicks with and without Ctrl and
// Shift, caret moves the tree did not ask for, selection by id, focus, check boxes and branch
// marking, and the ids of marked items.
#include "client/StockIds.h"
#include "picker/tests/tree_fixture.h"
#include "platform/ui/keys.h"

namespace pickertest {
namespace {

class TreeSelectionTest : public TreeTest {
 protected:
  // Root: One (with Inner, and the object Clip), Two, Three.
  void SetUp() override {
    TreeTest::SetUp();
    one = Cat(kRoot, "One");
    inner = Cat(one, "Inner");
    clip = Obj(one, "Clip");
    two = Cat(kRoot, "Two");
    three = Cat(kRoot, "Three");
  }
  void Click(const char* name, bool ctrl = false, bool shift = false,
             TreeHitPart part = TreeHitPart::kLabel) {
    ArkNode* node = name ? Node(name) : nullptr;
    core->OnLeftButtonDown(TreeHit{node, node ? part : TreeHitPart::kNowhere}, ctrl, shift);
    core->OnLeftButtonUp();
  }
  GUID one, inner, clip, two, three;
};

TEST_F(TreeSelectionTest, ClicksWithAndWithoutCtrlAndShift) {
  Load();
  Heard();
  struct Step {
    const char* click;  // NULL: beside every item
    bool ctrl, shift;
    std::vector<std::string> selected;
    std::vector<std::string> heard;
  } steps[] = {
      {"One", false, false, {"One"}, {"selected One"}},
      {"Two", true, false, {"Two", "One"}, {}},
      {"Three", false, true, {"Three", "Two", "One"}, {}},
      // Ctrl on a selected item takes it out; the caret goes to the most recent one left.
      {"Two", true, false, {"Three", "One"}, {}},
      // A plain click on one of several keeps only it.
      {"One", false, false, {"One"}, {"selected One"}},
      // A plain click on the only selected item changes nothing.
      {"One", false, false, {"One"}, {}},
      {"Two", false, false, {"Two"}, {"selected Two"}},
      // Beside every item: nothing stays selected, and the root's id is sent.
      {nullptr, false, false, {}, {"selected Root"}},
  };
  for (const Step& step : steps) {
    Click(step.click, step.ctrl, step.shift);
    const std::string where = step.click ? step.click : "(nowhere)";
    EXPECT_EQ(SelectedNames(), step.selected) << where;
    EXPECT_EQ(Heard(), step.heard) << where;
    EXPECT_EQ(core->Caret(), core->Current()) << where;
  }
}

TEST_F(TreeSelectionTest, TheCaretMovesOnlyWhereTheTreeAskedItTo) {
  Load();
  Click("One");
  Heard();
  // The view moving the caret by itself (an item went, say) is refused.
  EXPECT_FALSE(core->OnViewCaretChange(Node("Two")));
  EXPECT_EQ(core->Caret(), Node("One"));
  EXPECT_EQ(listener.caret, Node("One"));
  // A key admits any move, once.
  core->BeforeKey(VK_DOWN);
  EXPECT_TRUE(core->OnViewCaretChange(Node("Three")));
  core->AfterKey(VK_DOWN);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Three"});
  EXPECT_EQ(Heard(), std::vector<std::string>{"selected Three"});
  EXPECT_FALSE(core->OnViewCaretChange(Node("Two")));
  // A key that moved nothing leaves no admission behind.
  core->BeforeKey(VK_HOME);
  core->AfterKey(VK_HOME);
  EXPECT_FALSE(core->OnViewCaretChange(Node("Two")));
}

TEST_F(TreeSelectionTest, SelectionById) {
  Load();
  Heard();
  EXPECT_TRUE(core->SelectCategory(inner, true));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Inner"});
  EXPECT_EQ(listener.shown, Node("Inner"));
  EXPECT_EQ(Heard(), std::vector<std::string>{"selected Inner"});
  // The current one again: nothing happens.
  EXPECT_FALSE(core->SelectCategory(inner, true));
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  // Without firing.
  EXPECT_TRUE(core->SelectCategory(two, false));
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  // The first top-level item.
  EXPECT_TRUE(core->SelectCategory(kSelectFirstItem, false));
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"One"});
  // An id not in the tree: nothing selected, true, the root's id sent.
  EXPECT_TRUE(core->SelectCategory(MakeGuid("{0BADF00D-0000-4000-8000-000000000000}"), true));
  EXPECT_EQ(core->Current(), nullptr);
  EXPECT_EQ(Heard(), std::vector<std::string>{"selected Root"});
}

TEST_F(TreeSelectionTest, SelectionByIdFindsTheOccurrenceNearestTheCurrentItem) {
  const GUID shared = Cat(two, "Shared");
  data->categories[three].subcats.push_back(shared);
  data->categories[one].subcats.push_back(shared);
  Load();
  ASSERT_TRUE(core->SelectCategory(three, false));
  ASSERT_TRUE(core->SelectCategory(shared, false));
  EXPECT_EQ(core->Current()->parent->info.name, "Three");
  ASSERT_TRUE(core->SelectCategory(two, false));
  ASSERT_TRUE(core->SelectCategory(shared, false));
  EXPECT_EQ(core->Current()->parent->info.name, "Two");
}

// A category that a category under "Removed Items" holds too (as the temporary category of search
// results holds the categories found) is selected by id at its own place, wherever the current
// item is; one that lives only under "Removed Items" is selected there.
TEST_F(TreeSelectionTest, SelectionByIdPrefersThePlaceOutsideRemovedItems) {
  data->categories[ArkID_RemovedItems].name = "Removed Items";
  data->categories[kRoot].subcats.push_back(ArkID_RemovedItems);
  const GUID results = Cat(ArkID_RemovedItems, "Temporary search resuls for: inner");
  data->categories[results].subcats.push_back(inner);
  const GUID gone = Cat(results, "Gone");
  Load();
  for (const GUID& from : {ArkID_RemovedItems, results, gone, two, GUID_NULL}) {
    core->SelectCategory(from, false);
    ASSERT_TRUE(core->SelectCategory(inner, false)) << NameOf(from);
    EXPECT_EQ(core->Current()->parent->info.name, "One") << "from " << NameOf(from);
  }
  ASSERT_TRUE(core->SelectCategory(gone, false));
  EXPECT_EQ(core->Current()->parent->info.id, results);
}

TEST_F(TreeSelectionTest, FocusFiresForTheCurrentItemAndLetsTheSelectionShow) {
  Load();
  EXPECT_TRUE(core->ShowsSelectionAlways());
  core->SetOptions(core->Options().a, core->Options().b & 0x00FFFFFF, 0);
  Click("Two");
  Heard();
  EXPECT_FALSE(core->DrawsSelected(Node("Two")));
  core->OnFocusGained();
  EXPECT_TRUE(core->DrawsSelected(Node("Two")));
  EXPECT_EQ(Heard(), std::vector<std::string>{"focus Two"});
  core->OnFocusLost();
  core->SetReadOnly(true);
  EXPECT_TRUE(core->DrawsSelected(Node("Two")));
  // While the context menu is open for an item outside the selection, only that item is drawn so.
  core->SetContextItem(Node("Three"), true);
  EXPECT_TRUE(core->DrawsSelected(Node("Three")));
  EXPECT_FALSE(core->DrawsSelected(Node("Two")));
}

TEST_F(TreeSelectionTest, ALabelEditIsRefusedOnceForTheItemAPlainClickReducedTheSelectionTo) {
  Load();
  Click("One");
  Click("Two", true);
  Click("One");
  EXPECT_FALSE(core->BeginLabelEdit(Node("One")));
  EXPECT_TRUE(core->BeginLabelEdit(Node("One")));
}

TEST_F(TreeSelectionTest, CheckingAllAndUncheckingAllLeavesNothingCounted) {
  Load(false, true, true);
  Heard();
  core->MarkBranch(&core->RootPosition());
  EXPECT_EQ(core->MarkedCount(), 5);
  EXPECT_FALSE(core->RootPosition().marked);
  EXPECT_EQ(Outline(), "One*\n  Inner*\n  Clip*\nThree*\nTwo*\n");
  EXPECT_EQ(Heard().size(), 5u);
  core->UnmarkBranch(&core->RootPosition());
  EXPECT_EQ(core->MarkedCount(), 0);
  core->Mark(Node("Two"));
  core->Mark(Node("Two"));
  EXPECT_EQ(core->MarkedCount(), 1);
  core->UnmarkAll();
  EXPECT_EQ(core->MarkedCount(), 0);
}

TEST_F(TreeSelectionTest, AClickOnACheckBoxMarksTheItemOrWithShiftItsBranch) {
  struct Case {
    bool checkSubcategories;
    bool shift;
    std::string outline;
  } cases[] = {
      {false, false, "One*\n  Inner\n  Clip\nThree\nTwo\n"},
      {false, true, "One*\n  Inner*\n  Clip*\nThree\nTwo\n"},
      {true, false, "One*\n  Inner*\n  Clip*\nThree\nTwo\n"},
      {true, true, "One*\n  Inner\n  Clip\nThree\nTwo\n"},
  };
  for (const Case& c : cases) {
    Load(false, true, true);
    const TreeOptions o = core->Options();
    core->SetOptions(o.a, c.checkSubcategories ? o.b | 0x10000 : o.b, 0);
    Heard();
    Click("One", false, c.shift, TreeHitPart::kStateIcon);
    EXPECT_EQ(Outline(), c.outline) << c.checkSubcategories << c.shift;
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"One"});
    // A second click on the marked item's box clears the same set again.
    Click("One", false, c.shift, TreeHitPart::kStateIcon);
    EXPECT_EQ(core->MarkedCount(), 0);
  }
}

TEST_F(TreeSelectionTest, WithoutCheckBoxesMarksAreKeptAndNoCheckActionFires) {
  Load(false, true, false);
  Heard();
  core->Mark(Node("Two"));
  EXPECT_TRUE(Node("Two")->marked);
  EXPECT_EQ(Heard(), std::vector<std::string>{});
  core->SetOptions(core->Options().a, core->Options().b | 0x100, 0);
  core->Unmark(Node("Two"));
  EXPECT_EQ(Heard(), std::vector<std::string>{"unchecked Two"});
}

TEST_F(TreeSelectionTest, MarkExactlyTakesListsBagsAndPlainSets) {
  Load(false, true);
  core->MarkExactly(std::vector<GUID>{two, clip, GUID_NULL});
  EXPECT_EQ(Outline(), "One\n  Inner\n  Clip*\nThree\nTwo*\n");
  Face<IIdBag> bag;
  ASSERT_EQ(CoCreateInstance(CLSID_IdBag, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IIdBag),
                             reinterpret_cast<void**>(&bag.p)),
            S_OK);
  bag->Insert(inner);
  core->MarkExactly(bag.p);
  EXPECT_EQ(Outline(), "One\n  Inner*\n  Clip\nThree\nTwo\n");
}

TEST_F(TreeSelectionTest, MarkedIdsIncludeObjectsAndCategoriesWaitingForTheirCacheEntry) {
  Load(false, true);
  const GUID waiting = Cat(kRoot, "Waiting");
  data->uncached.insert(waiting);
  core->OnCategoryAdd(kRoot, waiting);
  core->Mark(Node("Clip"));
  core->Mark(Node("Waiting"));
  core->Mark(Node("Inner"));
  EXPECT_EQ(core->ListMarkedIds(), (std::vector<GUID>{inner, clip, waiting}));
  EXPECT_EQ(core->ListAllIds(), (std::vector<GUID>{one, inner, clip, three, two, waiting}));
}

}  // namespace
}  // namespace pickertest
