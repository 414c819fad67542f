// Win32-style messages on top of a thread's event loop: every thread that runs a loop (a
// single-threaded apartment, or a user-interface thread) has a message queue, so programs with
// windows and servers without windows run the same loop.
#pragma once

#include "platform/base/types.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0;
constexpr UINT PM_REMOVE = 0x1;

struct POINT {
  LONG x;
  LONG y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);

// Posting never waits. A message posted to a window goes to the queue of the thread that made it.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// GetMessage waits for the next message of the calling thread, serving the thread's Qt events
// meanwhile; FALSE when it is WM_QUIT (whose wParam is the exit code), -1 on error. PeekMessage
// does not wait. Messages come in this order: messages sent from other threads are handed to
// their window procedures first; then posted messages in the order they were posted; then the
// quit that PostQuitMessage asked for (whatever the filter); then WM_TIMER of due timers. The
// filter hwnd NULL takes any message, (HWND)-1 only thread messages; filterMin and filterMax
// both 0 take every message number.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
// Calls the window procedure of msg->hwnd when the calling thread owns the window, or the
// timer procedure that a WM_TIMER carries in lParam. A CException that escapes the procedure
// goes to the program's AppModule::ProcessWndProcException, whose answer is the result.
LRESULT DispatchMessage(const MSG* msg);
// No keyboard input reaches these queues: nothing to translate, FALSE.
BOOL TranslateMessage(const MSG* msg);
// Calls the window procedure at once, on the calling thread when it owns the window. For another
// thread's window, that thread runs the procedure the next time it looks at its queue; the
// caller waits, serving messages sent to its own windows meanwhile.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Timers post WM_TIMER (or call the procedure) on the thread that set them. With a window, the
// id is the caller's; without one, a new id is returned. 0 on failure (a window of another
// thread). Setting a timer again restarts it. At most one WM_TIMER of a timer waits, however
// often it came due, and none comes after KillTimer. Periods are at least 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

// A window without a surface that only receives messages, owned by the calling thread. Its
// procedure gets WM_CREATE (answering -1 refuses the window) and, from DestroyWindow, WM_DESTROY;
// only the owning thread destroys it, and its windows go when the thread ends.
HWND CreateMessageWindow(WNDPROC proc, const char* name);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
DWORD GetWindowThreadId(HWND hwnd);
LONG_PTR SetWindowUserData(HWND hwnd, LONG_PTR data);
LONG_PTR GetWindowUserData(HWND hwnd);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
