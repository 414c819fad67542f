// The Curator program: started by the runtime with /Embedding when a client activates one of its
// classes; started by hand it registers its classes. Ends with 3827 when nobody holds it, when
// the login session ends (SIGTERM, SIGHUP) or on the administrative forced shutdown.
#include <signal.h>

#include <string>
#include <vector>

#include "curator/server/CuratorApp.h"
#include "Common/SessionEndSignals.h"

int main(int argc, char** argv) {
  // The standard error the server inherited from the program that activated it may have lost its
  // reader since: a notice or report written there must not end the server.
  signal(SIGPIPE, SIG_IGN);
  SessionEndSignals::HoldBack();
  CuratorApp app(std::vector<std::string>(argv + 1, argv + argc));
  if (!app.InitInstance()) {
    app.ExitInstance();
    return 1;
  }
  SessionEndSignals endSignals(app.TimerWindow());
  return app.Run();
}
