// StoreMigrator ("Tamsel Update"): brings a database made by an earlier release of Tamsel to the
// form release 2.0 expects, in a dialog that says whether it is needed and runs the upgrade when
// the user starts it. It reaches the database only through the server.
//
// Exit codes: 0 when the dialog was closed; 1 when there is no display or the component runtime
// cannot start.
#include <cstdio>

#include "Tools/StoreMigrator/UpgradeDlg.h"
#include "platform/com/com.h"
#include "platform/ui/ui_application.h"

int main() {
  if (!DisplayNamed() || !EnsureUiApplication()) {
    std::fprintf(stderr, "StoreMigrator: there is no display to show the window on\n");
    return 1;
  }
  if (FAILED(CoInitialize(nullptr))) {
    std::fprintf(stderr, "StoreMigrator: cannot start the component runtime\n");
    return 1;
  }
  {
    UpgradeDlg dialog;
    dialog.DoModal(nullptr);
  }
  CoUninitialize();
  return 0;
}
