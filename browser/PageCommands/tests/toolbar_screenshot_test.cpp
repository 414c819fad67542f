// A screenshot on a display of the test's own: the page commands' vertical tool bar in its pane,
// with the buttons a clipping shows. The pixels prove the pictures were drawn.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "Common/UI/ToolbarPane.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "platform/com/com.h"
#include "platform/ui/colors.h"
#include "platform/ui/toolbar_messages.h"
#include "testsupport/display_test.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;
using namespace PageCommandIds;

class ToolbarScreenshotTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    PageCommandResourcesLinked();
  }
  void TearDown() override {
    if (!DisplayMissing().empty()) return;
    UiTest::TearDown();
  }
};

TEST_F(ToolbarScreenshotTest, ThePageCommandsPicturesAreDrawn) {
  Window frame;
  ASSERT_TRUE(frame.Create(nullptr, RECT{20, 20, 120, 360}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ToolbarPane pane;
  ASSERT_TRUE(pane.Create(frame.Handle(), RECT{60, 20, 78, 300}, 0xE801, kToolbarResource,
                          kHotBitmap, TRUE, FALSE, kMaskColour));
  FlatToolbar& bar = *pane.Toolbar();
  bar.ShowText(FALSE);
  bar.SendMessage(TB_HIDEBUTTON, kEditMode, TRUE);
  bar.SendMessage(TB_HIDEBUTTON, kConvert, TRUE);
  pane.FitToolbar(TRUE, TRUE);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.Widget()));
  RunUntil([] { return false; }, 300);

  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const std::string folder = BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/page_commands_toolbar.png");
  ASSERT_TRUE(shot.save(file)) << file.toStdString();

  // One pixel of a button's picture (x, y inside its 16 by 15 image).
  auto pixel = [&](UINT command, int x, int y) {
    RECT button{};
    bar.SendMessage(TB_GETRECT, command, reinterpret_cast<LPARAM>(&button));
    const int left = button.left + (RectWidth(button) - 16) / 2;
    return shot.pixelColor(bar.Widget()->mapToGlobal(QPoint(left + x, button.top + 3 + y)));
  };
  EXPECT_EQ(pixel(kPrint, 1, 6), QColor(0x20, 0x20, 0x20)) << "the printer's outline";
  EXPECT_EQ(pixel(kHighlight, 4, 12), QColor(0xF0, 0xD0, 0x40)) << "the marker's yellow stroke";
  EXPECT_EQ(pixel(kStop, 4, 6), QColor(0xC0, 0x20, 0x20)) << "the stop sign";
  EXPECT_NE(pixel(kPrint, 0, 0), QColor(0xFF, 0x00, 0xFF)) << "magenta is transparent";
  // The hidden buttons take no room: the help button follows search directly.
  RECT search{}, help{};
  bar.SendMessage(TB_GETRECT, kSearch, reinterpret_cast<LPARAM>(&search));
  bar.SendMessage(TB_GETRECT, kHelp, reinterpret_cast<LPARAM>(&help));
  EXPECT_EQ(help.top, search.bottom);
}

}  // namespace
