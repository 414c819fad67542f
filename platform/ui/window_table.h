// The layer's side of the window table: which Window object and widget stand behind a handle, and
// what is attached to it. The handles themselves are the runtime's (platform/com).
#pragma once

#include <vector>

#include "platform/ui/window_types.h"

class PreTranslator;
class WindowSubclass;
class QWidget;
class Window;

namespace ui_table {

void Bind(HWND hwnd, Window* window, QWidget* widget);
// Forgets the handle and returns what was attached to it.
std::vector<PreTranslator*> Unbind(HWND hwnd);

Window* WindowOf(HWND hwnd);
Window* WindowOfWidget(const QWidget* widget);
// The bound widget of a handle, NULL when none.
QWidget* WidgetOf(HWND hwnd);
// The handle of the bound window whose widget is `widget` or its closest ancestor; NULL if none.
HWND NearestWindow(const QWidget* widget);

bool Attach(HWND hwnd, PreTranslator* translator);
bool Detach(HWND hwnd, PreTranslator* translator);
std::vector<PreTranslator*> AttachedTo(HWND hwnd);

bool Subclass(HWND hwnd, WindowSubclass* subclass);
bool Unsubclass(HWND hwnd, WindowSubclass* subclass);
// The window's subclasses, in the order they were attached.
std::vector<WindowSubclass*> SubclassesOf(HWND hwnd);
// Detaches every subclass of the window and returns them.
std::vector<WindowSubclass*> TakeSubclasses(HWND hwnd);

// The bound windows directly below `widget`: its descendants that are bound, without looking
// inside them (so the children of those windows are not listed), in widget order.
std::vector<HWND> ChildWindows(const QWidget* widget);

}  // namespace ui_table
