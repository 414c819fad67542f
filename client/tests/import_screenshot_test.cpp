// Screenshots of the import dialog on a display of the test's own: under way (its picture, the
// item, the bar three eighths full) and paused on an error page (the error picture, the page's
// text, the no-pause box). The pixels prove what was drawn.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "client/DataHandling/ImportDialog.h"
#include "client/DataHandling/ImportResources.h"
#include "platform/com/com.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_api.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class ImportScreenshotTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    if (!DisplayMissing().empty()) return;
    UiTest::TearDown();
    CoUninitialize();
  }

  QImage Shot(const std::string& name) {
    RunUntil([] { return false; }, 300);
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const std::string folder = BuildDir() + "/test-output";
    QDir().mkpath(QString::fromStdString(folder));
    EXPECT_TRUE(shot.save(QString::fromStdString(folder + "/" + name)));
    return shot;
  }
};

QWidget* Item(const Dialog& dialog, int id) {
  Window* window = Window::FromHandle(dialog.GetDlgItem(id));
  return window ? window->Widget() : nullptr;
}

TEST_F(ImportScreenshotTest, TheDialogDrawsItsProgressAndItsErrorPage) {
  ImportDialog dialog;
  ASSERT_TRUE(dialog.Create(nullptr));
  dialog.SetTotal(4, 8);
  for (LONG i = 1; i <= 3; ++i) dialog.Step("/home/u/clips/report.doc", i, true);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Widget()));
  const QImage progress = Shot("import_dialog_progress.png");

  QWidget* icon = Item(dialog, ImportDialog::kIconId);
  EXPECT_GT(CountNear(progress, icon, QColor(0x20, 0x60, 0xC0)), 20) << "the arrow of the picture";
  auto* bar = static_cast<QProgressBar*>(Item(dialog, ImportDialog::kProgressId));
  EXPECT_EQ(bar->value(), 3);
  // The bar's filled part differs from its empty end.
  const QPoint barAt = bar->mapToGlobal(QPoint(0, bar->height() / 2));
  const QColor filled = progress.pixelColor(barAt + QPoint(bar->width() / 8, 0));
  const QColor empty = progress.pixelColor(barAt + QPoint(bar->width() * 7 / 8, 0));
  EXPECT_NE(filled, empty);
  QWidget* item = Item(dialog, ImportDialog::kItemId);
  EXPECT_GT(CountDark(progress, item), 30) << "the item's text";
  EXPECT_FALSE(Item(dialog, ImportDialog::kNoPauseId)->isVisible());

  // An error page waits for the user; its picture and text are shown, then Continue is pressed.
  QImage paused;
  QTimer::singleShot(50, [&] {
    paused = Shot("import_dialog_error.png");
    QWidget* page = Item(dialog, ImportResources::kPlainTextId);
    if (!page) page = Item(dialog, ImportResources::kHtmlControlId);
    EXPECT_GT(CountNear(paused, icon, QColor(0xD0, 0x20, 0x20)), 100) << "the error picture";
    EXPECT_GT(CountDark(paused, page), 100) << "the page's text";
    EXPECT_TRUE(Item(dialog, ImportDialog::kNoPauseId)->isVisible());
    SendDlgItemMessage(dialog.Handle(), ImportDialog::kContinueId, BM_CLICK, 0, 0);
  });
  dialog.ShowError(nullptr, DataEntry{GUID_NULL, DataEntry::kObject}, E_FAIL);
  EXPECT_FALSE(paused.isNull());
  EXPECT_FALSE(dialog.Paused());
  dialog.Close();
}

}  // namespace
