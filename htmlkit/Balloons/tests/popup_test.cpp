// The popup manager created by class id: popups numbered per process, opened where they are asked
// for and kept on the screen, and closed by the rules of their kind.
#include <QCursor>
#include <QTest>

#include "Common/COM/Face.h"
#include "htmlkit/Balloons/tests/balloons_fixture.h"
#include "platform/ui/screen_metrics.h"
#include "platform/ui/window.h"
#include "testsupport/stack_object.h"

namespace balloonstest {
namespace {

// One paragraph much wider than 300 pixels when set on a single line, so a popup showing it has to
// reach the width limit and wrap.
const char kLongText[] =
    "<p>A help text long enough to need several lines in a popup, since it explains at some "
    "length what the control under the pointer does and what the user may do with it, then "
    "adds a second sentence that makes it longer still.</p>";

// Each test starts with one manager held by the fixture. That is the reference the last-release
// test gives up to close everything.
class PopupTest : public BalloonsTest {
 protected:
  void SetUp() override {
    BalloonsTest::SetUp();
    IPopupManager* made = NewManager();
    ASSERT_NE(made, nullptr);
    manager = made;
    // NewManager hands its caller a reference and the Face member takes its own. Giving this one
    // back leaves the member as the test's only holder.
    made->Release();
  }
  void TearDown() override {
    // The test that has already released the manager comes through here too, so this must also
    // work on an empty holder. Pending events then run before the base class takes its part down.
    manager.Release();
    RunPending();
    BalloonsTest::TearDown();
  }

  // Asks for a popup of 120 by 40 pixels with its top left corner at the point. A failed call is
  // recorded without ending the test, and 0 comes back unless the call has set an id.
  LONG Open(SHORT style, QPoint at, const char* text = "<p>Popup text</p>") {
    LONG id = 0;
    EXPECT_EQ(manager->OpenPopup("Title", text, style,
                                 PopupRect{at.x(), at.y(), at.x() + 120, at.y() + 40}, &id),
              S_OK);
    return id;
  }
  static bool Shown(QPoint at) { return PopupAt(at) != nullptr; }

  Face<IPopupManager> manager;
};

// An object whose references the test counts.
class Data final : public StackObject<IUnknown> {};

TEST_F(PopupTest, PopupsAreNumberedFrom10AndEveryClientGetsTheSameManager) {
  IPopupManager* second = NewManager();
  EXPECT_EQ(second, manager.p);
  // The second client got a reference of its own to the shared manager and has to give it back, or
  // the manager would outlive the fixture's release.
  second->Release();
  // The count runs through the whole process, so 10 and 11 come out only if no popup was opened in
  // it before this test.
  EXPECT_EQ(Open(kInfoBox, QPoint(100, 100)), 10);
  EXPECT_EQ(Open(kInfoBox, QPoint(300, 100)), 11);
  EXPECT_EQ(Popups().size(), 2u);
}

TEST_F(PopupTest, ARequestedIdOpensOnceAndThenOnlyComesToTheFront) {
  DPopupManager* script = nullptr;
  ASSERT_EQ(manager->QueryInterface(IID_OF(DPopupManager), reinterpret_cast<void**>(&script)),
            S_OK);
  EXPECT_EQ(script->CreatePopup("A", "<p>one</p>", kInfoBox, 42, 50, 60, 120, 40, 0, 0, 0, 0), 42);
  // Same id, other text and place: 42 comes back again, but there is still one popup and it stays
  // at (50, 60) instead of moving to x 400.
  EXPECT_EQ(script->CreatePopup("B", "<p>two</p>", kInfoBox, 42, 400, 60, 120, 40, 0, 0, 0, 0), 42);
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(Shown(QPoint(50, 60)));
  EXPECT_TRUE(script->Activate(42));
  // The scripting interface tells a known id from an unknown one by its result, while
  // ActivatePopup below answers S_OK for either.
  EXPECT_FALSE(script->Activate(43));
  EXPECT_EQ(script->Revoke(42), 0);
  // Run before counting, so the check doesn't depend on the popup going within the Revoke call
  // itself.
  RunPending();
  EXPECT_TRUE(Popups().empty());
  script->Release();
  // Unknown ids are no error.
  EXPECT_EQ(manager->RevokePopup(77), S_OK);
  EXPECT_EQ(manager->ActivatePopup(77), S_OK);
}

TEST_F(PopupTest, AHelpPopupGrowsToItsTextUpTo300PixelsAndStaysOnTheScreen) {
  // The rectangle is only 10 by 10 pixels. Its corner is kept, and the size has to come from the
  // text.
  ASSERT_EQ(manager->HelpPopup(kLongText, PopupRect{40, 50, 50, 60}), S_OK);
  ASSERT_EQ(Popups().size(), 1u);
  const QRect help = Popups()[0]->geometry();
  EXPECT_EQ(help.topLeft(), QPoint(40, 50));
  EXPECT_EQ(help.width(), 300 + 2) << "300 pixels of text and the frame";
  EXPECT_GT(help.height(), 40) << "several lines";

  // Near the bottom right corner it moves up and left, 10 pixels from the edges.
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Open asks for 120 by 40 pixels, so this one would reach 90 pixels past the right edge and 20
  // past the bottom if it were left where it was asked for.
  const LONG id = Open(kInfoBox, QPoint(screenWidth - 30, screenHeight - 20));
  ASSERT_GT(id, 0);
  QWidget* corner = nullptr;
  // Two popups are open now; the one whose corner isn't that of the help popup is the new one.
  for (QWidget* popup : Popups())
    if (popup->geometry().topLeft() != QPoint(40, 50)) corner = popup;
  ASSERT_NE(corner, nullptr);
  // QRect's right() is left + width - 1, so 1 is added to get the edge itself; the same goes for
  // bottom().
  EXPECT_EQ(corner->geometry().right() + 1, screenWidth - 10);
  EXPECT_EQ(corner->geometry().bottom() + 1, screenHeight - 10);
}

TEST_F(PopupTest, APopupAtThePointOpensJustUnderThePointer) {
  QCursor::setPos(200, 150);
  if (QCursor::pos() != QPoint(200, 150)) GTEST_SKIP() << "this platform does not move the pointer";
  // The rectangle goes in and comes out: the left of 700 is replaced by the pointer's 200, and the
  // empty size by the size the popup got.
  PopupRect rect{700, 20, 0, 0};
  LONG id = 0;
  ASSERT_EQ(manager->PopupAtPoint("<p>At the pointer</p>", &rect, &id), S_OK);
  EXPECT_GE(id, 10);
  EXPECT_EQ(rect.left, 200);
  // With a cursor 32 pixels high, for example, the top is 150 + 32 - 20 = 162.
  EXPECT_EQ(rect.top, 150 + GetSystemMetrics(SM_CYCURSOR) - 20);
  EXPECT_GT(rect.right - rect.left, 10) << "grown to its text";
  EXPECT_TRUE(Shown(QPoint(rect.left, rect.top)));
}

TEST_F(PopupTest, AKeystrokeClosesHelpAndPointPopupsWhileInfoBoxesStay) {
  // The keys go to a window that has nothing to do with the popups, so closing them shows that
  // they follow the input of the whole process and not just their own.
  Window other;
  ASSERT_TRUE(other.Create(nullptr, RECT{500, 500, 700, 600}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  Open(kHelpPopup, QPoint(10, 10));
  Open(kPointPopup, QPoint(200, 10));
  const LONG info = Open(kInfoBox, QPoint(400, 10));
  ASSERT_EQ(Popups().size(), 3u);
  // Press and release are sent apart, because it is the release that closes the popups.
  QTest::keyPress(other.Widget(), Qt::Key_A);
  EXPECT_EQ(Popups().size(), 3u) << "a key going down closes nothing yet";
  QTest::keyRelease(other.Widget(), Qt::Key_A);
  RunPending();
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(Shown(QPoint(400, 10)));
  // Without help popups open, keys close nothing.
  Open(kPointPopup, QPoint(200, 10));
  QTest::keyClick(other.Widget(), Qt::Key_B);
  EXPECT_EQ(Popups().size(), 2u);
  // The info box and the new point popup are left at this point; revoking the box by its id must
  // leave just the point popup.
  manager->RevokePopup(info);
  RunPending();
  EXPECT_EQ(Popups().size(), 1u);
}

TEST_F(PopupTest, AHelpPopupTakesTheNextClickAnywhereAndCloses) {
  // Counts the button presses that reach this window; a count of 0 after a click aimed at it
  // proves that the popup took the click.
  struct Target : Window {
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_LBUTTONDOWN) ++clicks;
      return Window::WindowProc(message, wParam, lParam);
    }
    int clicks = 0;
  } other;
  ASSERT_TRUE(other.Create(nullptr, RECT{500, 500, 700, 600}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  Open(kHelpPopup, QPoint(10, 10));
  QTest::mouseClick(other.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
  RunPending();
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(other.clicks, 0) << "the click went to the popup";
  // A second help popup takes the capture from the first, which closes.
  Open(kHelpPopup, QPoint(10, 10));
  Open(kHelpPopup, QPoint(300, 10));
  RunPending();
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_TRUE(Shown(QPoint(300, 10)));
}

TEST_F(PopupTest, PointPopupsCloseWhenClickedInfoBoxesOnlyByTheirCloseBoxEscOrMenu) {
  Open(kPointPopup, QPoint(10, 10));  // a point popup opens at the pointer
  ASSERT_EQ(Popups().size(), 1u);
  // The point is relative to the popup's own widget, so the click lands inside it wherever the
  // pointer made it open.
  QTest::mouseClick(Popups()[0], Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
  RunPending();
  EXPECT_TRUE(Popups().empty());

  const LONG info = Open(kInfoBox, QPoint(100, 100));
  QWidget* box = PopupAt(QPoint(100, 100));
  ASSERT_NE(box, nullptr);
  // 8 pixels above the bottom edge is well below the title bar, so the click meets the text part
  // of the box.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(20, box->height() - 8));
  EXPECT_TRUE(box->isVisible()) << "a click on the text leaves an info box open";
  // The close box: pressed, and released over it.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 7, 5));
  RunPending();
  EXPECT_TRUE(Popups().empty());

  Open(kInfoBox, QPoint(100, 100));
  box = PopupAt(QPoint(100, 100));
  box->activateWindow();
  box->setFocus();
  // Focus may arrive some time after it is asked for, and the key should not be sent before the
  // box has it.
  ASSERT_TRUE(RunUntil([&] { return box->hasFocus(); }));
  QTest::keyClick(box, Qt::Key_Escape);
  RunPending();
  EXPECT_TRUE(Popups().empty());

  // Its menu: "Always on top" toggles, "Close" closes.
  const LONG third = Open(kInfoBox, QPoint(100, 100));
  box = PopupAt(QPoint(100, 100));
  HWND hwnd = Window::FromWidget(box)->Handle();
  EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  // Sending the command numbers straight to the window does what choosing from the menu would do,
  // without opening it: 32776 is the toggle and 32777 the closing.
  SendMessage(hwnd, WM_COMMAND, 32776, 0);
  EXPECT_FALSE(box->windowFlags() & Qt::WindowStaysOnTopHint);
  SendMessage(hwnd, WM_COMMAND, 32777, 0);
  RunPending();
  EXPECT_TRUE(Popups().empty());
  // The first box is long closed, yet its number isn't given out again.
  EXPECT_GT(third, info);
}

TEST_F(PopupTest, AnInfoBoxHoldsItsDataOnceAndIsUpdatedInPlace) {
  Data first, second;
  LONG id = 0;
  ASSERT_EQ(manager->ShowInfoBox("Info", "<p>one</p>", PopupRect{100, 100, 250, 150}, "topic",
                                 &first, &id),
            S_OK);
  ASSERT_GT(id, 0);
  // A Data starts with the one reference of the test itself, so 2 means that the box holds exactly
  // one.
  EXPECT_EQ(first.refs, 2u);
  // ShowInfoBox both reads and writes the id, so the first value is kept aside to compare with.
  const LONG opened = id;
  ASSERT_EQ(manager->ShowInfoBox("Info 2", kLongText, PopupRect{0, 0, 10, 10}, "", &first, &id),
            S_OK);
  EXPECT_EQ(id, opened);
  EXPECT_EQ(Popups().size(), 1u);
  EXPECT_EQ(first.refs, 2u) << "an update with the same data holds it once";
  ASSERT_EQ(manager->ShowInfoBox("Info 3", "<p>x</p>", PopupRect{0, 0, 10, 10}, "", &second, &id),
            S_OK);
  // Replacing the data lets go of the old object at once, with no pending events run in between.
  EXPECT_EQ(first.refs, 1u);
  EXPECT_EQ(second.refs, 2u);
  // An unknown id opens a new box.
  LONG other = 999;
  ASSERT_EQ(
      manager->ShowInfoBox("New", "<p>n</p>", PopupRect{400, 400, 500, 450}, "", nullptr, &other),
      S_OK);
  EXPECT_NE(other, 999);
  EXPECT_EQ(Popups().size(), 2u);
  manager->RevokePopup(opened);
  RunPending();
  // The closed box has to let go of its data before the test ends, since the object lives on the
  // test's stack.
  EXPECT_EQ(second.refs, 1u);
}

TEST_F(PopupTest, TheLastReleaseOfTheManagerClosesEveryPopup) {
  Data data;
  LONG id = 0;
  manager->ShowInfoBox("Info", "<p>one</p>", PopupRect{100, 100, 250, 150}, "", &data, &id);
  Open(kHelpPopup, QPoint(10, 10));
  ASSERT_EQ(Popups().size(), 2u);
  // The fixture holds the only reference, so this is the last release although two popups are
  // still open.
  manager.Release();
  RunPending();
  EXPECT_TRUE(Popups().empty());
  EXPECT_EQ(data.refs, 1u);
  // A new manager starts afresh; ids go on.
  IPopupManager* again = NewManager();
  ASSERT_NE(again, nullptr);
  LONG next = 0;
  again->OpenPopup("", "<p>x</p>", kInfoBox, PopupRect{0, 0, 50, 50}, &next);
  // The info box and the help popup took 10 and 11, so the next is 12 even under a new manager.
  // Like the first test, this needs a process that has opened no popup before.
  EXPECT_EQ(next, 12);
  again->Release();
}

TEST_F(PopupTest, F1InAnInfoBoxAsksTheHelpLocatorForItsRequest) {
  LONG id = 0;
  manager->ShowInfoBox("Info", "<p>one</p>", PopupRect{100, 100, 250, 150}, "topic 12", nullptr,
                       &id);
  QWidget* box = PopupAt(QPoint(100, 100));
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  box->setFocus();
  ASSERT_TRUE(RunUntil([&] { return box->hasFocus(); }));
  QTest::keyClick(box, Qt::Key_F1);
  ASSERT_EQ(Boxes().size(), 1u);
  // The request given when the box was opened comes back word for word behind the prefix, which
  // shows that the box kept it.
  EXPECT_EQ(Boxes()[0].text, "Fielded url request: topic 12");
}

}  // namespace
}  // namespace balloonstest
