/*
 * Ties a control's window to its thread's dialog user, so that messages are offered to the window
 * before normal dispatch. Registration looks the user up under the current thread id and hands it
 * this object with the window handle; PreTranslate calls then arrive through the interface and go
 * on to the owner window. dialogUser_ doubles as the registered flag, and the owner must still
 * exist at unregistering, because its handle is the key.
 */
#include "Common/UI/DialogRep.h"

#include "Common/COM/FaceQI.h"
#include "Common/ReportMacros.h"
#include "platform/base/threads.h"
#include "platform/ui/window.h"
#include "services/interfaces/DialogRegistry.h"

// Unregisters through owner_, a plain pointer, so the owner must outlive this object or have
// unregistered it before.
DialogRep::~DialogRep() { UnregisterFromMgr(); }

HRESULT DialogRep::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  try {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_OF(IDialogRep)) return E_NOINTERFACE;
    *out = static_cast<IDialogRep*>(this);
    AddRef();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

ULONG DialogRep::AddRef() {
  if (refs_ == -1) return 0;
  return static_cast<ULONG>(++refs_);
}

ULONG DialogRep::Release() {
  // The count starts at 0, so a surplus Release answers 0 and cannot push it below zero.
  if (refs_ <= 0) return 0;
  const LONG left = --refs_;
  if (left == 0) {
    // The final release: nothing to free, the representative lives in its control.
    refs_ = -1;
    refs_ = 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT DialogRep::PreTranslate(MSG* msg) {
  if (!msg || !owner_) return S_FALSE;
  try {
    // Exceptions stop here, since they must not cross a COM call; after one the caller gets
    // E_UNEXPECTED, which is not S_OK and so does not count as a used message.
    return owner_->PreTranslateMessage(msg) ? S_OK : S_FALSE;
  } catch (const CException& e) {
    REPORT_AT(kReportFailure, kCategoryCaught,
              "Caught a CException while PreTranslating "
              "(win=0x%08lx,msg=0x%08lx,lpm=0x%08lx,wpm=0x%08lx,pt=[%ld,%ld]):",
              static_cast<unsigned long>(reinterpret_cast<uintptr_t>(msg->hwnd)),
              static_cast<unsigned long>(msg->message), static_cast<unsigned long>(msg->lParam),
              static_cast<unsigned long>(msg->wParam), static_cast<long>(msg->pt.x),
              static_cast<long>(msg->pt.y));
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "An undescribed exception was caught PreTranslating "
        "(win=0x%08lx,msg=0x%08lx,lpm=0x%08lx,wpm=0x%08lx,pt=[%ld,%ld]).",
        static_cast<unsigned long>(reinterpret_cast<uintptr_t>(msg->hwnd)),
        static_cast<unsigned long>(msg->message), static_cast<unsigned long>(msg->lParam),
        static_cast<unsigned long>(msg->wParam), static_cast<long>(msg->pt.x),
        static_cast<long>(msg->pt.y));
  }
  return E_UNEXPECTED;
}

void DialogRep::RegisterWithMgr() {
  FaceQI<IPanelExchange> exchange;
  exchange.Create(CLSID_PanelExchange, CLSCTX_INPROC_SERVER);
  // A second call while registered does nothing, and neither does a call before the owner has its
  // window.
  if (exchange.IsEmpty() || !dialogUser_.IsEmpty() || !owner_ || !owner_->Handle()) return;
  Face<IUnknown> found;
  const HRESULT hr = exchange->Lookup(static_cast<LONG>(GetCurrentThreadId()), &found.p);
  // E_INVALIDARG is taken to mean that no user is registered for this thread, which merits a
  // warning, not a failure report.
  if (hr == E_INVALIDARG) {
    found.p = nullptr;
    REPORT_WARNING("DialogRep::RegisterWithMgr: there is no DialogManager for this thread.");
    return;
  }
  if (FAILED(hr) || !found.p) {
    found.p = nullptr;
    REPORT_HRESULT(hr);
    return;
  }
  if (FAILED(
          found->QueryInterface(IID_OF(IDialogUser), reinterpret_cast<void**>(&dialogUser_.p)))) {
    dialogUser_.p = nullptr;
    return;
  }
  const HRESULT registered =
      dialogUser_->RegisterDialog(static_cast<IDialogRep*>(this), owner_->Handle());
  if (FAILED(registered)) {
    // Letting the user go keeps IsRegistered false after a refusal and allows a later attempt.
    dialogUser_.Release();
    REPORT_HRESULT(registered);
  }
}

void DialogRep::UnregisterFromMgr() {
  if (dialogUser_.IsEmpty()) return;
  const HRESULT hr = dialogUser_->UnregisterDialog(owner_ ? owner_->Handle() : nullptr);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  dialogUser_.Release();
}
