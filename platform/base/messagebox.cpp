/*
 * Passes each box to one process-wide function pointer, which is atomic so that a hook can be
 * swapped while other threads show boxes.
 */
#include "platform/base/messagebox.h"

#include <atomic>
#include <cstdio>

namespace {

int StderrMessageBox(HWND, const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  return FirstButtonOf(type);
}

std::atomic<MessageBoxHook> currentHook{&StderrMessageBox};

}  // namespace

int FirstButtonOf(UINT type) {
  // The mask drops icon and default-button bits: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
  // 0x124, leaves 4 and answers IDYES.
  switch (type & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  return currentHook.load()(owner, text, caption, type);
}

MessageBoxHook DefaultMessageBoxHook() { return &StderrMessageBox; }

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  return currentHook.exchange(hook ? hook : &StderrMessageBox);
}
