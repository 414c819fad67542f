// Devices over Qt painting: a device context that draws through a QPainter (on a widget, an
// image or a printer), and the screen's information context behind CreateDC("DISPLAY").
#pragma once

#include "platform/ui/draw/gdi.h"

class QPainter;

// A device over an active painter that the caller owns and keeps active while the device lives;
// free it with DeleteDC, which leaves the painter as it found it. Logical point (0, 0) is the
// painter's (0, 0). The device is a printer (DT_RASPRINTER) when the painter draws on a printer
// or a PDF file, else a display (DT_RASDISPLAY); its resolution is the paint device's logical
// resolution, its size the paint device's size, and its drawing area the painter's clip area
// when the painter has one.
HDC CreatePainterDC(QPainter* painter);
