/*
 * Receives representatives for dialog windows and either wraps each window in a DialogRepWnd or,
 * in map mode, just stores the representative under its handle. Register publishes the object
 * under the current thread id, which is how a DialogRep on that thread finds it.
 */
#include "Common/UI/DialogUser.h"

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"
#include "Common/UI/DialogRepWnd.h"
#include "platform/base/threads.h"
#include "platform/com/com.h"
#include "platform/com/messages.h"

DialogUser::~DialogUser() {
  try {
    representatives_.RemoveAll();
  } catch (...) {
  }
}

void DialogUser::Register() {
  if (FAILED(exchange_.Create(CLSID_PanelExchange, CLSCTX_INPROC_SERVER)) || exchange_.IsEmpty())
    return;
  // The key is the calling thread's id, so Unregister must run on the same thread as Register.
  const HRESULT hr =
      exchange_->Register(NonDelegatingUnknown(), static_cast<LONG>(GetCurrentThreadId()));
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    exchange_.Release();
  }
}

void DialogUser::Unregister() {
  if (exchange_.IsEmpty()) return;
  const HRESULT hr = exchange_->Unregister(static_cast<LONG>(GetCurrentThreadId()));
  if (FAILED(hr)) REPORT_HRESULT(hr);
  exchange_.Release();
}

IUnknown* DialogUser::MappedRepresentative(HWND dialog) {
  Face<IUnknown> found;
  // The local reference ends on return; the pointer stays good while the map entry does, so a
  // caller that keeps it must add its own reference.
  if (!representatives_.Lookup(dialog, found)) return nullptr;
  // A window that went without unregistering leaves nothing behind for a later lookup.
  if (!IsWindow(dialog)) {
    representatives_.RemoveKey(dialog);
    return nullptr;
  }
  return found.p;  // still held by the map
}

void DialogUser::AttachWindow(IUnknown* representative, HWND dialog) {
  if (DialogRepWnd::FromHandlePermanent(dialog)) throw NotAttachedException();
  FaceQI<IDialogRep> rep(representative);
  if (rep.IsEmpty()) throw NotAttachedException();
  DialogRepWnd::Attach(rep.p, dialog);
}

HRESULT DialogUser::RegisterDialog(IUnknown* representative, HWND dialog) {
  try {
    if (mapMode_) {
      // A second registration for the same window replaces the first here, whereas wrapping
      // refuses it with E_FAIL.
      representatives_[dialog] = representative;
      return S_OK;
    }
    AttachWindow(representative, dialog);
    return S_OK;
  } catch (const NotAttachedException&) {
    // An expected refusal, such as a window that is wrapped already, is answered without a report.
    return E_FAIL;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught registering a dialog.");
  }
  return E_UNEXPECTED;
}

HRESULT DialogUser::UnregisterDialog(HWND dialog) {
  try {
    // A window missing from the map is still looked for among the wrappers, so one wrapped before
    // map mode was turned on can be unregistered.
    if (mapMode_ && representatives_.RemoveKey(dialog)) return S_OK;
    DialogRepWnd* wrapper = DialogRepWnd::FromHandlePermanent(dialog);
    if (!wrapper) return E_FAIL;
    wrapper->Destroy();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught unregistering a dialog.");
  }
  return E_UNEXPECTED;
}
