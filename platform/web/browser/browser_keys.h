// The browser's own keys inside the control: reload (F5, Ctrl+R, Ctrl+F5), print (Ctrl+P), find
// (Ctrl+F, F3), open (Ctrl+O), new window (Ctrl+N), address (Ctrl+L), save (Ctrl+S), close
// (Ctrl+W), history (Ctrl+H), favourites (Ctrl+D), full screen (F11), back, forward and home
// (Alt+Left, Alt+Right, Alt+Home). The control acts on none of them; editing keys (Ctrl+C, Ctrl+V,
// Ctrl+B
// ...) and everything else reach the page.
#pragma once

#include "platform/com/messages.h"

// Whether msg (a key message) is one of those keys; `control` says whether Ctrl is held.
bool IsBrowserKey(const MSG& msg, bool control);
