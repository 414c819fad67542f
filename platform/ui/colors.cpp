#include "platform/ui/colors.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

QColor ColorOf(COLORREF color) {
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

COLORREF ColorRefOf(const QColor& color) {
  return RGB(static_cast<BYTE>(color.red()), static_cast<BYTE>(color.green()),
             static_cast<BYTE>(color.blue()));
}

COLORREF GetSysColor(int index) {
  const QPalette palette = QApplication::palette();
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
