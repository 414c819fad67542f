// A screenshot of the creation wizard on a display of the test's own: the white band across the
// top with the banner's mark and name, the step texts, the paths of the two parents, the Change
// buttons and the wizard's buttons. The pixels prove what was drawn.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "admin/ui/CreateAndPopDlg.h"
#include "admin/ui/WizardBanner.h"
#include "platform/com/com.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

QWidget* WidgetOf(HWND window) { return Window::FromHandle(window)->Widget(); }

class WizardScreenshotTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    for (const char* library : {MARKUPKNOB_LIBRARY_PATH, MARKUPSTYLER_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(library), "DllRegisterServer"), S_OK) << library;
  }
  void TearDown() override {
    if (!DisplayMissing().empty()) return;
    CoUninitialize();
    UiTest::TearDown();
  }
};

TEST_F(WizardScreenshotTest, TheCreationWizardDrawsItsBannerTextsAndButtons) {
  CreateAndPopDlg wizard;
  wizard.databaseParent = home() + "/data";
  wizard.clippingsParent = home() + "/documents";
  wizard.CreateModeless();
  wizard.SetState(CreateAndPopDlg::kBeforeCreation);
  QWidget* sheet = WidgetOf(wizard.SheetWindow());
  QWidget* intro = WidgetOf(GetDlgItem(wizard.Handle(), CreateAndPopDlg::kIntroId));
  QWidget* heading = WidgetOf(GetDlgItem(wizard.Handle(), CreateAndPopDlg::kDatabaseHeadingId));
  QWidget* parent = WidgetOf(GetDlgItem(wizard.Handle(), CreateAndPopDlg::kDatabaseParentId));
  QWidget* change = WidgetOf(GetDlgItem(wizard.Handle(), CreateAndPopDlg::kChangeDatabaseId));
  QWidget* create = WidgetOf(GetDlgItem(wizard.SheetWindow(), IDOK));
  QWidget* cancel = WidgetOf(GetDlgItem(wizard.SheetWindow(), IDCANCEL));
  RunUntil([&] { return sheet->isVisible() && sheet->isActiveWindow(); });
  RunUntil([] { return false; }, 500);  // the step texts lay out and paint
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const std::string out = BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(out));
  EXPECT_TRUE(shot.save(QString::fromStdString(out + "/creation_wizard.png")));

  const QRect client(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
  // The white band spans the sheet's width; the banner's mark sits at its left.
  const QRect band(client.left(), client.top(), client.width(), kBannerHeight);
  const QRect rightOfBanner(client.left() + kBannerWidth, client.top(),
                            client.width() - kBannerWidth, kBannerHeight);
  EXPECT_GT(CountNear(shot, rightOfBanner, Qt::white, 8), rightOfBanner.width() * 60);
  const QColor mark(kBannerMarkColor & 0xFF, (kBannerMarkColor >> 8) & 0xFF,
                    (kBannerMarkColor >> 16) & 0xFF);
  EXPECT_GT(CountNear(shot, QRect(band.left(), band.top(), 64, 64), mark, 12), 600);
  EXPECT_GT(CountDark(shot, QRect(band.left() + 66, band.top(), 230, 64)), 150);  // its name
  EXPECT_GT(CountDark(shot, intro), 400);   // the introduction
  EXPECT_GT(CountDark(shot, heading), 40);  // "Database folder:"
  EXPECT_GT(CountDark(shot, parent), 60);   // the parent's path
  EXPECT_GT(CountDark(shot, change), 20);   // "Change..."
  EXPECT_GT(CountDark(shot, create), 40);   // "Create Database"
  EXPECT_GT(CountDark(shot, cancel), 20);   // "Cancel"
  wizard.DestroyWizard();
}

}  // namespace
