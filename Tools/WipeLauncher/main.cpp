// WipeLauncher: destroys the current user's database; installation scripts run it when Tamsel is
// removed. It has no main window: the administration component's wizard, or the notice that
// nothing is needed, is all it shows. It always ends with 0.
#include "Tools/WipeLauncher/WipeLaunch.h"
#include "Tools/shared/LauncherProgram.h"

int main() { return RunLauncherProgram("WipeLauncher", &RunWipeLauncher); }
