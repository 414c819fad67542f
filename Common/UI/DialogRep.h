// DialogRep: the representative of a dialog-bearing control window with its thread's dialog user
// (DialogUser, found through PanelExchange under the thread id). Registered when the control's
// window is made, unregistered when it goes; meanwhile the thread's keyboard pre-translation
// reaches the window's PreTranslateMessage through it. Embedded in its control and never deleted
// by Release; a thread without a dialog user leaves it unregistered (a warning is written).
#pragma once

#include <atomic>

#include "Common/COM/Face.h"
#include "Common/UI/IDialogUser.h"

class Window;

class DialogRep final : public IDialogRep {
 public:
  explicit DialogRep(Window* owner) : owner_(owner) {}
  ~DialogRep();
  DialogRep(const DialogRep&) = delete;
  DialogRep& operator=(const DialogRep&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override;
  // While a final release runs (count -1) AddRef answers 0 and counts nothing.
  ULONG AddRef() override;
  ULONG Release() override;
  // The owner window's PreTranslateMessage: S_OK when it used the message, S_FALSE when not.
  HRESULT PreTranslate(MSG* msg) override;

  // Finds the thread's dialog user and registers with it for the owner's window.
  void RegisterWithMgr();
  // Unregisters the owner's window and lets the dialog user go.
  void UnregisterFromMgr();
  bool IsRegistered() const { return !dialogUser_.IsEmpty(); }

 private:
  Window* owner_;
  Face<IDialogUser> dialogUser_;
  std::atomic<LONG> refs_{0};
};
