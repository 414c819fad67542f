/*
 * Answers window and screen measurements by asking Qt at each call, so nothing is cached and a
 * changed screen or style shows in the next answer. GetSystemMetrics builds on the two rectangle
 * functions and on StyleMetric, which supplies a fixed fallback when there is no widget style to
 * ask.
 */
#include "platform/ui/screen_metrics.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

namespace {

// Adds the width and height because QRect::right() and bottom() name the last pixel inside, while
// a RECT's edges lie one past it: 1920 pixels from 0 give right 1920, not 1919.
RECT RectOf(const QRect& r) {
  return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Widget styles exist only with a QApplication; under a plain QGuiApplication, or before any
// application object, the fallback is returned.
int StyleMetric(QStyle::PixelMetric metric, int fallback) {
  QStyle* style =
      qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
  return style ? style->pixelMetric(metric) : fallback;
}

}  // namespace

RECT VirtualScreenRect() {
  QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? RectOf(primary->virtualGeometry()) : RECT{0, 0, 0, 0};
}

RECT PrimaryWorkArea() {
  QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? RectOf(primary->availableGeometry()) : RECT{0, 0, 0, 0};
}

int GetSystemMetrics(int index) {
  QScreen* primary = QGuiApplication::primaryScreen();
  // Without a primary screen the null QRect makes the screen width and height 0.
  const QRect screen = primary ? primary->geometry() : QRect();
  const RECT work = PrimaryWorkArea();
  const RECT all = VirtualScreenRect();
  const int caption = StyleMetric(QStyle::PM_TitleBarHeight, 20);
  switch (index) {
    case SM_CXSCREEN:
      return screen.width();
    case SM_CYSCREEN:
      return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return StyleMetric(QStyle::PM_ScrollBarExtent, 16);
    case SM_CYCAPTION:
      return caption;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return StyleMetric(QStyle::PM_MenuBarItemSpacing, 0) + 20;
    case SM_CXFULLSCREEN:
      return RectWidth(work);
    case SM_CYFULLSCREEN:
      // A work area 1040 high with a caption of 20 gives 1020.
      return RectHeight(work) - caption;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXDRAG:
    case SM_CYDRAG:
      return QApplication::startDragDistance();
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return StyleMetric(QStyle::PM_IndicatorWidth, 13);
    case SM_XVIRTUALSCREEN:
      return all.left;
    case SM_YVIRTUALSCREEN:
      return all.top;
    case SM_CXVIRTUALSCREEN:
      return RectWidth(all);
    case SM_CYVIRTUALSCREEN:
      return RectHeight(all);
    case SM_CMONITORS:
      return static_cast<int>(QGuiApplication::screens().size());
    default:
      return 0;
  }
}

BOOL SystemParametersInfo(UINT action, UINT, void* param, UINT) {
  // A null param also answers FALSE, and nothing is written then.
  if (action != SPI_GETWORKAREA || !param) return FALSE;
  *static_cast<RECT*>(param) = PrimaryWorkArea();
  return TRUE;
}
