// The management dialog's actions on the database, each with the component runtime initialised for
// its own duration: creation through a client's session opening (which asks the administration
// component to create a missing database), destruction, backup and restoration through the
// administration component's IStoreSteward, whose wizards report their own outcome. What fails on
// the way there is shown in a message box above `owner`.
#pragma once

#include "platform/base/types.h"

// Destroys the database when its record or its folder exists; otherwise opens and closes a
// session as the client "Orvale Control Panel applet", which creates it.
void CreateOrDestroyDatabase(HWND owner);
void BackUpDatabase(HWND owner);
void RestoreDatabase(HWND owner);

// Shows a text of the applet's string table (filled printf-style) with the exclamation icon.
void ShowAppletMessage(HWND owner, UINT stringId, ...);
