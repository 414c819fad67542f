// WipeLauncher's work, which the installation runs to remove a user's database: the
// administration component destroys the database when its record names a folder that exists;
// otherwise dialog 129 says that nothing is needed.
#pragma once

#include "platform/ui/dialog_template.h"

// The whole run. Failures are reported (and the missing administration component told in a
// message box), never thrown.
void RunWipeLauncher();

// Dialog 129, "Destruction is not needed", whose two HTML buttons carry their stored properties.
const DialogTemplate& DestructionNotNeededTemplate();
constexpr int IDC_NO_DATABASE_TITLE = 1000;
constexpr int IDC_NO_DATABASE_TEXT = 1001;
