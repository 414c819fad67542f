// BuildLauncher: makes sure the current user has a ready database, carrying over the database
// record of an older installation first; installation scripts run it for each user. It has no
// main window: the administration component's wizard, or the notice that nothing is needed, is
// all it shows. It always ends with 0.
#include "Tools/BuildLauncher/BuildLaunch.h"
#include "Tools/shared/LauncherProgram.h"

int main() { return RunLauncherProgram("BuildLauncher", &RunBuildLauncher); }
