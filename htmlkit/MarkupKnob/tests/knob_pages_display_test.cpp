// The HTML button's attributes page in the property frame on a display of the test's own: its
// radio groups with the user's choices, the preview framed with the sunken edge, "pick color", and
// the frame's tabs and buttons. The screenshot is kept in build/test-output.
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "htmlkit/MarkupKnob/KnobResources.h"
#include "htmlkit/MarkupKnob/tests/knob_libraries.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/com/com.h"
#include "platform/ui/colors.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_frame.h"
#include "platform/ui/property_sheet.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The screenshot needs windows that are really drawn on a screen, so the test is skipped where no
// display exists.
class KnobPagesDisplayTest : public UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    UiTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(RegisterKnobLibraries());
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // TearDown runs even after a skipped SetUp. In that case neither UiTest nor COM was started,
    // so there is nothing to undo.
    if (!DisplayMissing().empty()) return;
    CoUninitialize();
    UiTest::TearDown();
  }
};

QWidget* Control(HWND parent, int id) {
  return Window::FromHandle(GetDlgItem(parent, id))->Widget();
}

TEST_F(KnobPagesDisplayTest, TheAttributesPageDrawsItsGroupsPreviewAndTheFramesButtons) {
  IUnknown* knob = Create<IUnknown>(CLSID_MarkupKnob);
  ASSERT_NE(knob, nullptr);
  QImage shot;
  QRect previewArea, sunkenArea, frameArea, okArea, tabsArea;
  // OleCreatePropertyFrame blocks in a modal loop until the frame closes, so the user's part is
  // queued first and runs inside that loop. The captured locals stay valid because the call
  // returns before they go out of scope.
  QTimer::singleShot(0, [&] {
    Window* frame = nullptr;
    ASSERT_TRUE(RunUntil([&] {
      frame = Window::FromWidget(QApplication::activeModalWidget());
      // The grab takes whatever is on the screen, so the frame must be the active window and not
      // merely exist.
      return frame && frame->Widget()->isActiveWindow();
    }));
    // Index 1 is the attributes page, the second entry of the pages array below.
    SendMessage(frame->Handle(), PSM_SETCURSEL, 1, 0);
    HWND host = reinterpret_cast<HWND>(SendMessage(frame->Handle(), PSM_GETCURRENTPAGEHWND, 0, 0));
    HWND page = GetDlgItem(host, 0);
    // The border radio buttons have consecutive ids in the order of the style values, so the style
    // is added to the first id.
    QWidget* sunken = Control(page, kBorderNone + kKnobBorderSunken);
    QTest::mouseClick(sunken, Qt::LeftButton, {}, QPoint(8, sunken->height() / 2));
    // The condition never holds, so this simply runs the event loop for the whole time, letting
    // the new tab and the sunken preview reach the screen before the grab.
    RunUntil([] { return false; }, 300);
    shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The areas are measured while the windows still exist. Cancel then ends the modal loop, and
    // the checks below work from the picture and these rectangles alone.
    previewArea = ScreenArea(Control(page, kPreview));
    sunkenArea = ScreenArea(sunken);
    frameArea = ScreenArea(frame->Widget());
    okArea = ScreenArea(Control(frame->Handle(), IDOK));
    tabsArea = ScreenArea(frame->Widget()->findChild<QTabBar*>());
    const std::string out = BuildDir() + "/test-output";
    QDir().mkpath(QString::fromStdString(out));
    EXPECT_TRUE(shot.save(QString::fromStdString(out + "/markupknob_attributes_page.png")));
    QTest::mouseClick(Control(frame->Handle(), IDCANCEL), Qt::LeftButton);
  });
  const CLSID pages[] = {CLSID_MarkupKnobContentPage, CLSID_MarkupKnobAttributesPage};
  EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, "MarkupKnob", 1, &knob, 2, pages, 0, 0, nullptr),
            S_OK);
  knob->Release();
  // An ASSERT inside the lambda leaves only the lambda, so the picture is checked here before its
  // pixels are counted.
  ASSERT_FALSE(shot.isNull());

  // The preview: the face colour inside, the sunken edge's shadow along its top and left.
  const QColor face = ColorOf(GetSysColor(COLOR_BTNFACE));
  const QColor shadow = ColorOf(GetSysColor(COLOR_BTNSHADOW));
  // Three pixels are trimmed on each side to keep the drawn edge out of the count of face-coloured
  // pixels.
  const QRect inside = previewArea.adjusted(3, 3, -3, -3);
  EXPECT_GT(CountNear(shot, inside, face, 10), inside.width() * inside.height() * 9 / 10);
  const QRect topEdge(previewArea.left(), previewArea.top(), previewArea.width() - 1, 1);
  EXPECT_GT(CountNear(shot, topEdge, shadow, 10), topEdge.width() * 3 / 4) << "the sunken edge";
  // The wide tolerance lets the dark greys of smoothed letters count as text as well as pure
  // black.
  EXPECT_GT(CountNear(shot, sunkenArea, Qt::black, 200), 20) << "the radio button's text";
  EXPECT_TRUE(frameArea.contains(previewArea));
  EXPECT_GT(CountNear(shot, okArea, Qt::black, 200), 20) << "OK's text";
  EXPECT_GT(CountNear(shot, tabsArea, Qt::black, 200), 30) << "the tabs' texts";
}

}  // namespace
