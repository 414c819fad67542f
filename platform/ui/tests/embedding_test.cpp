// Embedding a control by class id: the test control created through the runtime, placed in a
// window and in a dialog template, sized by negotiation, heard through its connection point, and
// handing focus and keys to its host.
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "platform/com/com.h"
#include "platform/ui/control_host.h"
#include "platform/ui/dialog.h"
#include "platform/ui/keys.h"
#include "platform/ui/tests/test_control/test_control.h"
#include "platform/ui/window_api.h"
#include "testsupport/component_library.h"
#include "testsupport/stack_object.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// The same number serves as the child window's id, by which GetDlgItem finds the control, and as
// the sender in the notifications the frame receives.
constexpr UINT kControlId = 3827;

class ClickSink final : public StackObject<ITestControlEvents> {
 public:
  HRESULT Clicked(LONG count) override {
    last = count;
    return S_OK;
  }
  LONG last = 0;
};

// A frame that hears its control's notifications and takes Escape.
class Frame : public Window {
 public:
  UINT lastNotify = 0;
  UINT_PTR lastFrom = 0;
  bool escapeSeen = false;

 protected:
  // Keeps the code and sender of the latest notification, then passes it on to the base class, so
  // recording doesn't change how it is handled.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    lastNotify = header->code;
    lastFrom = header->idFrom;
    return Window::OnNotify(wParam, lParam, result);
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    // The assignment is also the result: Escape is marked as seen and reported as taken, so it
    // goes no further. Other messages return FALSE and continue on their way.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return escapeSeen = true;
    return FALSE;
  }
};

class EmbeddingTest : public UiTest {
 protected:
  // The control's library has to be registered before a host can find the class by its id, and COM
  // has to be running before the class is created.
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CallEntryPoint(Canonical(TEST_CONTROL_PATH), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_TRUE(frame.Create(nullptr, RECT{0, 0, 640, 480}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  }
  // The frame goes first and COM last, so that windows and the controls in them are gone before
  // the runtime is shut down.
  void TearDown() override {
    frame.DestroyWindow();
    UiTest::TearDown();
    CoUninitialize();
  }
  // Returns a borrowed pointer: the reference that Query adds is given back at once. It must not
  // be used after the host is destroyed, nor released by the caller.
  ITestControl* Control(const ControlHost& host) {
    ITestControl* control = nullptr;
    EXPECT_EQ(host.Query(&control), S_OK);
    if (control) control->Release();  // the host holds it
    return control;
  }

  Frame frame;
};

TEST_F(EmbeddingTest, AControlByClassIdIsAChildWindowSizedByItsWishesAndHeardThroughItsEvents) {
  ControlHost host;
  ASSERT_EQ(host.Create(CLSID_TestControl, frame.Handle(), RECT{0, 0, 637, 350}, kControlId), S_OK);
  // A host holds one control at a time. The second Create is refused and the first control stays,
  // as the following checks on its window show.
  EXPECT_EQ(host.Create(CLSID_TestControl, frame.Handle(), RECT{0, 0, 1, 1}, 1), E_UNEXPECTED);
  EXPECT_EQ(GetParent(host.ControlWindow()), frame.Handle());
  EXPECT_EQ(GetDlgItem(frame.Handle(), kControlId), host.ControlWindow());

  // The limits are the room the host offers, from 1 by 1 to 1000 by 700. ptMaxSize goes in as -1,
  // so the 400 by 250 that comes back must be the control's own wish.
  MINMAXINFO limits{};
  limits.ptMinTrackSize = POINT{1, 1};
  limits.ptMaxTrackSize = POINT{1000, 700};
  limits.ptMaxSize = POINT{-1, -1};
  MINMAXINFO wishes = host.SizeWishes(limits);
  EXPECT_EQ(wishes.ptMaxSize.x, 400);
  EXPECT_EQ(wishes.ptMaxSize.y, 250);
  EXPECT_EQ(wishes.ptMinTrackSize.x, 50);
  // The wish of 2000 by 10 breaks both bounds: the width is cut to the 1000 offered, and the
  // height is raised to 30, which is above the limit's 1 and so comes from the control.
  Control(host)->SetWishedSize(2000, 10);
  wishes = host.SizeWishes(limits);
  EXPECT_EQ(wishes.ptMaxSize.x, 1000) << "a wish past the room is cut to it";
  EXPECT_EQ(wishes.ptMaxSize.y, 30) << "a wish below the minimum becomes the minimum";

  ClickSink sink;
  DWORD cookie = 0;
  ASSERT_EQ(host.Advise(IID_OF(ITestControlEvents), &sink, &cookie), S_OK);
  // One reference is the sink's own and the other belongs to the connection. No Unadvise follows,
  // so the count falls back to 1 only if Destroy ends the connection.
  EXPECT_EQ(sink.refs, 2u);
  QTest::mouseClick(Window::FromHandle(host.ControlWindow())->Widget(), Qt::LeftButton);
  EXPECT_EQ(sink.last, 1);
  host.Destroy();
  EXPECT_EQ(sink.refs, 1u) << "destroying the host undoes its connections";
  EXPECT_FALSE(host.HasControl());
}

TEST_F(EmbeddingTest, FocusIsToldToTheHostByIdAndKeysGoFirstToTheControlThenBackToTheHost) {
  ControlHost host;
  ASSERT_EQ(host.Create(CLSID_TestControl, frame.Handle(), RECT{0, 0, 300, 200}, kControlId), S_OK);
  QWidget* field = Window::FromHandle(host.ControlWindow())->Widget();
  ASSERT_EQ(host.TakeFocus(), S_OK);
  // Focus may arrive with a later event, so the test waits for it before looking at the
  // notification the frame got.
  ASSERT_TRUE(RunUntil([&] { return field->hasFocus(); }));
  EXPECT_EQ(frame.lastNotify, NM_SETFOCUS);
  EXPECT_EQ(frame.lastFrom, kControlId);

  // F5 is used up by the control and counted as a refresh. Escape, sent afterwards, isn't used
  // there and reaches the frame's PreTranslateMessage.
  QTest::keyClick(field, Qt::Key_F5);
  LONG clicks = 0, refreshes = 0, focusGains = 0;
  Control(host)->GetCounts(&clicks, &refreshes, &focusGains);
  EXPECT_EQ(refreshes, 1) << "the control used F5";
  EXPECT_EQ(focusGains, 1);
  EXPECT_FALSE(frame.escapeSeen);
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_TRUE(frame.escapeSeen) << "the control handed Escape to its host";
}

TEST_F(EmbeddingTest, ADialogTemplateEmbedsAControlWithItsInitialisationBytes) {
  // The embedded item carries the class id and the bytes the control starts from; the control's
  // text later shows that those bytes arrived.
  const DialogTemplate tmpl = {
      "Embedded",
      200,
      100,
      {{DialogItem::Embedded, 510, "", 5, 5, 190, 60, 0, CLSID_TestControl, "From the template"},
       {DialogItem::DefPushButton, IDOK, "OK", 140, 80, 50, 14}}};
  struct Probe : Dialog {
    using Dialog::Dialog;
    std::string text;
    // The embedded control already exists here, so its text can be read. Query's reference is
    // released after the text is copied, since the dialog's host keeps its own.
    BOOL OnInitDialog() override {
      ITestControl* control = nullptr;
      if (ControlHost* host = EmbeddedControl(510); host && host->Query(&control) == S_OK) {
        char buffer[64] = {};
        control->GetText(buffer, sizeof buffer);
        text = buffer;
        control->Release();
        // The Escape is put off until the modal loop runs, because at this point the dialog is
        // still being set up. The host pointer is copied, as the local name is gone by then.
        QTimer::singleShot(0, [host] {
          host->TakeFocus();
          QWidget* field = Window::FromHandle(host->ControlWindow())->Widget();
          RunUntil([&] { return field->hasFocus(); });
          QTest::keyClick(field, Qt::Key_Escape);
        });
      }
      return Dialog::OnInitDialog();
    }
  } dialog(&tmpl);
  EXPECT_EQ(dialog.DoModal(frame.Handle()), IDCANCEL) << "Escape in the control reached the dialog";
  EXPECT_EQ(dialog.text, "From the template");
}

TEST_F(EmbeddingTest, AClassThatIsNoControlOrNotRegisteredIsRefused) {
  ControlHost host;
  // An unregistered class and a missing parent give different errors, and after both the host is
  // still empty and can still be asked for size wishes.
  EXPECT_EQ(host.Create(CLSID_NULL, frame.Handle(), RECT{0, 0, 10, 10}, 1), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(host.Create(CLSID_TestControl, nullptr, RECT{0, 0, 10, 10}, 1), E_INVALIDARG);
  EXPECT_FALSE(host.HasControl());
  MINMAXINFO limits{};
  limits.ptMaxTrackSize = POINT{5, 5};
  EXPECT_EQ(host.SizeWishes(limits).ptMaxTrackSize.x, 5) << "no control: the limits come back";
}

}  // namespace
