#include "client/ActionManager/HostLayout.h"

#include <algorithm>

#include "platform/ui/screen_metrics.h"

namespace {

void PutLong(std::string* out, LONG value) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

LONG GetLong(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return static_cast<LONG>(v);
}

RECT Moved(RECT r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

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
  record->rect = RECT{GetLong(bytes, 0), GetLong(bytes, 4), GetLong(bytes, 8), GetLong(bytes, 12)};
  record->show = GetLong(bytes, 16);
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
  return SIZE{wishes.ptMaxSize.x + frameExtra.cx, height + frameExtra.cy};
}

RECT CentredIn(const RECT& area, SIZE size) {
  const LONG left = area.left + (RectWidth(area) - size.cx) / 2;
  const LONG top = area.top + (RectHeight(area) - size.cy) / 2;
  return RECT{left, top, left + size.cx, top + size.cy};
}

RECT LimitToScreens(RECT window, const RECT& screens) {
  if (RectWidth(window) > RectWidth(screens)) window.right = window.left + 600;
  if (RectHeight(window) > RectHeight(screens)) window.bottom = window.top + 440;
  return window;
}

RECT KeepOnScreens(RECT window, const RECT& screens) {
  if (window.left < screens.left)
    window = Moved(window, screens.left - window.left, 0);
  else if (window.right > screens.right)
    window = Moved(window, std::max(screens.right - window.right, screens.left - window.left), 0);
  if (window.top < screens.top)
    window = Moved(window, 0, screens.top - window.top);
  else if (window.bottom > screens.bottom)
    window = Moved(window, 0, std::max(screens.bottom - window.bottom, screens.top - window.top));
  return window;
}

HostPlacement PlaceHostWindow(const RECT& current, const std::optional<WindowLayoutRecord>& stored,
                              const std::optional<MINMAXINFO>& wishes, SIZE frameExtra,
                              const HostScreens& screens) {
  HostPlacement placement{current, 1};
  if (stored && !IsRectEmpty(stored->rect)) {
    placement = HostPlacement{stored->rect, stored->show};
  } else if (wishes) {
    const SIZE size = WindowSizeForWishes(*wishes, frameExtra);
    placement.rect = RECT{current.left, current.top, current.left + size.cx, current.top + size.cy};
    if (current.left == 0 && current.top == 0) placement.rect = CentredIn(screens.work, size);
  }
  placement.rect = KeepOnScreens(LimitToScreens(placement.rect, screens.all), screens.all);
  return placement;
}
