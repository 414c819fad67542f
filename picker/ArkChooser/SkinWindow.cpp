/*
 * Gives derived windows a guarded message path and default handling for creation, resizing and
 * erasing. A message enters WindowProc, which calls the virtual HandleMessage inside the guard; a
 * derived class overrides that and passes on what it does not handle. The font and colour exist
 * only after WM_CREATE has run here.
 */
#include "picker/ArkChooser/SkinWindow.h"

#include <QFontDatabase>
#include <QPainter>
#include <QWidget>

#include "Common/ReportMacros.h"
#include "platform/base/exception.h"
#include "platform/ui/colors.h"
#include "platform/ui/window_api.h"

namespace {

// The icon-title font; 11-point Arial when the system gives none.
QFont IconTitleFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // QFont gives a point size of -1 when the size was set in pixels, so such a font is replaced as
  // well.
  if (font.family().isEmpty() || font.pointSizeF() <= 0) font = QFont("Arial", 11);
  return font;
}

}  // namespace

LRESULT SkinWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    return HandleMessage(message, wParam, lParam);
  } catch (const CException& e) {
    REPORT_AT(kReportFailure, kCategoryCaught,
              "SkinWindow::WindowProc: caught a CException (see next message);  "
              "MSG=(0x%08lx,0x%08lx,0x%08lx).",
              static_cast<unsigned long>(message), static_cast<unsigned long>(wParam),
              static_cast<unsigned long>(lParam));
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_AT(kReportFailure, kCategoryCaught,
              "SkinWindow::WindowProc: caught an undescribed exception;  "
              "MSG=(0x%08lx,0x%08lx,0x%08lx).",
              static_cast<unsigned long>(message), static_cast<unsigned long>(wParam),
              static_cast<unsigned long>(lParam));
  }
  return 0;
}

LRESULT SkinWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      // A refusal is passed on before the colour and font are taken.
      if (Window::WindowProc(message, wParam, lParam) == -1) return -1;
      background_ = GetSysColor(COLOR_WINDOW);
      font_ = IconTitleFont();
      return 0;
    case WM_SIZE:
      Window::WindowProc(message, wParam, lParam);
      // The call is virtual, so a derived window measures against its new size before the repaint
      // is requested.
      RecalcLayout();
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      if (QPainter* painter = PaintPainter(wParam); painter && Widget())
        painter->fillRect(Widget()->rect(), ColorOf(background_));
      return TRUE;
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}
