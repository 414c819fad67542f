// How Qt's input reaches window procedures: keys through the application's filter (pre-translation
// for the focus window and its ancestors, then WM_KEYDOWN and friends to the focus window), mouse
// and the rest through each window's own filter (window_events.cpp). A procedure that leaves an
// input message to DefWindowProc gives it back to Qt; one that handles it consumes it.
#pragma once

#include "platform/ui/window_types.h"

class QKeyEvent;
class QWidget;

// Installs the application's key filter once (EnsureUiApplication does).
void InstallInputFilter();

// Sends an input message to a window and tells whether the procedure handled it (true) or left it
// to DefWindowProc (false).
bool DeliverInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Called by DefWindowProc: when `message` is the input under delivery to hwnd, it goes back to
// Qt (true); false when it came from elsewhere.
bool LeaveInputToQt(HWND hwnd, UINT message);

// A key message for the window `hwnd` from a Qt key event (wParam the virtual key, lParam the
// repeat count 1, bit 30 for a repeat, bit 31 for a release; WM_SYSKEY* while Alt is held).
MSG KeyMessageOf(const QKeyEvent& event, HWND hwnd);
// A key message sent by code (not from Qt): the key is delivered to the window's focused widget
// as a Qt key event, without pre-translation.
void DeliverKeyToWidget(QWidget* widget, UINT message, WPARAM vk);
