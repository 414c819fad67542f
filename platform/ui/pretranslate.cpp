/*
 * Offers an input message to a window and then its ancestors until one consumes it, with the
 * program's AppModule last. The attached translators are kept in ui_table, and this code only
 * walks them.
 */
#include "platform/ui/pretranslate.h"

#include <QWidget>

#include "platform/com/appmodule.h"
#include "platform/ui/window.h"
#include "platform/ui/window_table.h"

namespace {

// The window asked after hwnd: the parent of a child window; none after a top-level window.
HWND NextInWalk(HWND hwnd) {
  QWidget* widget = ui_table::WidgetOf(hwnd);
  // A top-level window can have a Qt parent too, such as a dialog's owner; stopping here keeps the
  // owner from being asked.
  if (!widget || widget->isWindow()) return nullptr;
  return ui_table::NearestWindow(widget->parentWidget());
}

}  // namespace

BOOL AttachPreTranslator(HWND hwnd, PreTranslator* translator) {
  return ui_table::Attach(hwnd, translator) ? TRUE : FALSE;
}

BOOL DetachPreTranslator(HWND hwnd, PreTranslator* translator) {
  return ui_table::Detach(hwnd, translator) ? TRUE : FALSE;
}

BOOL PreTranslateFrom(HWND from, MSG* msg) {
  if (!msg) return FALSE;
  for (HWND hwnd = from; hwnd; hwnd = NextInWalk(hwnd)) {
    if (Window* window = ui_table::WindowOf(hwnd))
      if (window->PreTranslateMessage(msg)) return TRUE;
    for (PreTranslator* translator : ui_table::AttachedTo(hwnd))
      if (translator->PreTranslate(msg)) return TRUE;
  }
  // Reached with a null from as well, since the loop then does not run.
  AppModule* app = GetAppModule();
  return app && app->PreTranslateMessage(msg) ? TRUE : FALSE;
}

BOOL PreTranslateInput(MSG* msg) { return msg ? PreTranslateFrom(msg->hwnd, msg) : FALSE; }
