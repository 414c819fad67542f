// The Balloons library's resources: the message box's template and help texts, the info box's
// menu and the close box's pictures.
#pragma once

#include "platform/ui/dialog_template.h"

// Dialog 130: the HTML message box, with its icon (1000) and its text, an HTML button (1001).
constexpr UINT kMessageBoxDialog = 130;
constexpr int kMessageIconId = 1000;
constexpr int kMessageTextId = 1001;
// Help on message boxes, and on their text.
constexpr UINT kMessageBoxHelpString = 61446;
constexpr UINT kMessageTextHelpString = 61447;
// Menu 130 "InfoBox".
constexpr UINT kInfoBoxMenu = 130;
constexpr UINT kAlwaysOnTopCommand = 32776;
constexpr UINT kCloseCommand = 32777;
// Bitmap 132: the close box, normal at x 0 and pressed at x 8, 8 by 8 pixels each.
constexpr UINT kCloseGlyphsBitmap = 132;

const DialogTemplate& MessageBoxTemplate();
