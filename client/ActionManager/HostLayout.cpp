/*
 * Computes where a host window opens and turns its layout record into bytes and back.
 * PlaceHostWindow picks a rectangle from the stored record, the wishes or the current one, then
 * passes it through LimitToScreens and KeepOnScreens in that order. Coordinates are combined in 64
 * bits and clamped back to LONG by Sum. Bytes read back through ReadWindowLayoutBytes are checked
 * before use, so an implausible record counts as absent. Only MemoryLayoutStore holds state.
 */
#include "client/ActionManager/HostLayout.h"

#include <algorithm>
#include <cstdint>

#include "platform/ui/screen_metrics.h"

namespace {

// Works on the unsigned value, so a negative coordinate keeps its two's complement bits: -2 goes
// out as FE FF FF FF.
void PutLong(std::string* out, LONG value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

LONG GetLong(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  // Starts at the highest byte; the cast to unsigned char keeps a byte such as FE from being
  // sign-extended over the bits already gathered.
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return static_cast<LONG>(v);
}

LONG Clamped(int64_t value) {
  return static_cast<LONG>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

LONG Sum(LONG a, int64_t b) { return Clamped(int64_t{a} + b); }

RECT Moved(RECT r, int64_t dx, int64_t dy) {
  return RECT{Sum(r.left, dx), Sum(r.top, dy), Sum(r.right, dx), Sum(r.bottom, dy)};
}

bool IsNearCoordinate(LONG value) {
  return value >= -kLayoutCoordinateLimit && value <= kLayoutCoordinateLimit;
}

}  // namespace

bool IsPlausibleWindowLayout(const RECT& rect, LONG show) {
  for (LONG coordinate : {rect.left, rect.top, rect.right, rect.bottom})
    if (!IsNearCoordinate(coordinate)) return false;
  return show >= 0 && show <= kLayoutLastShowCommand;
}

std::string WindowLayoutBytes(const WindowLayoutRecord& record) {
  std::string bytes;
  PutLong(&bytes, record.rect.left);
  PutLong(&bytes, record.rect.top);
  PutLong(&bytes, record.rect.right);
  PutLong(&bytes, record.rect.bottom);
  PutLong(&bytes, record.show);
  return bytes;
}

bool ReadWindowLayoutBytes(const std::string& bytes, WindowLayoutRecord* record) {
  if (!record || bytes.size() != 20) return false;
  const RECT rect{GetLong(bytes, 0), GetLong(bytes, 4), GetLong(bytes, 8), GetLong(bytes, 12)};
  const LONG show = GetLong(bytes, 16);
  if (!IsPlausibleWindowLayout(rect, show)) return false;
  record->rect = rect;
  record->show = show;
  return true;
}

bool MemoryLayoutStore::Read(const GUID& key, WindowLayoutRecord* record) {
  auto it = records_.find(GuidToString(key));
  return it != records_.end() && ReadWindowLayoutBytes(it->second, record);
}

void MemoryLayoutStore::Write(const GUID& key, const WindowLayoutRecord& record) {
  records_[GuidToString(key)] = WindowLayoutBytes(record);
  ++writes_;
}

HostScreens CurrentHostScreens() { return HostScreens{VirtualScreenRect(), PrimaryWorkArea()}; }

SIZE WindowSizeForWishes(const MINMAXINFO& wishes, SIZE frameExtra) {
  const LONG height = wishes.ptMaxSize.y < 1 ? 0 : wishes.ptMaxSize.y;
  return SIZE{Sum(wishes.ptMaxSize.x, frameExtra.cx), Sum(height, frameExtra.cy)};
}

RECT CentredIn(const RECT& area, SIZE size) {
  // In an area 1920 wide a window of 600 gets left (1920 - 600) / 2 = 660 and right 1260; a window
  // larger than the area gets a negative offset and sticks out on both sides.
  const LONG left = Sum(area.left, (int64_t{area.right} - area.left - size.cx) / 2);
  const LONG top = Sum(area.top, (int64_t{area.bottom} - area.top - size.cy) / 2);
  return RECT{left, top, Sum(left, size.cx), Sum(top, size.cy)};
}

RECT LimitToScreens(RECT window, const RECT& screens) {
  const auto extent = [](LONG low, LONG high) { return int64_t{high} - low; };
  if (extent(window.left, window.right) > extent(screens.left, screens.right))
    window.right = Sum(window.left, 600);
  if (extent(window.top, window.bottom) > extent(screens.top, screens.bottom))
    window.bottom = Sum(window.top, 440);
  return window;
}

RECT KeepOnScreens(RECT window, const RECT& screens) {
  // For an edge beyond the right or bottom the smaller move wins: with screens from 0 to 500 and a
  // window from 100 to 700, the right edge asks for -200 but the left allows only -100, so the
  // window ends at 0 to 600 with its left edge in view.
  if (window.left < screens.left)
    window = Moved(window, int64_t{screens.left} - window.left, 0);
  else if (window.right > screens.right)
    window = Moved(
        window,
        std::max(int64_t{screens.right} - window.right, int64_t{screens.left} - window.left), 0);
  if (window.top < screens.top)
    window = Moved(window, 0, int64_t{screens.top} - window.top);
  else if (window.bottom > screens.bottom)
    window =
        Moved(window, 0,
              std::max(int64_t{screens.bottom} - window.bottom, int64_t{screens.top} - window.top));
  return window;
}

HostPlacement PlaceHostWindow(const RECT& current, const std::optional<WindowLayoutRecord>& stored,
                              const std::optional<MINMAXINFO>& wishes, SIZE frameExtra,
                              const HostScreens& screens) {
  HostPlacement placement{current, 1};
  // An empty stored rectangle is passed over like a missing record, together with its show
  // command, so 1 stays in force.
  if (stored && !IsRectEmpty(stored->rect)) {
    placement = HostPlacement{stored->rect, stored->show};
  } else if (wishes) {
    const SIZE size = WindowSizeForWishes(*wishes, frameExtra);
    placement.rect =
        RECT{current.left, current.top, Sum(current.left, size.cx), Sum(current.top, size.cy)};
    if (current.left == 0 && current.top == 0) placement.rect = CentredIn(screens.work, size);
  }
  // Shrinking comes first because KeepOnScreens only moves a window and cannot bring an oversized
  // one fully into view.
  placement.rect = KeepOnScreens(LimitToScreens(placement.rect, screens.all), screens.all);
  return placement;
}
