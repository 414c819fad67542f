/*
 * Builds Qt window flags from style bits, choosing the window type first and then adding hints;
 * the type is assigned, not combined, so a tool window wins over a dialog.
 */
#include "platform/ui/window_flags.h"

#include "platform/ui/window_types.h"

Qt::WindowFlags TopLevelFlagsOf(DWORD style, DWORD exStyle, bool dialog) {
  Qt::WindowFlags flags = Qt::Window;
  if (dialog || (exStyle & WS_EX_DLGMODALFRAME)) flags = Qt::Dialog;
  if (exStyle & WS_EX_TOOLWINDOW) flags = Qt::Tool;
  // WS_CAPTION covers two bits, so the whole mask is compared: a pop-up with only WS_BORDER still
  // counts as having no caption.
  if ((style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION) {
    flags |= Qt::FramelessWindowHint;
  } else {
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (!(style & WS_CHILD) && (style & WS_THICKFRAME) && !dialog) {
      if (style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
      if (style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
    }
  }
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}
