// The drawing device: device contexts with fonts, text measuring and drawing, rectangles and
// lines, colours, a viewport origin and clipping, in the shape the components call them.
//
// A device context (HDC) is made over a QPainter (painter_dc.h), as the screen's information
// context (CreateDC("DISPLAY")), or as a recording device with fixed metrics for tests
// (recording_dc.h); all three answer the same calls. Coordinates are logical pixels: a logical
// point is drawn at point + viewport origin. Text is UTF-8; lengths are byte counts, and
// measuring and drawing work on whole characters.
//
// GDI objects (fonts, pens, brushes, regions) are made by the Create functions and freed with
// DeleteObject. A device holds the objects selected into it, so deleting a selected object is
// safe: it goes when the device lets go of it. Stock objects are never freed. Everything runs on
// the thread that made the device.
#pragma once

#include <string_view>

#include "platform/ui/edges.h"
#include "platform/ui/draw/geometry.h"
#include "platform/ui/colors.h"

class DeviceContext;
using HDC = DeviceContext*;

// --- Objects ---------------------------------------------------------------------------------

constexpr int LF_FACESIZE = 32;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;

// A font description. lfHeight < 0: the character height in pixels; > 0: the cell height; 0: the
// device's default. lfFaceName is UTF-8, NUL-terminated.
struct LOGFONT {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
};

struct TEXTMETRIC {
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
};

// The widths of one character: A the space before its ink (negative: it hangs out to the left),
// B the ink, C the space after (negative: it hangs out to the right). A + B + C is its advance.
struct ABC {
  int abcA;
  UINT abcB;
  int abcC;
};

struct GdiObject {
  enum class Kind { kFont, kPen, kBrush, kRegion };
  explicit GdiObject(Kind k) : kind(k) {}
  virtual ~GdiObject() = default;
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;

  const Kind kind;
  int holders = 1;  // the handle itself (until DeleteObject) and each device that selects it
  bool stock = false;
};

struct FontObject final : GdiObject {
  explicit FontObject(const LOGFONT& lf) : GdiObject(Kind::kFont), logFont(lf) {}
  LOGFONT logFont;
};

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

struct PenObject final : GdiObject {
  PenObject(int s, int w, COLORREF c) : GdiObject(Kind::kPen), style(s), width(w), color(c) {}
  int style;
  int width;
  COLORREF color;
};

struct BrushObject final : GdiObject {
  BrushObject(COLORREF c, bool h) : GdiObject(Kind::kBrush), color(c), hollow(h) {}
  COLORREF color;
  bool hollow;
};

struct RegionObject;

using HGDIOBJ = GdiObject*;
using HFONT = FontObject*;
using HPEN = PenObject*;
using HBRUSH = BrushObject*;
using HRGN = RegionObject*;

HFONT CreateFontIndirect(const LOGFONT* logFont);
// A font whose lfHeight is in tenths of a point: the height becomes -(tenths × LOGPIXELSY of the
// device / 720), truncated; a NULL device measures against the screen (96 pixels per inch
// without one).
HFONT CreatePointFontIndirect(const LOGFONT* logFont, HDC dc);
HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;
HGDIOBJ GetStockObject(int which);

// Selects a font, pen or brush and returns the one it replaces (NULL for a region or an invalid
// object: regions are selected with SelectClipRgn).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
BOOL DeleteObject(HRGN region);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Copies a font's LOGFONT (size sizeof(LOGFONT)); returns the bytes copied, 0 on failure.
int GetObject(HGDIOBJ object, int size, void* out);

// --- Devices ---------------------------------------------------------------------------------

constexpr int TECHNOLOGY = 2;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

int GetDeviceCaps(HDC dc, int index);
// driver "DISPLAY": an information context of the screen (measuring; drawing goes nowhere).
// NULL without a running graphical application or for any other driver.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* init);
BOOL DeleteDC(HDC dc);

// --- Colours ---------------------------------------------------------------------------------

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);

// --- Text ------------------------------------------------------------------------------------

// The width and height of `count` bytes of text in the selected font.
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics);
// ABC widths of the characters (code points) first..last.
BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* widths);
// Advances of the characters first..last.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths);
inline BOOL GetCharWidth(HDC dc, UINT first, UINT last, INT* widths) {
  return GetCharWidth32(dc, first, last, widths);
}

constexpr UINT ETO_OPAQUE = 0x2;
constexpr UINT ETO_CLIPPED = 0x4;
// Draws `count` bytes of text with its top-left corner at (x, y) in the selected font and text
// colour. In OPAQUE mode the text's cell is filled with the background colour first; ETO_OPAQUE
// fills `rect` instead, ETO_CLIPPED clips the text to it. dx (per-character advances) is ignored.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT* dx);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);

// --- Shapes ----------------------------------------------------------------------------------

int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Fills the rectangle with the colour; the device's colours stay as they were.
void FillSolidRect(HDC dc, const RECT* rect, COLORREF color);
// The outline in the selected pen, filled with the selected brush.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// A line in the selected pen from the current position up to (not including) (x, y), which then
// becomes the current position.
BOOL LineTo(HDC dc, int x, int y);

// A two-pixel 3-D edge inside the rectangle in the system shadow and highlight colours; with
// BF_ADJUST the rectangle shrinks by what the edge took.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags);

// --- Coordinates and clipping ----------------------------------------------------------------

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous);

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
// Narrows the clip area to the rectangle (logical coordinates).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
// Replaces the clip area by a copy of the region (device coordinates); NULL removes it.
int SelectClipRgn(HDC dc, HRGN region);
// The bounding rectangle of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, RECT* box);

// --- Regions ---------------------------------------------------------------------------------

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_COPY = 5;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
// dest := a combined with b (b unused for RGN_COPY). Answers the kind of the result.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
