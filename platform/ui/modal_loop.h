// The nested loop of modal dialogs, message boxes and popup menus: the thread's own message loop
// (GetMessage, DispatchMessage), so that while it runs the thread keeps serving Qt events, timers
// and the calls other apartments and processes make into its apartment.
#pragma once

#include <functional>

// Runs until `done` answers true, looking at it after every message. A WM_QUIT ends the loop
// early and is posted again for the loop outside; false then.
bool RunModalLoop(const std::function<bool()>& done);

// Makes the calling thread's modal loops look at their `done` again (posts WM_NULL to the thread).
void WakeModalLoop();
