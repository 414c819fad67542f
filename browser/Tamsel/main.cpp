// Tamsel: the category browser. Shows the user's category tree beside an HTML view of the pages of
// categories and objects; other programs show a category in it through the class ArkBrowser.
//
//   Tamsel [URL]
//
// With a tamsel: URL that names a category or object while a browser of the user runs, that
// browser shows it and this program ends at once; otherwise the new browser opens the URL (tamsel:,
// http, https, ftp and file URLs of documents only) after its start page. Started by the runtime
// for a client of ArkBrowser (/Embedding), it starts as usual.
//
// SIGTERM and SIGHUP close the window as the user does (its layout is kept).
//
// Exit codes: 0 when the window was closed or a running browser took the URL; 1 when start-up
// failed (a message said why); 2 when there is no display to show the window on.
#include <cstdio>
#include <string>

#include "Common/SessionEndSignals.h"
#include "browser/Tamsel/BrowserLaunch.h"
#include "browser/Tamsel/MainFrame.h"
#include "browser/Tamsel/TundraApp.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"

int main(int argc, char** argv) {
  std::string url = argc > 1 ? argv[1] : "";
  if (url == "/Embedding") url.clear();
  // The end of the login session (SIGTERM, SIGHUP) closes the window as the user does.
  SessionEndSignals::HoldBack();
  // The engine learns the schemes before the application exists, and the application exists
  // before the runtime starts.
  PrepareWebEngine();
  if (!EnsureUiApplication() || !HasDisplay()) {
    std::fprintf(stderr, "Tamsel: there is no display to show the window on\n");
    return 2;
  }
  if (!url.empty() && ShowInRunningBrowser(url)) return 0;
  TundraApp app;
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }
  if (!url.empty() && app.Frame()) app.Frame()->Tree().NavigateToUrl(url);
  SessionEndSignals endSignals(app.Frame() ? app.Frame()->Handle() : nullptr);
  return app.Run();
}
