// DialogRepWnd: the window object of a registered dialog window, kept in this module's table of
// such objects and attached to the window's pre-translation (the window's own procedure is left
// in place), so that input for the dialog goes to the representative first. It goes with its
// window: a window destroyed without being unregistered takes its wrapper and the reference on
// the representative along.
#pragma once

#include "Common/COM/Face.h"
#include "Common/UI/IDialogUser.h"
#include "platform/ui/pretranslate.h"

class DialogRepWnd final : public PreTranslator {
 public:
  // The wrapper of a window in this module on this thread, or NULL.
  static DialogRepWnd* FromHandlePermanent(HWND hwnd);
  // Attaches a new wrapper holding the representative (a reference added) to the window; throws
  // NotAttachedException when the window has one already or is no window of this layer.
  static DialogRepWnd* Attach(IDialogRep* representative, HWND hwnd);
  // Detaches the wrapper from its window and deletes it (releasing the representative).
  void Destroy();

  // TRUE exactly when the representative's PreTranslate answers S_OK; without one reports "The
  // DialogRep pointer for HWND 0x%08lx is NULL." (type 8, "General failure") and answers FALSE.
  BOOL PreTranslate(MSG* msg) override;
  void WindowGone(HWND hwnd) override;

 private:
  DialogRepWnd(IDialogRep* representative, HWND hwnd)
      : representative_(representative), hwnd_(hwnd) {}
  ~DialogRepWnd() override = default;

  Face<IDialogRep> representative_;
  HWND hwnd_;
};
