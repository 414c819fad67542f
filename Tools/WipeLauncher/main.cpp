// WipeLauncher: destroys the current user's database; installation scripts run it when Tamsel is
// removed. It has no main window: the administration component's wizard, or the notice that
// nothing is needed, is all it shows (without a display it says so on standard error). It
// always ends with 0.
#include <cstdio>

#include "Common/KivModule.h"
#include "Tools/WipeLauncher/WipeLaunch.h"
#include "platform/com/com.h"
#include "platform/ui/ui_application.h"

namespace {

class WipeLauncherApp : public KivModule {
 public:
  BOOL InitInstance() override {
    if (!InitInstanceWithTranslator()) return FALSE;
    const bool runtime = SUCCEEDED(CoInitialize(nullptr));
    RunWipeLauncher();
    if (runtime) CoUninitialize();
    // Everything is done: no message loop follows.
    return FALSE;
  }
};

}  // namespace

int main() {
  if (!DisplayNamed() || !EnsureUiApplication()) {
    std::fprintf(stderr, "WipeLauncher: there is no display to show the window on\n");
    return 0;
  }
  WipeLauncherApp app;
  app.InitInstance();
  app.ExitInstance();
  return 0;
}
