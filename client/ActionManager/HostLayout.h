// Where the control host window opens: the stored layout of its control class, or the control's
// wished size, kept on the screen. Plain arithmetic that tests call without a window, and the
// store of the layout records.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/base/guid.h"
#include "platform/ui/window_types.h"

// The stored layout of a window: its normal rectangle (screen pixels) and its show command, five
// little-endian 32-bit values (left, top, right, bottom, show) in 20 bytes.
struct WindowLayoutRecord {
  RECT rect{0, 0, 0, 0};
  LONG show = 1;
};
// The farthest a stored coordinate may lie from the origin, in pixels; the show commands a record
// may hold (SW_HIDE .. SW_FORCEMINIMIZE).
inline constexpr LONG kLayoutCoordinateLimit = 1 << 25;
inline constexpr LONG kLayoutLastShowCommand = 11;
// Whether a stored rectangle and show command are within those bounds.
bool IsPlausibleWindowLayout(const RECT& rect, LONG show);
std::string WindowLayoutBytes(const WindowLayoutRecord& record);
// False (and *record unchanged) when the bytes are not exactly a record, when a coordinate lies
// beyond kLayoutCoordinateLimit, or when the show command is none.
bool ReadWindowLayoutBytes(const std::string& bytes, WindowLayoutRecord* record);

// The property of the per-user layout object under which the host window's record is kept.
inline constexpr GUID PropID_UIHostLayout = MakeGuid("{F75B92F9-2408-4C3B-B902-6273529E500A}");

// Where layout records are kept, by the GUID of what they belong to. Read answers false when
// nothing is stored; both may throw.
class WindowLayoutStore {
 public:
  virtual ~WindowLayoutStore() = default;
  virtual bool Read(const GUID& key, WindowLayoutRecord* record) = 0;
  virtual void Write(const GUID& key, const WindowLayoutRecord& record) = 0;
};

// Records kept in memory, as their bytes; counts its writes.
class MemoryLayoutStore final : public WindowLayoutStore {
 public:
  bool Read(const GUID& key, WindowLayoutRecord* record) override;
  void Write(const GUID& key, const WindowLayoutRecord& record) override;
  int Writes() const { return writes_; }

 private:
  std::map<std::string, std::string> records_;
  int writes_ = 0;
};

// The screens as the host window sees them: the rectangle around all screens, and the primary
// screen's work area (what a full-screen window of the primary screen may use).
struct HostScreens {
  RECT all;
  RECT work;
};
HostScreens CurrentHostScreens();

// The window size for a control's wishes (clamped already, ClampSizeWishes): the wished size and
// what the frame adds; a wished height below 1 counts as 0.
SIZE WindowSizeForWishes(const MINMAXINFO& wishes, SIZE frameExtra);
// The arithmetic below is done wide and its results held within LONG's range, so that far
// coordinates give far (or clamped) results, never an overflow.
//
// A rectangle of `size` in the middle of `area`.
RECT CentredIn(const RECT& area, SIZE size);
// A window wider than the screens becomes 600 pixels wide, one taller 440 pixels high.
RECT LimitToScreens(RECT window, const RECT& screens);
// Moves the window so that all of it lies on the screens: left and top edges first, then right
// and bottom. A screen left of or above the primary one (negative coordinates) counts.
RECT KeepOnScreens(RECT window, const RECT& screens);

// Where the window goes: the stored record when its rectangle is not empty; otherwise, with a
// control, its wishes (centred on the work area when the window stands at (0, 0)); otherwise the
// current rectangle; then limited and kept on the screens.
struct HostPlacement {
  RECT rect;
  LONG show;
};
HostPlacement PlaceHostWindow(const RECT& current, const std::optional<WindowLayoutRecord>& stored,
                              const std::optional<MINMAXINFO>& wishes, SIZE frameExtra,
                              const HostScreens& screens);
