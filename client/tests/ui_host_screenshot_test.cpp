// A screenshot on a display of the test's own: a UIHost showing the test control, and a flat
// toolbar with its labels in a pane. The pixels prove both were drawn.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <memory>

#include "Common/UI/ToolbarPane.h"
#include "client/ActionManager/UIHost.h"
#include "platform/com/com.h"
#include "platform/ui/tests/test_control/test_control.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/display_test.h"
#include "testsupport/toolbar_resources.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The colour expected inside the control's field. It is a COLORREF, so it goes through ColorOf
// before it is compared with a QColor.
const COLORREF kField = RGB(0x33, 0x99, 0x33);

class ScreenshotTest : public UiTest {
 protected:
  // The display check comes first, so that without a display nothing below is set up, neither the
  // COM initialisation nor the control's registration.
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    RegisterToolbarTestResources();
    ModuleResources(ThisModule()).Icon(UIHost::kIconId, ImageSource::FromXpm(kToolbarNormalStrip));
    ASSERT_EQ(CallEntryPoint(Canonical(TEST_CONTROL_PATH), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a skip in SetUp. Without this return CoUninitialize
    // would run with no CoInitialize to match it.
    if (!DisplayMissing().empty()) return;
    UiTest::TearDown();
    CoUninitialize();
  }
};

QColor Pixel(const QImage& shot, QPoint at) { return shot.pixelColor(at); }

TEST_F(ScreenshotTest, AUIHostWithTheTestControlAndAFlatToolbarAreDrawn) {
  // Declared before the host, which keeps a pointer to it, so that it is destroyed after the host.
  MemoryLayoutStore layouts;
  UIHost host(&layouts);
  ASSERT_TRUE(host.Create(nullptr, "Search"));
  ASSERT_TRUE(host.Site()->Host(ActionPair{GUID{}, GUID{}}, CLSID_TestControl));
  ASSERT_TRUE(host.ControlCreated());

  Window frame;
  ASSERT_TRUE(frame.Create(nullptr, RECT{20, 20, 320, 90}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  auto pane = std::make_unique<ToolbarPane>();
  ASSERT_TRUE(pane->Create(frame.Handle(), RECT{0, 0, 300, 60}, 0xE800, kTestToolbar,
                           kTestHotBitmap, FALSE, TRUE, kMagenta));
  FlatToolbar& bar = *pane->Toolbar();
  // The labels are switched on before the pane is fitted, so the fit is made with them showing.
  bar.ShowText(TRUE);
  pane->FitToolbar(FALSE, TRUE);

  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.Widget()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.Widget()));
  // The condition is never true, so this is a plain wait of 300 ms with the event loop running. An
  // exposed window need not have finished painting yet.
  RunUntil([] { return false; }, 300);

  QScreen* screen = QGuiApplication::primaryScreen();
  // Window 0 is the whole screen. The checks below use global positions as pixel positions in this
  // picture, which holds for a screen that starts at 0,0 and has one pixel per unit.
  const QImage shot = screen->grabWindow(0).toImage();
  const std::string folder = BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/ui_host_screenshot.png");
  // Saved before any pixel is checked, so a failed run leaves the picture to look at.
  ASSERT_TRUE(shot.save(file)) << file.toStdString();

  // The control's field fills the host's client area, inside its black border.
  QWidget* field = Window::FromHandle(host.Control().ControlWindow())->Widget();
  const QPoint fieldAt = field->mapToGlobal(QPoint(20, 20));
  EXPECT_EQ(Pixel(shot, fieldAt), ColorOf(kField)) << "the control's field";
  EXPECT_EQ(Pixel(shot, field->mapToGlobal(QPoint(0, 40))), QColor(Qt::black)) << "its border";
  EXPECT_EQ(field->size(), QSize(400, 250)) << "sized by its wishes";

  // The print button's picture: the blue square, with the magenta around it left out.
  RECT button{};
  bar.SendMessage(TB_GETRECT, kPrintCommand, reinterpret_cast<LPARAM>(&button));
  // The picture is 16 pixels wide and centred in the button: in a button from 0 to 40 it starts at
  // 12. It begins 3 pixels below the button's top.
  const int imageLeft = button.left + (RectWidth(button) - 16) / 2;
  const int imageTop = button.top + 3;
  const QPoint square = bar.Widget()->mapToGlobal(QPoint(imageLeft + 8, imageTop + 7));
  EXPECT_EQ(Pixel(shot, square), QColor(0x20, 0x40, 0xC0)) << "the button's image";
  const QPoint corner = bar.Widget()->mapToGlobal(QPoint(imageLeft + 1, imageTop + 1));
  EXPECT_NE(Pixel(shot, corner), QColor(0xFF, 0x00, 0xFF)) << "the mask colour is transparent";
  // The label under the picture leaves dark text pixels in its band.
  int dark = 0;
  // The band starts just below the 16 pixel high picture and ends at the button's bottom. Dark
  // pixels are counted rather than compared with a shape, so the result does not hang on one
  // font's exact glyphs.
  for (int y = imageTop + 16; y < button.bottom; ++y)
    for (int x = button.left; x < button.right; ++x)
      if (Pixel(shot, bar.Widget()->mapToGlobal(QPoint(x, y))).lightness() < 100) ++dark;
  EXPECT_GT(dark, 5) << "the label \"print\" is drawn";
}

}  // namespace
