// The Qt window flags of a top-level window's style bits.
#pragma once

#include <Qt>

#include "platform/base/types.h"

// WS_POPUP without a caption: a frameless window; WS_EX_TOOLWINDOW: a tool window; WS_EX_TOPMOST:
// kept above other windows; WS_EX_DLGMODALFRAME or `dialog`: a dialog; otherwise a normal window
// with the title bar buttons the style asks for.
Qt::WindowFlags TopLevelFlagsOf(DWORD style, DWORD exStyle, bool dialog = false);
