// Input as a user gives it, for tests that drive another program on their X display: the pointer
// moved and clicked, keys typed, through the X server's test extension (its library is loaded
// when first used; the web engine's packages bring it along).
#pragma once

#include <string>

namespace tamsel::testing {

// Empty when input can be sent to the display that DISPLAY names; otherwise why not.
std::string XInputMissing();
// A left click at the screen point. False when no input can be sent.
bool ClickAt(int x, int y);
// A right click at the screen point (a context menu opens so).
bool RightClickAt(int x, int y);
// Two left clicks in quick succession at the screen point (a word is selected so).
bool DoubleClickAt(int x, int y);
// The left button pressed at one screen point, the pointer moved in steps to the other, and the
// button let go there (text is selected so).
bool DragBetween(int fromX, int fromY, int toX, int toY);
// Types the text (printable ASCII), key by key, into the window that has the focus.
bool TypeText(const std::string& text);
// Presses and releases one key by its X name ("Return", "Tab", "Escape", "b"), with the modifier
// key of that name ("Alt_L", "Control_L") held when one is given.
bool PressKey(const char* keyName, const char* modifierName = nullptr);

}  // namespace tamsel::testing
