// The main frame in the test's process with the real server, on an Xvfb display of the test's
// own: files dragged onto the tree by another program through the desktop's drag loop.
#include <filesystem>
#include <fstream>

#include "browser/tests/frame_display_fixture.h"
#include "client/StockIds.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/mouse_drag.h"

namespace browsertest {
namespace {

using tamsel::testing::RunUntil;

// Regression: files dropped on the tree's top (beside its items) were answered with every
// effect, which a drag source takes for a move: a file manager honouring it would take the file
// from the path that Tamsel keeps. They are filed in a new category and answered a copy.
TEST_F(FrameDisplayTest, FilesDroppedOnTheTreesTopAreAnsweredACopyNeverAMove) {
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  QTreeView* tree = PickerTree();
  ASSERT_NE(tree, nullptr);
  const QPoint top = tree->viewport()->mapToGlobal(QPoint(12, tree->viewport()->height() - 12));

  const std::string file = home() + "/seed list.txt";
  std::ofstream(file) << "seeds";
  tamsel::testing::FileDragSource source({QUrl::fromLocalFile(QString::fromStdString(file))});
  source.setGeometry(frame->Widget()->geometry().right() - 200, 40, 160, 80);
  source.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
  // The drop asks for a new category to file the files in.
  tamsel::testing::DialogAnswer name([](Dialog& dialog) {
    SetDlgItemText(dialog.Handle(), 221, "Dropped files");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
  });
  for (int attempt = 0; attempt < 3 && !name.Answered(); ++attempt) {
    tamsel::testing::DragWithMouse(&source, QPoint(80, 40), top);
    RunUntil([&] { return name.Answered() && !source.results.empty(); }, 5000);
  }
  ASSERT_TRUE(name.Answered());
  ASSERT_TRUE(RunUntil([&] { return !source.results.empty(); }, 5000));
  EXPECT_EQ(source.results.back(), Qt::CopyAction);
  EXPECT_TRUE(std::filesystem::exists(file));
  // Filed in the new category.
  EXPECT_TRUE(RunUntil(
      [&] {
        Interface<ICategory> root = services_->GetCategory(ArkID_CategoryTree);
        Face<ICategoryEnum> subcats;
        if (root.IsEmpty() || FAILED(root->ListSubcats(&subcats.p)) || !subcats.p) return false;
        while (subcats->HasMore() == S_OK) {
          Face<ICategory> next;
          if (FAILED(subcats->GetNext(&next.p)) || !next.p) break;
          char* text = nullptr;
          const bool named =
              SUCCEEDED(next->GetName(&text)) && text && std::string(text) == "Dropped files";
          CoTaskMemFree(text);
          Face<IObjectEnum> objects;
          if (named && SUCCEEDED(next->ListDecreed(&objects.p)) && objects.p &&
              objects->HasMore() == S_OK)
            return true;
        }
        return false;
      },
      kPageWaitMs));
}

}  // namespace
}  // namespace browsertest
