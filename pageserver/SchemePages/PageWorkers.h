// The worker threads of the page server: one per category, object or XML page, never waited for.
// The library must not be unloaded while one still runs (its code would go from under it), so the
// module asks PageWorkersGone before it lets itself be unloaded. A program whose thread manager is
// active (the browser) counts them with its other worker threads before it quits: the first
// worker started on its thread enters a thread holder of the page server there.
#pragma once

#include <functional>

// Runs the work on a new thread; false when no thread can be made.
bool StartPageWorker(std::function<void()> work);
// Whether every worker thread has ended (those that have are collected).
bool PageWorkersGone();
// The worker threads that still run (those that ended are collected).
size_t RunningPageWorkers();
