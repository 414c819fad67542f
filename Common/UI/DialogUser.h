// DialogUser: the program's side of the dialogs that controls open on its user-interface thread.
// The program registers one with the thread's dialog registry (PanelExchange) under the thread id;
// controls register their dialogs' representatives with it, and it attaches a DialogRepWnd to
// each dialog window so that the thread's pre-translation reaches the representative. In map mode
// it only keeps the representatives by window.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/FaceQI.h"
#include "Common/UI/IDialogUser.h"
#include "Common/ValMap.h"
#include "platform/com/module/com_object.h"
#include "services/interfaces/DialogRegistry.h"

class DialogUser : public ComObject<IDialogUser> {
 public:
  // A new dialog user with one reference.
  static DialogUser* Make() {
    auto* user = new DialogUser;
    user->AddRef();
    return user;
  }

  // Creates the thread's PanelExchange and registers this object under GetCurrentThreadId(); on
  // failure the exchange is let go and the user stays unregistered (nothing is thrown).
  void Register();
  // Unregisters (a failure reported: "A COM interface method returned 0x%08lx") and lets the
  // exchange go.
  void Unregister();
  bool IsRegistered() const { return !exchange_.IsEmpty(); }

  // Map mode keeps representatives in the map instead of wrapping their windows.
  void SetMapMode(bool on) { mapMode_ = on; }
  // The representative kept for a window in map mode (no reference added), or NULL; the entry of
  // a window that is gone is dropped.
  IUnknown* MappedRepresentative(HWND dialog);

  HRESULT RegisterDialog(IUnknown* representative, HWND dialog) override;
  HRESULT UnregisterDialog(HWND dialog) override;

  // Attaches a new DialogRepWnd holding the representative to the dialog's window; throws
  // NotAttachedException when the window has one already, is no window, or the representative
  // has no IDialogRep.
  static void AttachWindow(IUnknown* representative, HWND dialog);

 protected:
  DialogUser() = default;
  ~DialogUser() override;

 private:
  FaceQI<IPanelExchange> exchange_;
  bool mapMode_ = false;
  ValMap<HWND, Face<IUnknown>> representatives_;
};
