/*
 * Converts between packed COLORREF values and QColor, and answers system colour indexes in the
 * packed form. GetSysColor first checks which kind of application object is running. With a GUI
 * application it maps the index to a role of the current Qt palette and packs the result through
 * ColorRefOf; without one it takes a fixed value from ClassicSysColor. Both routes end in black
 * for an index they do not list.
 */
#include "platform/ui/colors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QColor>
#include <QPalette>

QColor ColorOf(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// QColor's alpha is dropped because a COLORREF has no place for it, so a translucent colour sent
// through here and back through ColorOf returns opaque.
COLORREF ColorRefOf(const QColor& color) {
  return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
             static_cast<BYTE>(color.blue()));
}

namespace {

// The classic scheme, for processes without a GUI application (headless layout and its tests),
// so that what they draw is the same everywhere.
COLORREF ClassicSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 84, 227);
    case COLOR_INACTIVECAPTION:
      return RGB(122, 150, 223);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
      return RGB(212, 208, 200);
    case COLOR_INACTIVEBORDER:
      return RGB(212, 208, 200);
    case COLOR_HIGHLIGHT:
      return RGB(49, 106, 197);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW:
      return RGB(64, 64, 64);
    case COLOR_3DLIGHT:
      return RGB(212, 208, 200);
    case COLOR_INFOTEXT:
      return RGB(0, 0, 0);
    case COLOR_INFOBK:
      return RGB(255, 255, 225);
    default:
      return 0;
  }
}

}  // namespace

COLORREF GetSysColor(int index) {
  // instance() is null before an application object exists, and a plain QCoreApplication in a
  // console process; the cast gives null for both, so the palette is not touched in either case.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return ClassicSysColor(index);
  // Fetched anew on each call, so a changed palette shows at the next call; callers that keep a
  // COLORREF have to ask again.
  const QPalette palette = QApplication::palette();
  // The one-argument color() reads the palette's current colour group, while the inactive helper
  // below names its group outright.
  auto active = [&](QPalette::ColorRole role) { return ColorRefOf(palette.color(role)); };
  auto inactive = [&](QPalette::ColorRole role) {
    return ColorRefOf(palette.color(QPalette::Inactive, role));
  };
  switch (index) {
    case COLOR_SCROLLBAR:
    case COLOR_BTNFACE:
    case COLOR_MENU:
      return active(QPalette::Button);
    case COLOR_BACKGROUND:
      return active(QPalette::Dark);
    case COLOR_ACTIVECAPTION:
    case COLOR_HIGHLIGHT:
      return active(QPalette::Highlight);
    case COLOR_INACTIVECAPTION:
      // Derived, as the palette has no role for an inactive caption: darker(115) divides the
      // brightness by 1.15, so a window grey of 230 becomes 200 and the caption stands out from
      // the window around it.
      return ColorRefOf(palette.color(QPalette::Window).darker(115));
    case COLOR_WINDOW:
      return active(QPalette::Base);
    case COLOR_WINDOWFRAME:
    case COLOR_3DDKSHADOW:
      return active(QPalette::Shadow);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
      return active(QPalette::Text);
    case COLOR_CAPTIONTEXT:
    case COLOR_HIGHLIGHTTEXT:
      return active(QPalette::HighlightedText);
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
      return active(QPalette::Window);
    case COLOR_BTNSHADOW:
      return active(QPalette::Mid);
    case COLOR_GRAYTEXT:
      // Grey text is the ordinary text role in the Disabled group, so it follows the palette's own
      // look for disabled controls.
      return ColorRefOf(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT:
      return active(QPalette::ButtonText);
    case COLOR_INACTIVECAPTIONTEXT:
      return inactive(QPalette::WindowText);
    case COLOR_BTNHIGHLIGHT:
      return active(QPalette::Light);
    case COLOR_3DLIGHT:
      return active(QPalette::Midlight);
    case COLOR_INFOTEXT:
      return active(QPalette::ToolTipText);
    case COLOR_INFOBK:
      return active(QPalette::ToolTipBase);
    default:
      return RGB(0, 0, 0);
  }
}
