// The dialog user of a thread: registered with the thread's PanelExchange, attaching controls'
// dialog representatives to their windows so that the thread's key pre-translation reaches them.
#include <QTest>

#include "Common/UI/DialogRepWnd.h"
#include "Common/UI/DialogUser.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "testsupport/component_library.h"
#include "testsupport/stack_object.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

// A representative that counts its references and the keys it is offered; it uses Return.
class Representative final : public StackObject<IDialogRep> {
 public:
  // S_OK means the key was used and goes no further; S_FALSE leaves it to the window. Other
  // messages are turned away before the count, so offered counts key presses alone.
  HRESULT PreTranslate(MSG* msg) override {
    if (msg->message != WM_KEYDOWN) return S_FALSE;
    ++offered;
    return msg->wParam == VK_RETURN ? S_OK : S_FALSE;
  }
  int offered = 0;
};

// Counts the key presses that get past pre-translation. Together with the representative's count
// it shows which way a key went.
class KeyWindow : public Window {
 public:
  int keys = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_KEYDOWN) ++keys;
    return Window::WindowProc(message, wParam, lParam);
  }
};

class DialogUserTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The exchange is created by its class id, so its library has to enter that class in the
    // registry first.
    ASSERT_EQ(CallEntryPoint(Canonical(PANEL_EXCHANGE_PATH), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    // Make hands over a reference, which TearDown gives back with Release.
    user = DialogUser::Make();
    ASSERT_TRUE(dialog.Create(nullptr, RECT{0, 0, 200, 100}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    ASSERT_TRUE(field.Create(dialog.Handle(), RECT{0, 0, 100, 30}, 1, WS_CHILD | WS_VISIBLE));
    field.Widget()->setFocusPolicy(Qt::StrongFocus);
  }
  void TearDown() override {
    // Takes down in the reverse order: the child before its parent, the windows while the dialog
    // user still exists, and COM after the user's reference is gone.
    field.DestroyWindow();
    dialog.DestroyWindow();
    user->Release();
    UiTest::TearDown();
    CoUninitialize();
  }
  void PressKey(Qt::Key key) {
    field.Widget()->setFocus();
    // Focus may arrive only once events have run, so the key is held back until the field really
    // has it.
    ASSERT_TRUE(RunUntil([&] { return field.Widget()->hasFocus(); }));
    QTest::keyClick(field.Widget(), key);
  }

  DialogUser* user = nullptr;
  Window dialog;
  KeyWindow field;
};

TEST_F(DialogUserTest, RegistersWithThePanelExchangeOfItsThreadUnderTheThreadId) {
  user->Register();
  ASSERT_TRUE(user->IsRegistered());
  // This is a pointer of the test's own, not one taken from the user. That Lookup finds the entry
  // through it shows that the registration is visible across the thread.
  IPanelExchange* panels = Create<IPanelExchange>(CLSID_PanelExchange);
  ASSERT_NE(panels, nullptr);
  IUnknown* found = nullptr;
  ASSERT_EQ(panels->Lookup(static_cast<LONG>(GetCurrentThreadId()), &found), S_OK);
  // The entry is the user's non-delegating unknown, so the pointers are compared directly. Lookup
  // returned a reference, hence the Release that follows.
  EXPECT_EQ(found, user->NonDelegatingUnknown());
  found->Release();
  user->Unregister();
  EXPECT_FALSE(user->IsRegistered());
  EXPECT_EQ(panels->Lookup(static_cast<LONG>(GetCurrentThreadId()), &found), E_INVALIDARG);
  panels->Release();
}

TEST_F(DialogUserTest, ARegisteredDialogsRepresentativeSeesItsKeysFirst) {
  Representative rep;
  ASSERT_EQ(user->RegisterDialog(&rep, dialog.Handle()), S_OK);
  // One reference is the stack object's own, the second belongs to the registration.
  EXPECT_EQ(rep.refs, 2u);
  // The key goes to the field, while the representative is attached to the dialog, its parent.
  // Pre-translation therefore has to look beyond the window that has the focus.
  PressKey(Qt::Key_A);
  EXPECT_EQ(rep.offered, 1);
  EXPECT_EQ(field.keys, 1) << "a key the representative leaves goes its way";
  PressKey(Qt::Key_Return);
  EXPECT_EQ(rep.offered, 2);
  EXPECT_EQ(field.keys, 1) << "a key the representative used is consumed";

  EXPECT_EQ(user->RegisterDialog(&rep, dialog.Handle()), E_FAIL) << "a window has one wrapper";
  // The refused second registration must not leave a reference behind, or the count would be 3.
  EXPECT_EQ(rep.refs, 2u);
  EXPECT_EQ(user->UnregisterDialog(dialog.Handle()), S_OK);
  EXPECT_EQ(rep.refs, 1u);
  EXPECT_EQ(user->UnregisterDialog(dialog.Handle()), E_FAIL);
  PressKey(Qt::Key_Return);
  EXPECT_EQ(rep.offered, 2);
  // After unregistering, Return is no longer offered or consumed: the field's count rises from 1
  // to 2.
  EXPECT_EQ(field.keys, 2);
}

TEST_F(DialogUserTest, ARepresentativeWithoutItsInterfaceOrForNoWindowIsRefused) {
  struct Plain : IUnknown {
    // Refuses whatever interface it is asked for, so RegisterDialog cannot get an IDialogRep from
    // it. The fixed reference counts below suit an object that lives on the stack.
    HRESULT QueryInterface(REFIID, void** ppv) override {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
  } plain;
  EXPECT_EQ(user->RegisterDialog(&plain, dialog.Handle()), E_FAIL);
  Representative rep;
  EXPECT_EQ(user->RegisterDialog(&rep, reinterpret_cast<HWND>(0x4242)), E_FAIL);
  // Whatever references the failed call took, it has given back.
  EXPECT_EQ(rep.refs, 1u);
  EXPECT_EQ(user->UnregisterDialog(reinterpret_cast<HWND>(0x4242)), E_FAIL);
}

TEST_F(DialogUserTest, DialogDestroyedWithoutUnregisteringLeavesNoStaleRepresentative) {
  // Declared before the window, so it is destroyed after it and outlives any reference the
  // window's wrapper holds.
  Representative rep;
  Window other;
  ASSERT_TRUE(other.Create(nullptr, RECT{0, 0, 50, 50}, 0, WS_OVERLAPPEDWINDOW));
  const HWND gone = other.Handle();
  ASSERT_EQ(user->RegisterDialog(&rep, gone), S_OK);
  ASSERT_NE(DialogRepWnd::FromHandlePermanent(gone), nullptr);
  // Deliberately no UnregisterDialog before this. The wrapper has to notice the window's end by
  // itself, release the representative and leave the handle map.
  other.DestroyWindow();
  EXPECT_EQ(rep.refs, 1u) << "the window's end released the representative";
  EXPECT_EQ(DialogRepWnd::FromHandlePermanent(gone), nullptr);
  EXPECT_EQ(user->UnregisterDialog(gone), E_FAIL);

  // In map mode too, a gone window's entry is dropped rather than reached.
  user->SetMapMode(true);
  Window mapped;
  ASSERT_TRUE(mapped.Create(nullptr, RECT{0, 0, 50, 50}, 0, WS_OVERLAPPEDWINDOW));
  const HWND mappedHandle = mapped.Handle();
  ASSERT_EQ(user->RegisterDialog(&rep, mappedHandle), S_OK);
  EXPECT_EQ(user->MappedRepresentative(mappedHandle), &rep);
  mapped.DestroyWindow();
  // The lookup comes before the count is checked, so the test holds whether the entry goes with
  // the window or when it is next asked for.
  EXPECT_EQ(user->MappedRepresentative(mappedHandle), nullptr);
  EXPECT_EQ(rep.refs, 1u);
}

}  // namespace
