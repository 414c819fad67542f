/*
 * Maps system colour indexes to fixed values, independent of the desktop's theme, so callers get
 * the same colours on every machine.
 */
#include "platform/ui/draw/system_colors.h"

// The COLOR_ constants need distinct values, as equal case labels do not compile.
COLORREF GetSysColor(int index) {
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
    // An unknown index gives 0, the same value as black, so a caller cannot tell the two apart.
    default:
      return 0;
  }
}
