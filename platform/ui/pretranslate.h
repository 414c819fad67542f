// Pre-translation of keyboard and mouse input: before a widget handles a key or a mouse button,
// the input becomes a message (WM_KEYDOWN, WM_LBUTTONDOWN ...) for the window it is meant for,
// and that window and then each of its ancestors are asked, innermost first, whether they use it:
// the window object's own Window::PreTranslateMessage, then the pre-translators attached to that
// window, in the order they were attached. The first that answers TRUE consumes the input.
#pragma once

#include "platform/ui/window_types.h"

// Something besides the window's own object that pre-translates input for a window: the host of
// an embedded control, a module that stands in for a control's dialog.
class PreTranslator {
 public:
  virtual ~PreTranslator() = default;
  // TRUE consumes the message.
  virtual BOOL PreTranslate(MSG* msg) = 0;
  // The window this was attached to is being destroyed; it is detached already.
  virtual void WindowGone(HWND hwnd) { (void)hwnd; }
};

// Attaches to a window of this layer (FALSE for any other handle, or when already attached).
BOOL AttachPreTranslator(HWND hwnd, PreTranslator* translator);
// FALSE when it was not attached.
BOOL DetachPreTranslator(HWND hwnd, PreTranslator* translator);

// The walk for msg->hwnd and its ancestors. The program's AppModule::PreTranslateMessage is asked
// last. TRUE when something consumed the message.
BOOL PreTranslateInput(MSG* msg);
// The same walk, starting at `from` instead of msg->hwnd (a control handing a key to its host).
BOOL PreTranslateFrom(HWND from, MSG* msg);
