// The picker tree in its window on the offscreen platform: the view shows the tree's items as the
// tree changes, and clicks, keys and focus reach the tree as a user makes them.
#include "picker/tests/window_fixture.h"

namespace pickertest {
namespace {

class TreeInWindowTest : public TreeWindowTest {
 protected:
  void SetUp() override {
    TreeWindowTest::SetUp();
    one = Cat(kRoot, "One");
    inner = Cat(one, "Inner");
    two = Cat(kRoot, "Two");
  }
  GUID one, inner, two;
};

TEST_F(TreeInWindowTest, TheViewShowsTheItemsAndFollowsTheTreesChanges) {
  Open();
  QAbstractItemModel* model = view->model();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->index(0, 0).data().toString(), "One");
  EXPECT_EQ(model->index(0, 0, model->index(0, 0)).data().toString(), "Inner");
  const GUID three = Cat(kRoot, "Three");
  // The view is not refreshed by hand: these calls to the core must reach the model. Rows end up
  // ordered by name, so Three comes in ahead of Two, and One, now Zero, moves from first to last.
  Core().OnCategoryAdd(kRoot, three);
  Core().OnNameChange(one, "Zero");
  Core().OnCategoryForget(one, inner);
  ASSERT_EQ(model->rowCount(), 3);
  EXPECT_EQ(model->index(0, 0).data().toString(), "Three");
  EXPECT_EQ(model->index(1, 0).data().toString(), "Two");
  EXPECT_EQ(model->index(2, 0).data().toString(), "Zero");
  EXPECT_EQ(model->rowCount(model->index(2, 0)), 0);
}

TEST_F(TreeInWindowTest, ClicksSelectAndMarkAsTheUserMakesThem) {
  Open(false, false, true);
  // Empties the record of what opening caused, so the list at the end holds the clicks' events
  // alone.
  Heard();
  ClickAt(LabelPoint("Two"));
  EXPECT_EQ(Selected(), std::vector<std::string>{"Two"});
  EXPECT_EQ(view->currentIndex().data().toString(), "Two");
  ClickAt(LabelPoint("Inner"), Qt::ControlModifier);
  // The selection is listed in tree order, not in click order.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Inner", "Two"}));
  ClickAt(BoxPoint("One"));
  EXPECT_TRUE(Shown("One")->marked);
  EXPECT_FALSE(Shown("Inner")->marked);
  ClickAt(BoxPoint("One"), Qt::ShiftModifier);
  EXPECT_FALSE(Shown("One")->marked);
  // The plain click on the box left Inner unmarked; marking with Shift takes the child along.
  ClickAt(BoxPoint("One"), Qt::ShiftModifier);
  EXPECT_TRUE(Shown("Inner")->marked);
  // Beside every item.
  ClickAt(QPoint(250, 280));
  EXPECT_TRUE(Selected().empty());
  // The Ctrl click adds no event, the plain box click reports the mark before the selection, and
  // emptying the selection is reported as Root.
  EXPECT_EQ(Heard(), (std::vector<std::string>{"selected Two", "checked One", "selected One",
                                               "unchecked One", "checked One", "checked Inner",
                                               "selected Root"}));
}

TEST_F(TreeInWindowTest, TheExpandButtonOpensAnItemWithoutSelectingIt) {
  Open();
  // Open expands everything, so the items are closed first to give the button something to open.
  view->collapseAll();
  const QModelIndex first = view->model()->index(0, 0);
  const QPoint button = view->LabelRect(Shown("One")).topLeft() + QPoint(-16 - 8, 8);
  EXPECT_EQ(view->HitTest(button).part, TreeHitPart::kButton);
  ClickAt(button);
  EXPECT_TRUE(view->isExpanded(first));
  EXPECT_TRUE(Selected().empty());
}

TEST_F(TreeInWindowTest, KeysMoveTheSelectionAndFocusIsToldToTheParent) {
  Open();
  view->window()->activateWindow();
  view->setFocus();
  // Focus arrives through the event loop, so the test waits for it before it looks at the codes.
  ASSERT_TRUE(tamsel::testing::RunUntil([&] { return view->hasFocus(); }));
  EXPECT_EQ(parent->codes, std::vector<UINT>{kNotifyFocusGained});
  ClickAt(LabelPoint("One"));
  Heard();
  QTest::keyClick(view, Qt::Key_Down);
  tamsel::testing::RunPending();
  EXPECT_EQ(Selected(), std::vector<std::string>{"Inner"});
  EXPECT_EQ(Heard(), std::vector<std::string>{"selected Inner"});
  // Deleting the current item through an event: the view does not pick a neighbour.
  Core().OnCategoryForget(one, inner);
  // The selection goes to the parent One, though Two is still there to be picked.
  EXPECT_EQ(Selected(), std::vector<std::string>{"One"});
  EXPECT_EQ(view->currentIndex().data().toString(), "One");
  view->clearFocus();
  ASSERT_TRUE(tamsel::testing::RunUntil([&] { return !view->hasFocus(); }));
  EXPECT_EQ(parent->codes.back(), kNotifyFocusLost);
}

TEST_F(TreeInWindowTest, ATreeThatCannotAttachToTheRootSaysSo) {
  // Set before Open, whose attach uses up the one failure; the core then goes live without further
  // help from the test.
  data->attachFailures = 1;
  Open();
  EXPECT_TRUE(view->ShowsNotLive());
  ASSERT_TRUE(tamsel::testing::RunUntil([&] { return Core().IsLive(); }, 5000));
  EXPECT_FALSE(view->ShowsNotLive());
}

TEST_F(TreeInWindowTest, WithoutACacheTheWindowShowsConnectingUntilTheCacheAnswers) {
  data->uncached.insert(kRoot);
  Open();
  ASSERT_EQ(view->model()->rowCount(), 1);
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), kConnectingText);
  // No event is sent here: the tree must find out for itself that the root can now be read.
  data->uncached.clear();
  ASSERT_TRUE(tamsel::testing::RunUntil([&] { return view->model()->rowCount() == 2; }, 5000));
  EXPECT_EQ(view->model()->index(0, 0).data().toString(), "One");
}

}  // namespace
}  // namespace pickertest
