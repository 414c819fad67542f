// An applet library for the host's tests: two applets whose names, information and icons are its
// own resources. Every message it gets is appended as a line to the file PROBE_APPLET_LOG names:
//
//   INIT | GETCOUNT | INQUIRE <index> | DBLCLK <index> <lData> | STOP <index> <lData> | EXIT
//
// With PROBE_APPLET_REFUSE set, CPL_INIT answers 0. CPL_DBLCLK first notes whether the caller's
// thread is in an apartment already ("apartment") and has the user-interface layer ("ui"), then
// runs a dialog modally that a timer ends ("dialog ended 7"), which only a running loop does.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/com/com.h"
#include "platform/com/messages.h"
#include "platform/shell/control_panel.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_application.h"

namespace {

const char* const kProbeIconXpm[] = {"4 4 2 1", "  c #FFFFFF", "x c #C00000", "xxxx",
                                     "x  x",    "x  x",        "xxxx"};

TAMSEL_RESOURCES([](ResourceTable& r) {
  r.String(11, "First probe");
  r.String(12, "The first of the probe's applets.");
  r.String(21, "Second probe");
  r.String(22, "The second\tone.");
  r.Icon(31, ImageSource::FromXpm(kProbeIconXpm));
});

const DialogTemplate kTimedDialog{"Probe", 100, 40, {}};

class TimedDialog : public Dialog {
 public:
  TimedDialog() : Dialog(&kTimedDialog) {}

 protected:
  BOOL OnInitDialog() override {
    SetTimer(Handle(), 1, 20, nullptr);
    return Dialog::OnInitDialog();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER) {
      KillTimer(Handle(), 1);
      EndDialog(7);
      return 0;
    }
    return Dialog::WindowProc(message, wParam, lParam);
  }
};

void Note(const std::string& line) {
  const char* path = std::getenv("PROBE_APPLET_LOG");
  if (!path) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
  }
}

}  // namespace

TAMSEL_EXPORT LONG CPlApplet(HWND owner, UINT message, LPARAM lParam1, LPARAM lParam2) {
  switch (message) {
    case CPL_INIT:
      Note("INIT");
      return std::getenv("PROBE_APPLET_REFUSE") ? 0 : 1;
    case CPL_GETCOUNT:
      Note("GETCOUNT");
      return 2;
    case CPL_INQUIRE: {
      Note("INQUIRE " + std::to_string(lParam1));
      auto* info = reinterpret_cast<CPLINFO*>(lParam2);
      info->idIcon = 31;
      info->idName = lParam1 == 0 ? 11 : 21;
      info->idInfo = lParam1 == 0 ? 12 : 22;
      info->lData = 100 + lParam1;
      return 0;
    }
    case CPL_DBLCLK: {
      Note("DBLCLK " + std::to_string(lParam1) + " " + std::to_string(lParam2));
      const HRESULT joined = CoInitialize(nullptr);
      if (joined == S_FALSE) Note("apartment");
      if (SUCCEEDED(joined)) CoUninitialize();
      if (IsUiThread() && !owner) Note("ui");
      TimedDialog dialog;
      Note("dialog ended " + std::to_string(dialog.DoModal(nullptr)));
      return 0;
    }
    case CPL_STOP:
      Note("STOP " + std::to_string(lParam1) + " " + std::to_string(lParam2));
      return 0;
    case CPL_EXIT:
      Note("EXIT");
      return 0;
    default:
      return 0;
  }
}
