// tamsel-web: "Tamsel Web", the web host of the desktop: a web-browser window with an address box,
// back, forward, reload and stop, and a side bar that shows the bands components register (the
// Tamsel button opens the category tree beside the page).
//
//   tamsel-web [URL]
//
// Opens a window on the URL (http, https, ftp, tamsel: and documents on this computer; nothing
// else is opened, and a tamsel: command URL only shows its page). A page's new window is a new
// window of the program; the program ends when its last window closes.
//
// Exit codes: 0 when the last window was closed; 1 when start-up failed; 2 when there is no
// display to show the window on.
#include <cstdio>
#include <string>

#include "Common/UI/DialogUser.h"
#include "platform/com/appmodule.h"
#include "platform/com/com.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"

int main(int argc, char** argv) {
  const std::string url = argc > 1 ? argv[1] : "";
  // The engine learns the schemes before the application exists, and the application exists
  // before the runtime starts.
  PrepareWebEngine();
  if (!EnsureUiApplication() || !HasDisplay()) {
    std::fprintf(stderr, "tamsel-web: there is no display to show the window on\n");
    return 2;
  }
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "tamsel-web: cannot start the component runtime\n");
    return 1;
  }
  int code = 1;
  {
    // Controls of the bands open their dialogs through the thread's dialog manager.
    DialogUser* dialogs = DialogUser::Make();
    dialogs->Register();
    webhost::WebHostFrame::QuitWithLastFrame(true);
    if (webhost::WebHostFrame::Open(url)) {
      AppModule loop;
      code = loop.Run();
    } else {
      std::fprintf(stderr, "tamsel-web: the window could not be made; run tamsel-setup\n");
    }
    dialogs->Unregister();
    dialogs->Release();
  }
  CoUninitialize();
  return code;
}
