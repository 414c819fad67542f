// The main frame following changes of the tree with the real server: the annotation pane after a
// rename in the tree, and the page of an item deleted from "Removed Items" by the tree's confirmed
// removal or by another program.
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "browser/tests/frame_fixture.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/ui/controls.h"
#include "testsupport/child_process.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/tree_rows.h"

namespace browsertest {
namespace {

using tamsel::testing::RunUntil;

class TreeChangesTest : public FrameTest {
 protected:
  // The name in the annotation pane's editor; empty without one.
  std::string AnnotatedName() {
    QWidget* pane = frame_ ? frame_->Annotation().Widget() : nullptr;
    QLineEdit* name = pane ? pane->findChild<QLineEdit*>() : nullptr;
    return name ? name->text().toStdString() : std::string();
  }
  // The category or object the page shown is the summary of; GUID_NULL for another page.
  GUID PageShown() {
    GUID shown = GUID_NULL;
    return ArkIdOfTamselUrl(Shown(), &shown) ? shown : GUID_NULL;
  }
  // The picker's row of the item at the path of names, its parents expanded; invalid when it
  // does not show within a while.
  QModelIndex Row(const std::vector<std::string>& path) {
    return tamsel::testing::TreeRowAt(PickerTree(), path, kPageWaitMs);
  }
  // Another program's command to the server; its answer.
  static std::string AskAnotherProgram(const std::string& command) {
    tamsel::testing::ChildProcess other(SERVER_TEST_CLIENT_PATH, {});
    if (!other.Started()) return "not started";
    other.Send(command);
    const std::string answer = other.ReadLine().value_or("no answer");
    other.Send("quit");
    other.Wait();
    return answer;
  }
};

// Regression: the pane kept the old name of a category renamed in the tree (or by another
// program): a category's rename reaches its listeners as a change of the tree, not of a property.
TEST_F(TreeChangesTest, TheAnnotationPaneFollowsARenameInTheTreeOrByAnotherProgram) {
  const GUID bulbs = NewCategory(ArkID_MyNewClips, "Bulbs");
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitForTreeItem(bulbs));
  frame->Tree().SelectInPicker(bulbs, TRUE);
  ASSERT_TRUE(WaitForTitle("Category Summary for Bulbs")) << Title();
  ASSERT_TRUE(RunUntil([&] { return AnnotatedName() == "Bulbs"; }, kPageWaitMs)) << AnnotatedName();

  // F2 in the tree, the new name typed, Return.
  QTreeView* tree = PickerTree();
  ASSERT_NE(tree, nullptr);
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_F2);
  QLineEdit* editor = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (editor = tree->findChild<QLineEdit*>()) != nullptr; }, 5000));
  editor->setText("Tulip bulbs");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_TRUE(RunUntil([&] { return AnnotatedName() == "Tulip bulbs"; }, kPageWaitMs))
      << AnnotatedName();
  EXPECT_TRUE(WaitForTitle("Category Summary for Tulip bulbs")) << Title();

  // Another program renames it.
  EXPECT_EQ(AskAnotherProgram("rename " + GuidToString(bulbs) + " Crocus"), "0x00000000");
  EXPECT_TRUE(RunUntil([&] { return AnnotatedName() == "Crocus"; }, kPageWaitMs))
      << AnnotatedName();
}

// Regression: after an item was deleted from "Removed Items" the page shown could stay, still
// naming its old parent. Its page gives way to its parent's page, whoever deleted it.
TEST_F(TreeChangesTest, ADeletedItemsPageGivesWayToItsParentsPage) {
  const GUID pears = NewCategory(ArkID_RemovedItems, "Pears");
  const GUID plums = NewCategory(ArkID_RemovedItems, "Plums");
  NewCategory(ArkID_RemovedItems, "Quince");
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  auto show = [&](const GUID& id, const char* name) {
    EXPECT_TRUE(WaitForTreeItem(id));
    tree.SelectInPicker(id, TRUE);
    return WaitForTitle(std::string("Category Summary for ") + name);
  };

  // The tree's removal, confirmed.
  ASSERT_TRUE(show(pears, "Pears")) << Title();
  QTreeView* view = PickerTree();
  ASSERT_NE(view, nullptr);
  view->setFocus();
  {
    tamsel::testing::DialogAnswer answer(
        [](Dialog& dialog) { SendDlgItemMessage(dialog.Handle(), IDOK, BM_CLICK, 0, 0); });
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(RunUntil([&] { return answer.Answered(); }, 5000));
  }
  EXPECT_TRUE(WaitForTitle("Category Summary for Removed Items")) << Title();
  EXPECT_EQ(PageShown(), ArkID_RemovedItems);

  // Another program deletes the item shown while the tree's current item is another (a second
  // one selected with Ctrl, which leaves the page as it is).
  ASSERT_TRUE(show(plums, "Plums")) << Title();
  const QModelIndex quinceRow = Row({"Removed Items", "Quince"});
  ASSERT_TRUE(quinceRow.isValid());
  const QRect cell = view->visualRect(quinceRow);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                    QPoint(cell.left() + 20, cell.center().y()));
  RunUntil([] { return false; }, 300);
  ASSERT_EQ(PageShown(), plums);
  EXPECT_EQ(
      AskAnotherProgram("forget " + GuidToString(ArkID_RemovedItems) + " " + GuidToString(plums)),
      "0x00000000");
  EXPECT_TRUE(WaitForTitle("Category Summary for Removed Items")) << Title();
  EXPECT_EQ(PageShown(), ArkID_RemovedItems);
}

}  // namespace
}  // namespace browsertest
