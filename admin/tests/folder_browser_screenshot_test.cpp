// A screenshot of the folder browser on a display of the test's own: its title, the tree opened
// down to the initial folder with that folder selected, the status line and the buttons. The
// pixels prove what was drawn.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "admin/shared/AdminExceptions.h"
#include "admin/ui/FolderBrowser.h"
#include "platform/base/files.h"
#include "platform/com/com.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class StatusFolderBrowser : public FolderBrowser {
 public:
  using FolderBrowser::FolderBrowser;

 protected:
  UINT OnSelectionChanged(const std::string&) override {
    enableOK = true;
    status = "A folder, \"Category database\", will be created here.";
    return kUpdateEnableOK | kUpdateStatus;
  }
};

class FolderBrowserScreenshotTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    if (!DisplayMissing().empty()) return;
    CoUninitialize();
    UiTest::TearDown();
  }
};

TEST_F(FolderBrowserScreenshotTest, DrawsTitleTreeSelectionStatusAndButtons) {
  const std::string folder = home() + "/Documents/Clips";
  ASSERT_TRUE(CreateDirectories(folder));
  StatusFolderBrowser browser(
      nullptr,
      "A folder, \"Category database\", will be created within the folder you select.  It will "
      "contain your object information.",
      folder);
  QImage shot;
  QWidget *title = nullptr, *tree = nullptr, *status = nullptr, *ok = nullptr;
  QRect selected;
  QTimer::singleShot(0, [&] {
    QWidget* dialog = nullptr;
    RunUntil([&] {
      dialog = QApplication::activeModalWidget();
      auto* view = dialog ? dialog->findChild<QTreeView*>("folderTree") : nullptr;
      return view && view->currentIndex().isValid();
    });
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QTreeView*>("folderTree");
    // The tree is read in the background; the selection stays in view as it grows.
    auto inView = [&] {
      return view->viewport()->rect().contains(view->visualRect(view->currentIndex()));
    };
    RunUntil([] { return false; }, 500);
    RunUntil(inView);
    title = dialog->findChild<QLabel*>("title");
    tree = view->viewport();
    status = dialog->findChild<QLabel*>("status");
    ok = dialog->findChild<QPushButton*>("ok");
    const QRect row = view->visualRect(view->currentIndex());
    selected = QRect(tree->mapToGlobal(row.topLeft()), row.size());
    shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const std::string out = BuildDir() + "/test-output";
    QDir().mkpath(QString::fromStdString(out));
    EXPECT_TRUE(shot.save(QString::fromStdString(out + "/folder_browser.png")));
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(browser.Browse(), folder);
  ASSERT_FALSE(shot.isNull());
  EXPECT_GT(CountDark(shot, title), 100);  // the title's text
  EXPECT_GT(CountDark(shot, tree), 100);   // folder names
  EXPECT_GT(CountDark(shot, status), 50);  // the status line's text
  EXPECT_GT(CountDark(shot, ok), 20);      // the button's label
  // The selected row is drawn in the highlight colour.
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  EXPECT_GT(CountNear(shot, selected, highlight, 60), selected.width() * selected.height() / 3)
      << selected.x() << "," << selected.y() << " " << selected.width() << "x" << selected.height();
}

}  // namespace
