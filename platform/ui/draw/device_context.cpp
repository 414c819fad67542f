/*
 * Keeps the state that every drawing device shares, and the areas and counted objects it is built
 * on. Region is a plain list of non-empty rectangles, and its answers come from scanning that
 * list. A device holds a reference on each font, pen and brush selected into it, so an object
 * deleted while selected lives until the device lets go; stock objects stay outside the counting.
 * The clip area is stored in device coordinates, and each change is announced to the backend
 * through ClipChanged.
 */
#include "platform/ui/draw/device_context.h"

#include <algorithm>
#include <climits>
#include <cstring>

// --- Regions ---

void Region::Assign(const RECT& rect) {
  rects.clear();
  Add(rect);
}

// Skipping empty rectangles keeps the list free of them, which Kind relies on. Overlapping
// rectangles are stored as given, without merging.
void Region::Add(const RECT& rect) {
  if (!IsRectEmpty(&rect)) rects.push_back(rect);
}

// Intersects every pair, so 2 rectangles against 3 give at most 6; pairs without a common part add
// nothing.
Region Region::Intersection(const Region& other) const {
  Region out;
  for (const RECT& a : rects) {
    for (const RECT& b : other.rects) {
      RECT common;
      if (IntersectRect(&common, &a, &b)) out.rects.push_back(common);
    }
  }
  return out;
}

RECT Region::Bounds() const {
  RECT box{0, 0, 0, 0};
  // UnionRect ignores an empty operand, so the zero box at the start does not pull the origin into
  // the result.
  for (const RECT& r : rects) UnionRect(&box, &box, &r);
  return box;
}

bool Region::Contains(POINT point) const {
  return std::any_of(rects.begin(), rects.end(),
                     [&](const RECT& r) { return PtInRect(&r, point); });
}

bool Region::Touches(const RECT& rect) const {
  RECT common;
  return std::any_of(rects.begin(), rects.end(),
                     [&](const RECT& r) { return IntersectRect(&common, &r, &rect) != FALSE; });
}

// Counts rectangles, not shapes: two halves of one rectangle still give COMPLEXREGION.
int Region::Kind() const {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// --- Objects ---

void HoldGdiObject(GdiObject* object) {
  if (object && !object->stock) ++object->holders;
}

void ReleaseGdiObject(GdiObject* object) {
  if (object && !object->stock && --object->holders == 0) delete object;
}

namespace {

LOGFONT StockFont(LONG height) {
  LOGFONT lf{};
  // A negative height asks for the character height rather than the cell height.
  lf.lfHeight = height;
  lf.lfWeight = FW_NORMAL;
  return lf;
}

template <class T, class... Args>
T* MakeStock(Args... args) {
  T* object = new T(args...);
  // With this flag, holding and releasing do nothing, so a stock object survives any number of
  // selections and deletions.
  object->stock = true;
  return object;
}

}  // namespace

// The objects are made on the first call and shared by all devices afterwards; an unknown index
// gives null.
HGDIOBJ GetStockObject(int which) {
  static HBRUSH whiteBrush = MakeStock<BrushObject>(RGB(255, 255, 255), false);
  static HBRUSH blackBrush = MakeStock<BrushObject>(RGB(0, 0, 0), false);
  static HBRUSH nullBrush = MakeStock<BrushObject>(RGB(0, 0, 0), true);
  static HPEN whitePen = MakeStock<PenObject>(PS_SOLID, 1, RGB(255, 255, 255));
  static HPEN blackPen = MakeStock<PenObject>(PS_SOLID, 1, RGB(0, 0, 0));
  static HPEN nullPen = MakeStock<PenObject>(PS_NULL, 1, RGB(0, 0, 0));
  static HFONT systemFont = MakeStock<FontObject>(StockFont(-13));
  static HFONT guiFont = MakeStock<FontObject>(StockFont(-11));
  switch (which) {
    case WHITE_BRUSH:
      return whiteBrush;
    case BLACK_BRUSH:
      return blackBrush;
    case NULL_BRUSH:
      return nullBrush;
    case WHITE_PEN:
      return whitePen;
    case BLACK_PEN:
      return blackPen;
    case NULL_PEN:
      return nullPen;
    case SYSTEM_FONT:
      return systemFont;
    case DEFAULT_GUI_FONT:
      return guiFont;
    default:
      return nullptr;
  }
}

// --- Devices ---

DeviceContext::DeviceContext()
    : font_(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))),
      pen_(static_cast<HPEN>(GetStockObject(BLACK_PEN))),
      brush_(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) {}

DeviceContext::~DeviceContext() {
  ReleaseGdiObject(font_);
  ReleaseGdiObject(pen_);
  ReleaseGdiObject(brush_);
}

HGDIOBJ DeviceContext::Select(HGDIOBJ object) {
  GdiObject** slot = nullptr;
  switch (object->kind) {
    case GdiObject::Kind::kFont:
      slot = reinterpret_cast<GdiObject**>(&font_);
      break;
    case GdiObject::Kind::kPen:
      slot = reinterpret_cast<GdiObject**>(&pen_);
      break;
    case GdiObject::Kind::kBrush:
      slot = reinterpret_cast<GdiObject**>(&brush_);
      break;
    case GdiObject::Kind::kRegion:
      return nullptr;
  }
  GdiObject* previous = *slot;
  // Selecting the current object again changes no count.
  if (previous == object) return previous;
  // The new object is held before the old one is let go, so the slot always refers to a held
  // object.
  HoldGdiObject(object);
  *slot = object;
  // The caller gets the previous object back while the device still held it; it stays alive
  // as long as its handle has not been deleted.
  ReleaseGdiObject(previous);
  return previous;
}

HGDIOBJ DeviceContext::Current(GdiObject::Kind kind) const {
  switch (kind) {
    case GdiObject::Kind::kFont:
      return font_;
    case GdiObject::Kind::kPen:
      return pen_;
    case GdiObject::Kind::kBrush:
      return brush_;
    case GdiObject::Kind::kRegion:
      return nullptr;
  }
  return nullptr;
}

RECT DeviceContext::DeviceBounds() const {
  DeviceFacts facts = Facts();
  return RECT{0, 0, facts.horzRes, facts.vertRes};
}

void DeviceContext::SetClip(std::optional<Region> clip) {
  clip_ = std::move(clip);
  ClipChanged();
}

RECT DeviceContext::VisibleBounds() const {
  RECT bounds = DeviceBounds();
  if (!clip_) return bounds;
  RECT clipBox = clip_->Bounds();
  RECT visible;
  // A clip area wholly outside the device leaves an empty rectangle here.
  IntersectRect(&visible, &bounds, &clipBox);
  return visible;
}

RECT DeviceContext::ToDevice(const RECT& r) const {
  RECT out = r;
  OffsetRect(&out, viewportOrg.x, viewportOrg.y);
  return out;
}
