// DeviceContext: what stands behind an HDC. The base keeps the state every device has (selected
// objects, colours, background mode, viewport origin, pen position, clip area); a backend
// measures fonts and text and paints in device coordinates. The functions of gdi.h are the way
// to use a device; this header is for backends and for tests that look inside one.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/draw/gdi.h"

// An area: the union of its rectangles (device or logical pixels, as its user says).
struct Region {
  std::vector<RECT> rects;  // none of them empty

  void Assign(const RECT& rect);
  void Add(const RECT& rect);
  // The common part of both areas.
  Region Intersection(const Region& other) const;
  RECT Bounds() const;
  bool Contains(POINT point) const;
  bool Touches(const RECT& rect) const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int Kind() const;
};

struct RegionObject final : GdiObject {
  RegionObject() : GdiObject(GdiObject::Kind::kRegion) {}
  Region region;
};

struct DeviceFacts {
  int technology = DT_RASDISPLAY;
  int horzRes = 0;
  int vertRes = 0;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int bitsPixel = 32;
};

class DeviceContext {
 public:
  DeviceContext();
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // --- What a backend gives ---
  virtual DeviceFacts Facts() const = 0;
  virtual TEXTMETRIC MeasureFont(const LOGFONT& font) = 0;
  // The advance of UTF-8 text.
  virtual int MeasureText(const LOGFONT& font, std::string_view utf8) = 0;
  virtual ABC MeasureChar(const LOGFONT& font, char32_t ch) = 0;
  // Paints text with its cell's top-left corner at `at` (device pixels); with `background`, that
  // rectangle is filled with backgroundColor first. Clipping is applied by the backend.
  virtual void PaintText(POINT at, std::string_view utf8, const LOGFONT& font, COLORREF color,
                         const RECT* background, COLORREF backgroundColor) = 0;
  virtual void PaintRect(const RECT& rect, COLORREF color) = 0;
  // A line of `width` pixels from `from` up to, not including, `to`.
  virtual void PaintLine(POINT from, POINT to, COLORREF color, int width) = 0;
  // The device's own drawing area in device pixels (a painter's paint area, an image's size).
  virtual RECT DeviceBounds() const;
  // Called after the clip area changed.
  virtual void ClipChanged() {}

  // --- State kept for every device ---
  const LOGFONT& Font() const { return font_->logFont; }
  HGDIOBJ Select(HGDIOBJ object);
  HGDIOBJ Current(GdiObject::Kind kind) const;
  HPEN Pen() const { return pen_; }
  HBRUSH Brush() const { return brush_; }

  COLORREF textColor = 0;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  POINT viewportOrg{0, 0};
  POINT penPos{0, 0};

  // The clip area in device coordinates; nothing while the device is not clipped.
  const std::optional<Region>& Clip() const { return clip_; }
  void SetClip(std::optional<Region> clip);
  // DeviceBounds narrowed by the clip area, device coordinates.
  RECT VisibleBounds() const;

  POINT ToDevice(int x, int y) const { return POINT{x + viewportOrg.x, y + viewportOrg.y}; }
  RECT ToDevice(const RECT& r) const;

 private:
  HFONT font_;
  HPEN pen_;
  HBRUSH brush_;
  std::optional<Region> clip_;
};

// Takes a holder's reference on an object and gives one back (freeing the object at the last).
void HoldGdiObject(GdiObject* object);
void ReleaseGdiObject(GdiObject* object);
