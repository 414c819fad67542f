// The process's table of windows that receive messages: handle, owning thread, window procedure.
// Message-only windows are made here; the user-interface layer enters its windows here too.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "platform/com/messages.h"

class CException;
class ThreadQueue;

constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_INVALID_THREAD_ID = 1444;

// The queue of the window's thread; NULL when hwnd is no window.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND hwnd);

// On the window's thread: the window procedure's answer to a message another thread sent (0 when
// the window has gone meanwhile).
LRESULT DeliverSentMessage(const MSG& msg);

// Removes the windows of a thread that ends, without calling their procedures.
void ForgetWindowsOfThread(DWORD threadId);

// Calls a window procedure. A framework exception that escapes it goes to the program's
// AppModule::ProcessWndProcException, whose answer is the message's result.
LRESULT CallWindowProcedure(WNDPROC proc, const MSG& msg);

// Where exceptions escaping window procedures go (appmodule.cpp).
LRESULT HandleWndProcException(const CException& e, const MSG& msg);
