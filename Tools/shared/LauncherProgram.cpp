/*
 * Runs a piece of work given as a function pointer inside a module object, without a message loop.
 * RunLauncherProgram checks for a display, then calls InitInstance and ExitInstance itself; the
 * work is done within the first of these, between starting and ending the component runtime.
 */
#include "Tools/shared/LauncherProgram.h"

#include <cstdio>

#include "Common/KivModule.h"
#include "platform/com/com.h"
#include "platform/ui/ui_application.h"

namespace {

class LauncherApp : public KivModule {
 public:
  explicit LauncherApp(void (*work)()) : work_(work) {}

  BOOL InitInstance() override {
    // If the base initialisation fails, the work is not run at all; the caller still goes on to
    // ExitInstance.
    if (!InitInstanceWithTranslator()) return FALSE;
    // Remembered because only a successful start may be paired with CoUninitialize. S_FALSE, given
    // when the runtime was already started on this thread, counts as success and needs the pairing
    // too. The work runs even if the start failed.
    const bool runtime = SUCCEEDED(CoInitialize(nullptr));
    work_();
    if (runtime) CoUninitialize();
    // Everything is done: no message loop follows.
    return FALSE;
  }

 private:
  void (*work_)();
};

}  // namespace

int RunLauncherProgram(const char* name, void (*work)()) {
  // The display is checked first, so the UI application is not attempted without one; a failure of
  // either gives the same message.
  if (!DisplayNamed() || !EnsureUiApplication()) {
    std::fprintf(stderr, "%s: there is no display to show the window on\n", name);
    return 0;
  }
  LauncherApp app(work);
  // The result is not looked at, since InitInstance returns FALSE after finished work as well as
  // after a failed start.
  app.InitInstance();
  app.ExitInstance();
  return 0;
}
