// The note server created by class id: notes shown after the pointer rests on their window, kept
// while it stays, hidden when it leaves or a button goes down, items asked of the window, and notes
// dropped with their windows. A popup manager of the test's own records what would be shown; the
// last test uses the real one.
#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>
#include <string>
#include <vector>

#include "Common/PopupManager.h"
#include "htmlkit/interfaces/NoteServer.h"
#include "platform/com/com.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "testsupport/class_objects.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// What the server asked of the popup manager.
struct Shown {
  std::vector<std::string> texts;  // of every popup opened
  std::vector<LONG> revoked;
  LONG open = 0;  // the popup on the screen now, 0 for none
};
Shown shown;

class RecordingPopups final : public ComObject<IPopupManager> {
 public:
  HRESULT RevokePopup(LONG id) override {
    shown.revoked.push_back(id);
    if (shown.open == id) shown.open = 0;
    return S_OK;
  }
  HRESULT ActivatePopup(LONG) override { return S_OK; }
  HRESULT OpenPopup(LPCSTR, LPCSTR, SHORT, PopupRect, LONG*) override { return E_NOTIMPL; }
  HRESULT PopupAtPoint(LPCSTR text, PopupRect* rect, LONG* id) override {
    shown.texts.push_back(text);
    *id = ++next_;
    shown.open = *id;
    *rect = PopupRect{rect->left, rect->top + 12, rect->left + 80, rect->top + 32};
    return S_OK;
  }
  HRESULT ShowInfoBox(LPCSTR, LPCSTR, PopupRect, LPCSTR, IUnknown*, LONG*) override {
    return E_NOTIMPL;
  }
  HRESULT HelpPopup(LPCSTR, PopupRect) override { return E_NOTIMPL; }
  HRESULT ShowMessage(LPCSTR, LPCSTR, LONG, LPCSTR, SHORT*) override { return E_NOTIMPL; }

 private:
  LONG next_ = 100;
};

// A window divided into two items: the left half is item 3, the right half no item.
class ItemWindow final : public Window {
 public:
  int asked = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_NOTEHITTEST) return Window::WindowProc(message, wParam, lParam);
    ++asked;
    auto* test = reinterpret_cast<NoteHitTest*>(lParam);
    RECT r{};
    GetWindowRect(Handle(), &r);
    const RECT left{r.left, r.top, r.left + RectWidth(r) / 2, r.bottom};
    if (test->x >= left.right) return 0;
    test->region = CreateRectRgnIndirect(&left);
    return 3;
  }
};

UINT KeyOf(const Window& window) {
  return static_cast<UINT>(reinterpret_cast<uintptr_t>(window.Handle()));
}

class NoteServerTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    shown = Shown{};
    ASSERT_EQ(CallEntryPoint(Canonical(HINTDESK_LIBRARY_PATH), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(
        noted.Create(nullptr, RECT{100, 100, 300, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(
        other.Create(nullptr, RECT{400, 100, 600, 200}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  void TearDown() override {
    if (server) server->Release();
    noted.DestroyWindow();
    other.DestroyWindow();
    if (cookie_) CoRevokeClassObject(cookie_);
    UiTest::TearDown();
    CoUninitialize();
  }
  void UseRecordingPopups() {
    ASSERT_EQ(RegisterClassFactory<RecordingPopups>(CLSID_PopupManager, &cookie_), S_OK);
  }
  void MakeServer() {
    server = Create<INoteServer>(CLSID_NoteServer);
    ASSERT_NE(server, nullptr);
  }
  // A move relayed from the window at a point inside it (screen pixels), where the pointer is.
  HRESULT Move(Window& window, POINT at) {
    QCursor::setPos(at.x, at.y);
    MSG msg{window.Handle(), WM_MOUSEMOVE, 0, 0, 0, at};
    return server->RelayEvent(&msg);
  }
  HRESULT Press(Window& window) {
    MSG msg{window.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, POINT{0, 0}};
    return server->RelayEvent(&msg);
  }
  static bool WaitShown() {
    return RunUntil([] { return shown.open != 0; }, 3000);
  }

  Window noted, other;
  INoteServer* server = nullptr;

 private:
  DWORD cookie_ = 0;
};

TEST_F(NoteServerTest, ARestingPointerShowsTheNoteWhichStaysInItsWindowAndGoesOutsideIt) {
  UseRecordingPopups();
  MakeServer();
  ASSERT_EQ(server->SetNoteText(KeyOf(noted), "<p>The noted window</p>"), S_OK);
  EXPECT_EQ(Move(noted, POINT{150, 150}), S_OK);
  ASSERT_TRUE(WaitShown());
  ASSERT_EQ(shown.texts.size(), 1u);
  EXPECT_EQ(shown.texts[0], "<p>The noted window</p>");
  const LONG first = shown.open;
  Move(noted, POINT{160, 155});
  RunPending();
  EXPECT_EQ(shown.open, first) << "a move inside the window keeps the note";
  Move(other, POINT{450, 150});
  EXPECT_EQ(shown.open, 0) << "a move to another window hides it";
  EXPECT_EQ(shown.revoked, std::vector<LONG>{first});

  // A click hides a shown note at once.
  Move(noted, POINT{150, 150});
  ASSERT_TRUE(WaitShown());
  Press(noted);
  EXPECT_EQ(shown.open, 0);
}

TEST_F(NoteServerTest, AWindowOfItemsIsAskedWhichItemIsUnderThePointer) {
  UseRecordingPopups();
  MakeServer();
  ItemWindow items;
  ASSERT_TRUE(items.Create(nullptr, RECT{100, 300, 300, 400}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  RECT r{};
  GetWindowRect(items.Handle(), &r);
  server->SetNoteText(KeyOf(items), "<p>The whole window</p>");
  server->AddToNote(KeyOf(items), 3, "<p>Item three</p>");
  server->AddToNote(KeyOf(items), 4, "<p>Item four</p>");
  // Over item 3: its text, kept while the pointer stays in its area.
  Move(items, POINT{r.left + 10, r.top + 10});
  ASSERT_TRUE(WaitShown());
  EXPECT_EQ(shown.texts.back(), "<p>Item three</p>");
  const LONG three = shown.open;
  Move(items, POINT{r.left + 20, r.top + 20});
  EXPECT_EQ(shown.open, three);
  // Where the window answers no item: the note's own text.
  Move(items, POINT{r.right - 10, r.top + 10});
  EXPECT_EQ(shown.open, 0);
  ASSERT_TRUE(WaitShown());
  EXPECT_EQ(shown.texts.back(), "<p>The whole window</p>");

  // Item 3 removed while it is the current one: with no items left the window is not asked and
  // nothing shows.
  Move(items, POINT{r.left + 10, r.top + 10});
  ASSERT_TRUE(WaitShown());
  EXPECT_EQ(server->RemoveFromNote(KeyOf(items), 3), S_OK);
  EXPECT_EQ(server->ClearNote(KeyOf(items)), S_OK);
  const int asked = items.asked;
  const size_t texts = shown.texts.size();
  Move(other, POINT{450, 150});
  Move(items, POINT{r.left + 10, r.top + 10});
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(items.asked, asked);
  EXPECT_EQ(shown.texts.size(), texts);
  EXPECT_EQ(server->RemoveFromNote(12345, 1), E_FAIL);
  EXPECT_EQ(server->ClearNote(12345), E_FAIL);
}

TEST_F(NoteServerTest, NotesOfADestroyedWindowAreDroppedSoTheHandleNeverShowsThem) {
  UseRecordingPopups();
  MakeServer();
  Window gone;
  ASSERT_TRUE(gone.Create(nullptr, RECT{100, 300, 300, 400}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  const UINT key = KeyOf(gone);
  MSG msg{gone.Handle(), WM_MOUSEMOVE, 0, 0, 0, POINT{150, 350}};
  server->SetNoteText(key, "<p>Stale</p>");
  server->AddToNote(key, 1, "<p>Stale item</p>");
  gone.DestroyWindow();
  RunPending();
  EXPECT_EQ(server->ClearNote(key), E_FAIL) << "the note went with its window";
  EXPECT_EQ(server->RelayEvent(&msg), S_FALSE);
  RunUntil([] { return false; }, 400);
  EXPECT_TRUE(shown.texts.empty());
}

TEST_F(NoteServerTest, WithTheRealPopupManagerTheNoteIsAPopupNextToThePointer) {
  for (const char* library : {BALLOONS_LIBRARY_PATH, MARKUPSTYLER_LIBRARY_PATH})
    ASSERT_EQ(CallEntryPoint(Canonical(library), "DllRegisterServer"), S_OK);
  MakeServer();
  server->SetNoteText(KeyOf(noted), "Plain <b>note</b>");
  Move(noted, POINT{150, 150});
  QWidget* popup = nullptr;
  ASSERT_TRUE(RunUntil([&] {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && (widget->windowFlags() & Qt::FramelessWindowHint)) popup = widget;
    return popup != nullptr;
  }));
  EXPECT_EQ(popup->x(), QCursor::pos().x());
  EXPECT_GT(popup->y(), QCursor::pos().y());
  QPointer<QWidget> watched(popup);
  Press(noted);
  RunPending();
  EXPECT_TRUE(!watched || !watched->isVisible()) << "gone after the click";
}

}  // namespace
