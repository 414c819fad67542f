// The gdi.h functions over DeviceContext; painter_dc.cpp adds CreateDC.
#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/base/unicode.h"
#include "platform/ui/draw/device_context.h"

namespace {

// A null text or a count of zero or less gives an empty view. The text's end is not searched for,
// so callers must pass the real byte count.
std::string_view TextOf(LPCSTR text, int count) {
  if (!text || count <= 0) return {};
  return std::string_view(text, static_cast<size_t>(count));
}

}  // namespace

// --- Objects ---

HFONT CreateFontIndirect(const LOGFONT* logFont) {
  if (!logFont) return nullptr;
  LOGFONT lf = *logFont;
  // Terminates the name before strlen reads it; a name filling all LF_FACESIZE bytes loses its
  // last one.
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  // Bytes after the name's end are cleared, so that equal fonts have equal descriptions.
  size_t length = std::strlen(lf.lfFaceName);
  std::memset(lf.lfFaceName + length, 0, LF_FACESIZE - length);
  return new FontObject(lf);
}

// Takes lfHeight in tenths of a point; 720 is 72 points to the inch times ten. At 96 dpi a height
// of 120 (12 points) gives 96 * 120 / 720 = 16, stored as -16. Without a device, 96 dpi is
// assumed.
HFONT CreatePointFontIndirect(const LOGFONT* logFont, HDC dc) {
  if (!logFont) return nullptr;
  LOGFONT lf = *logFont;
  int dpi = dc ? dc->Facts().logPixelsY : 96;
  // The product is formed in 64 bits so that a large height cannot overflow, and the division
  // truncates: 80 at 96 dpi gives 10, not 11.
  LONG pixels = static_cast<LONG>(static_cast<int64_t>(dpi) * lf.lfHeight / 720);
  lf.lfHeight = -std::abs(pixels);
  return CreateFontIndirect(&lf);
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // A width of zero or less becomes one pixel.
  return new PenObject(style, std::max(width, 1), color);
}

HBRUSH CreateSolidBrush(COLORREF color) { return new BrushObject(color, false); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  if (!dc || !object) return nullptr;
  return dc->Select(object);
}

// Gives back one reference. An object still selected in a device stays alive until the device
// selects another or is destroyed; a stock object is left untouched, also with TRUE.
BOOL DeleteObject(HGDIOBJ object) {
  if (!object) return FALSE;
  ReleaseGdiObject(object);
  return TRUE;
}

BOOL DeleteObject(HRGN region) { return DeleteObject(static_cast<HGDIOBJ>(region)); }

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_FONT:
      return dc->Current(GdiObject::Kind::kFont);
    case OBJ_PEN:
      return dc->Current(GdiObject::Kind::kPen);
    case OBJ_BRUSH:
      return dc->Current(GdiObject::Kind::kBrush);
    default:
      return nullptr;
  }
}

// Answers for fonts only. A buffer smaller than a LOGFONT gets nothing and the result is 0.
int GetObject(HGDIOBJ object, int size, void* out) {
  if (!object || object->kind != GdiObject::Kind::kFont || !out ||
      size < static_cast<int>(sizeof(LOGFONT)))
    return 0;
  std::memcpy(out, &static_cast<HFONT>(object)->logFont, sizeof(LOGFONT));
  return sizeof(LOGFONT);
}

// --- Devices ---

int GetDeviceCaps(HDC dc, int index) {
  if (!dc) return 0;
  DeviceFacts facts = dc->Facts();
  switch (index) {
    case TECHNOLOGY:
      return facts.technology;
    case HORZRES:
      return facts.horzRes;
    case VERTRES:
      return facts.vertRes;
    case BITSPIXEL:
      return facts.bitsPixel;
    case LOGPIXELSX:
      return facts.logPixelsX;
    case LOGPIXELSY:
      return facts.logPixelsY;
    default:
      return 0;
  }
}

BOOL DeleteDC(HDC dc) {
  if (!dc) return FALSE;
  delete dc;
  return TRUE;
}

// --- Colours ---

COLORREF SetTextColor(HDC dc, COLORREF color) {
  // CLR_INVALID marks a missing device; otherwise the colour setters return the previous colour,
  // so a caller can put it back.
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->textColor, color);
}

COLORREF GetTextColor(HDC dc) { return dc ? dc->textColor : CLR_INVALID; }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->bkColor, color);
}

COLORREF GetBkColor(HDC dc) { return dc ? dc->bkColor : CLR_INVALID; }

int SetBkMode(HDC dc, int mode) {
  // 0 is the failure value, and an unknown mode leaves the current one in place.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->bkMode, mode);
}

int GetBkMode(HDC dc) { return dc ? dc->bkMode : 0; }

// --- Text ---

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, SIZE* size) {
  // A zero count is valid even with a null text, and the height is still the font's.
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  const LOGFONT& font = dc->Font();
  size->cx = dc->MeasureText(font, TextOf(text, count));
  size->cy = dc->MeasureFont(font).tmHeight;
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
  if (!dc || !metrics) return FALSE;
  *metrics = dc->MeasureFont(dc->Font());
  return TRUE;
}

BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* widths) {
  // Both ends of the range are included, so `widths` needs last - first + 1 entries: 65 to 90
  // fills 26. The limit is the highest Unicode code point, which also keeps the loop counter from
  // wrapping.
  if (!dc || !widths || last < first || last > 0x10FFFF) return FALSE;
  for (UINT ch = first; ch <= last; ++ch) widths[ch - first] = dc->MeasureChar(dc->Font(), ch);
  return TRUE;
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, INT* widths) {
  if (!dc || !widths || last < first || last > 0x10FFFF) return FALSE;
  for (UINT ch = first; ch <= last; ++ch) {
    ABC abc = dc->MeasureChar(dc->Font(), ch);
    // The three parts add up to the advance. The outer two may be negative where a glyph
    // overhangs: -1 + 8 + 0 gives 7. The unsigned middle part is cast to keep the sum signed.
    widths[ch - first] = abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
  }
  return TRUE;
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const INT*) {
  if (!dc || (count > 0 && !text)) return FALSE;
  std::string_view utf8 = TextOf(text, static_cast<int>(count));
  const LOGFONT& font = dc->Font();
  POINT at = dc->ToDevice(x, y);
  std::optional<Region> savedClip;
  bool clipToRect = rect && (options & ETO_CLIPPED);
  if (clipToRect) {
    // May hold nothing, in which case restoring it at the end makes the device unclipped again.
    savedClip = dc->Clip();
    Region area;
    area.Assign(dc->ToDevice(*rect));
    // Narrows an existing clip area instead of replacing it, so the text cannot escape the
    // caller's clipping.
    dc->SetClip(savedClip ? savedClip->Intersection(area) : area);
  }
  // Filled after the clip is set, so it is clipped too, and before the text, which it would
  // otherwise cover.
  if (rect && (options & ETO_OPAQUE)) dc->PaintRect(dc->ToDevice(*rect), dc->bkColor);
  RECT cell;
  const RECT* background = nullptr;
  // The text's own cell is filled only when ETO_OPAQUE is absent. Text 50 wide and 16 high at
  // device point (10, 20) gets the cell {10, 20, 60, 36}.
  if (dc->bkMode == OPAQUE && !(options & ETO_OPAQUE) && !utf8.empty()) {
    cell =
        RECT{at.x, at.y, at.x + dc->MeasureText(font, utf8), at.y + dc->MeasureFont(font).tmHeight};
    background = &cell;
  }
  if (!utf8.empty()) dc->PaintText(at, utf8, font, dc->textColor, background, dc->bkColor);
  if (clipToRect) dc->SetClip(savedClip);
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  // Refused before the cast, which would turn -1 into a huge unsigned count.
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

// --- Shapes ---

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (!dc || !rect || !brush) return 0;
  // A hollow brush paints nothing but still counts as success.
  if (!brush->hollow) dc->PaintRect(dc->ToDevice(*rect), brush->color);
  return 1;
}

void FillSolidRect(HDC dc, const RECT* rect, COLORREF color) {
  if (dc && rect) dc->PaintRect(dc->ToDevice(*rect), color);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return FALSE;
  HBRUSH brush = dc->Brush();
  if (!brush->hollow) dc->PaintRect(dc->ToDevice(RECT{left, top, right, bottom}), brush->color);
  HPEN pen = dc->Pen();
  if (pen->style != PS_NULL) {
    // The right and bottom bounds are exclusive, so the outline runs through the last pixels
    // inside: for 0, 0, 10, 5 with no origin shift, b is (9, 4). PaintLine leaves out its end
    // point, hence the + 1 on each line to cover the corners.
    POINT a = dc->ToDevice(left, top), b = dc->ToDevice(right - 1, bottom - 1);
    dc->PaintLine(a, POINT{b.x + 1, a.y}, pen->color, pen->width);
    dc->PaintLine(POINT{b.x, a.y}, POINT{b.x, b.y + 1}, pen->color, pen->width);
    dc->PaintLine(POINT{a.x, b.y}, POINT{b.x + 1, b.y}, pen->color, pen->width);
    dc->PaintLine(a, POINT{a.x, b.y + 1}, pen->color, pen->width);
  }
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = dc->penPos;
  // Kept in logical coordinates, so a later change of the viewport origin also shifts where the
  // next line starts.
  dc->penPos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  if (!dc) return FALSE;
  HPEN pen = dc->Pen();
  if (pen->style != PS_NULL)
    dc->PaintLine(dc->ToDevice(dc->penPos.x, dc->penPos.y), dc->ToDevice(x, y), pen->color,
                  pen->width);
  // The position moves even when a null pen draws nothing. The end pixel is left unpainted, and a
  // following LineTo starts on it.
  dc->penPos = POINT{x, y};
  return TRUE;
}

namespace {

// One ring of an edge: its top and left sides in one colour, bottom and right in another.
void EdgeRing(HDC dc, const RECT& r, UINT flags, COLORREF topLeft, COLORREF bottomRight) {
  if (IsRectEmpty(&r)) return;
  auto fill = [&](LONG l, LONG t, LONG rr, LONG b, COLORREF c) {
    dc->PaintRect(dc->ToDevice(RECT{l, t, rr, b}), c);
  };
  if (flags & BF_TOP) fill(r.left, r.top, r.right, r.top + 1, topLeft);
  if (flags & BF_LEFT) fill(r.left, r.top, r.left + 1, r.bottom, topLeft);
  // Bottom and right come last, so with all sides drawn the top-right and bottom-left corners take
  // their colour.
  if (flags & BF_BOTTOM) fill(r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
  if (flags & BF_RIGHT) fill(r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

}  // namespace

// Draws up to two rings, each one pixel thick, the inner one inside the outer. If raised and
// sunken bits are both given for a ring, raised wins. With EDGE_RAISED and BF_ADJUST, {0, 0, 20,
// 10} comes back as {2, 2, 18, 8}.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!dc || !rect) return FALSE;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW), face = GetSysColor(COLOR_3DLIGHT);
  RECT r = *rect;
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    if (edge & BDR_RAISEDOUTER)
      EdgeRing(dc, r, flags, face, dark);
    else
      EdgeRing(dc, r, flags, shadow, light);
    InflateRect(&r, -1, -1);
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    if (edge & BDR_RAISEDINNER)
      EdgeRing(dc, r, flags, light, shadow);
    else
      EdgeRing(dc, r, flags, dark, face);
    InflateRect(&r, -1, -1);
  }
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

// --- Coordinates and clipping ---

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  if (!dc) return FALSE;
  if (previous) *previous = dc->viewportOrg;
  // Affects later conversions only; the clip area is in device coordinates and stays where it is.
  dc->viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  if (!dc || !origin) return FALSE;
  *origin = dc->viewportOrg;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* previous) {
  if (!dc) return FALSE;
  return SetViewportOrgEx(dc, dc->viewportOrg.x + dx, dc->viewportOrg.y + dy, previous);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  if (!dc) return ERROR;
  Region area;
  area.Assign(dc->ToDevice(RECT{left, top, right, bottom}));
  // An unclipped device takes the area itself. If nothing is common, the clip becomes an empty
  // region, which hides everything and differs from having no clip.
  Region clip = dc->Clip() ? dc->Clip()->Intersection(area) : area;
  int kind = clip.Kind();
  dc->SetClip(std::move(clip));
  return kind;
}

int SelectClipRgn(HDC dc, HRGN region) {
  if (!dc) return ERROR;
  if (!region) {
    dc->SetClip(std::nullopt);
    return SIMPLEREGION;
  }
  // The region is copied and taken as device coordinates without the viewport shift, so the caller
  // may change or delete its handle afterwards.
  dc->SetClip(region->region);
  return region->region.Kind();
}

int GetClipBox(HDC dc, RECT* box) {
  if (!dc || !box) return ERROR;
  RECT visible = dc->VisibleBounds();
  // Back to logical coordinates: with the origin at (5, 5), a visible left edge of 0 is reported
  // as -5.
  OffsetRect(&visible, -dc->viewportOrg.x, -dc->viewportOrg.y);
  *box = visible;
  if (IsRectEmpty(&visible)) return NULLREGION;
  return dc->Clip() ? dc->Clip()->Kind() : SIMPLEREGION;
}

// --- Regions ---

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  HRGN region = new RegionObject;
  region->region.Assign(RECT{left, top, right, bottom});
  return region;
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (!rect) return nullptr;
  return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  if (!region) return FALSE;
  region->region.Assign(RECT{left, top, right, bottom});
  return TRUE;
}

// `dest` must already exist; it may be the same region as `a` or `b`, since each result is
// complete before it is assigned. Errors leave it unchanged, and `b` is needed only for RGN_OR and
// RGN_AND.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  if (!dest || !a) return ERROR;
  switch (mode) {
    case RGN_COPY:
      dest->region = a->region;
      break;
    case RGN_OR: {
      if (!b) return ERROR;
      Region both = a->region;
      // Appends without merging, so two overlapping rectangles are reported as COMPLEXREGION.
      for (const RECT& r : b->region.rects) both.Add(r);
      dest->region = std::move(both);
      break;
    }
    case RGN_AND:
      if (!b) return ERROR;
      dest->region = a->region.Intersection(b->region);
      break;
    default:
      return ERROR;
  }
  return dest->region.Kind();
}

int GetRgnBox(HRGN region, RECT* box) {
  if (!region || !box) return ERROR;
  *box = region->region.Bounds();
  return region->region.Kind();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  // Right and bottom edges lie outside: the region 0, 0, 10, 10 contains (9, 9) but not (10, 9).
  return region && region->region.Contains(POINT{x, y});
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  // Needs a common area that is not empty; rectangles that merely share an edge do not count.
  return region && rect && region->region.Touches(*rect);
}
