// A wizard sheet on a display of the test's own, as the administration's wizards show theirs: the
// white header band with the banner at its left, the page below it, and the one Finish button
// with the wizard's own text beside Cancel. The screenshot is kept in build/test-output.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include "platform/ui/property_sheet.h"
#include "platform/ui/tests/sheet_test_pages.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;
using namespace sheet_test;

const QColor kBannerBlue(20, 40, 150);

class SheetDisplayTest : public UiTest {
 protected:
  void SetUp() override {
    // The display check stands before the base set-up, so it is the first thing to run.
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
  }
};

TEST_F(SheetDisplayTest, AOnePageWizardDrawsItsBandBannerPageAndFinishText) {
  // The banner's 301 by 64 pixels come back below as the area searched in the screenshot, so both
  // places must change together.
  QImage banner(301, 64, QImage::Format_RGB32);
  // A new QImage has undefined pixels, so it is filled before anything is drawn on it.
  banner.fill(kBannerBlue);
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // bitmap is made from it.
    QPainter painter(&banner);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPointSize(14);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(banner.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter, "Database creation");
  }
  HBITMAP bitmap = BitmapFromImage(banner);
  const DialogTemplate page = {
      "Database creation",
      260,
      100,
      {{DialogItem::Static, -1,
        "A folder, \"Category database\", will be created within the folder you select.", 7, 7, 246,
        20},
       {DialogItem::Static, -1, "Folder:", 7, 36, 30, 8},
       {DialogItem::Edit, kNameEdit, "", 40, 34, 213, 14},
       {DialogItem::Progress, 8, "", 7, 70, 246, 9}}};
  // The page keeps a pointer to this log, so the log is declared first and outlives it.
  std::vector<std::string> log;
  LogPage work(&page, "work", &log);
  HPROPSHEETPAGE pages[] = {work.CreatePage()};
  PROPSHEETHEADER header;
  header.dwFlags = PSH_WIZARD | PSH_MODELESS | PSH_HEADER;
  header.pszCaption = "Tamsel Database Creation";
  header.nPages = 1;
  header.phpage = pages;
  header.hbmHeader = bitmap;
  // PSH_MODELESS makes the call return the sheet's window at once instead of running until it
  // closes, so the test can go on to fill and photograph it.
  const HWND sheet = reinterpret_cast<HWND>(PropertySheet(&header));
  ASSERT_NE(sheet, nullptr);
  // This puts the wizard's own words on the Finish button. Back and Next are expected to be
  // hidden, as checked further down.
  SendMessage(sheet, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>("&Create Database"));
  SetWindowText(GetDlgItem(work.Handle(), kNameEdit), "/home/user/Documents/ArkClippings");
  SendDlgItemMessage(work.Handle(), 8, PBM_SETPOS, 40, 0);
  QWidget* window = Window::FromHandle(sheet)->Widget();
  ASSERT_TRUE(RunUntil([&] { return window->isVisible() && window->isActiveWindow(); }));
  // The condition is never true, so this runs events until its limit of 300 is used up and gives
  // the drawing time to settle before the screenshot.
  RunUntil([] { return false; }, 300);

  // Window 0 stands for the whole screen, so the areas compared below are in screen coordinates.
  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const std::string out = BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(out));
  EXPECT_TRUE(shot.save(QString::fromStdString(out + "/wizard_sheet.png")));

  const QRect client = ScreenArea(window);
  const QRect bannerArea(client.topLeft(), QSize(301, 64));
  // The strip starts 9 pixels right of the banner and stops 4 short of the right edge. It covers
  // rows 4 to 59 of the 64, which keeps the band's edges out of the count.
  const QRect bandRight(client.left() + 310, client.top() + 4, client.width() - 314, 56);
  // Half of the 19264 pixels is enough, because the white caption and its smoothed edges take some
  // of the blue away.
  EXPECT_GT(CountNear(shot, bannerArea, kBannerBlue), 301 * 64 / 2) << "the banner";
  EXPECT_GT(CountNear(shot, bandRight, Qt::white, 10),
            bandRight.width() * bandRight.height() * 9 / 10)
      << "the white band spans the width";
  EXPECT_GT(CountDark(shot, Window::FromHandle(work.Handle())->Widget()), 100)
      << "the page's texts";
  QWidget* finish = Item(sheet, IDOK);
  ASSERT_TRUE(finish->isVisible());
  EXPECT_GT(CountDark(shot, finish), 30) << "Finish's text";
  EXPECT_FALSE(Item(sheet, ID_WIZBACK)->isVisible());
  EXPECT_FALSE(Item(sheet, ID_WIZNEXT)->isVisible());
  // The page must begin below the 64 rows of the banner, not under the band.
  EXPECT_GT(ScreenArea(Window::FromHandle(work.Handle())->Widget()).top(), client.top() + 64);
  // The sheet was given the bitmap for its header, so it is destroyed before the bitmap is
  // deleted.
  DestroyWindow(sheet);
  DeleteObject(bitmap);
}

}  // namespace
