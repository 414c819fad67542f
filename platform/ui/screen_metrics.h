// Screen metrics: the sizes of the screens and of the parts of windows, as GetSystemMetrics
// answers them, from Qt's screens and style.
#pragma once

#include "platform/ui/window_types.h"

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;

// SM_CXSCREEN and SM_CYSCREEN: the primary screen; SM_CXFULLSCREEN and SM_CYFULLSCREEN: the
// primary screen's work area (without panels) less a caption; SM_*VIRTUALSCREEN: the rectangle
// around all screens, whose left and top are negative when a screen lies left of or above the
// primary one. 0 for unknown indexes.
int GetSystemMetrics(int index);

// The rectangle around all screens, and the primary screen's work area, in screen pixels.
RECT VirtualScreenRect();
RECT PrimaryWorkArea();

constexpr UINT SPI_GETWORKAREA = 0x0030;
// SPI_GETWORKAREA writes PrimaryWorkArea into the RECT at param; FALSE for other actions.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);
