/*
 * Keeps one wrapper per dialog window and passes the window's messages to the representative it
 * holds. A wrapper leaves by Destroy, on unregistering, or by WindowGone, when its window goes
 * first; both take it out of the table and delete it.
 */
#include "Common/UI/DialogRepWnd.h"

#include <map>

#include "Common/ClientExceptions.h"
#include "Common/ReportMacros.h"

namespace {

// This module's wrappers on this thread, by window.
std::map<HWND, DialogRepWnd*>& Wrappers() {
  // The table is per thread, so a lookup from another thread finds nothing.
  thread_local std::map<HWND, DialogRepWnd*> wrappers;
  return wrappers;
}

}  // namespace

DialogRepWnd* DialogRepWnd::FromHandlePermanent(HWND hwnd) {
  auto it = Wrappers().find(hwnd);
  return it == Wrappers().end() ? nullptr : it->second;
}

DialogRepWnd* DialogRepWnd::Attach(IDialogRep* representative, HWND hwnd) {
  if (FromHandlePermanent(hwnd)) throw NotAttachedException();
  auto* wrapper = new DialogRepWnd(representative, hwnd);
  // The table entry is made after attaching succeeds, so a refused window leaves none behind.
  if (!AttachPreTranslator(hwnd, wrapper)) {
    delete wrapper;
    throw NotAttachedException();
  }
  Wrappers()[hwnd] = wrapper;
  return wrapper;
}

void DialogRepWnd::Destroy() {
  // Detaching comes first, so that the window is not left with a pointer to a deleted wrapper.
  DetachPreTranslator(hwnd_, this);
  Wrappers().erase(hwnd_);
  delete this;
}

BOOL DialogRepWnd::PreTranslate(MSG* msg) {
  if (representative_.IsEmpty()) {
    REPORT_FAILURE("The DialogRep pointer for HWND 0x%08lx is NULL.",
                   static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd_)));
    return FALSE;
  }
  return representative_->PreTranslate(msg) == S_OK ? TRUE : FALSE;
}

void DialogRepWnd::WindowGone(HWND) {
  Wrappers().erase(hwnd_);
  delete this;
}
