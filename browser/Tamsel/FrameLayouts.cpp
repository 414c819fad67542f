#include "browser/Tamsel/FrameLayouts.h"

#include "Common/ReportMacros.h"
#include "Common/StateStream.h"
#include "Common/StateStreamError.h"
#include "client/ActionManager/HostLayout.h"
#include "platform/base/exception.h"

namespace {

void WriteLong(StateStream& s, LONG value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const BYTE bytes[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8),
                         static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
  s.Write(bytes, 4);
}

LONG ReadLong(StateStream& s) {
  BYTE bytes[4] = {};
  s.Read(bytes, 4);
  return static_cast<LONG>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                           static_cast<uint32_t>(bytes[2]) << 16 |
                           static_cast<uint32_t>(bytes[3]) << 24);
}

// Runs the access on the stream; on failure the record is cut to nothing, so that the next start
// uses the defaults, and the failure is reported.
template <class Access>
void Guarded(IStream*& stream, const char* what, Access access) {
  try {
    access();
    return;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (const StateStreamError&) {
    REPORT_CAUGHT("An undescribed exception was caught %s.", what);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught %s.", what);
  }
  if (!stream) return;
  try {
    StateStream(stream).Truncate();
  } catch (...) {
  }
}

}  // namespace

void WindowLayout::SetRect(LONG left, LONG top, LONG right, LONG bottom) {
  const RECT next{left, top, right, bottom};
  if (EqualRect(rect, next)) return;
  rect = next;
  dirty = true;
}

void WindowLayout::Read() {
  IStream* stream = nullptr;
  Guarded(stream, "reading a WindowLayout", [&] {
    stream = GetReadStream();
    if (!stream) return;
    StateStream s(stream);
    RECT read{};
    read.left = ReadLong(s);
    read.top = ReadLong(s);
    read.right = ReadLong(s);
    read.bottom = ReadLong(s);
    const LONG readShow = ReadLong(s);
    if (!IsPlausibleWindowLayout(read, readShow)) {
      REPORT_WARNING(
          "WindowLayout::Read: a stored window layout lies beyond any screen; it is not used.");
      return;
    }
    rect = read;
    show = readShow;
    dirty = false;
  });
}

void WindowLayout::Write() {
  if (!dirty) return;
  IStream* stream = nullptr;
  Guarded(stream, "writing a WindowLayout", [&] {
    stream = GetWriteStream();
    if (!stream) return;
    StateStream s(stream);
    s.Seek(0);
    s.Truncate();
    WriteLong(s, rect.left);
    WriteLong(s, rect.top);
    WriteLong(s, rect.right);
    WriteLong(s, rect.bottom);
    WriteLong(s, show);
    dirty = false;
  });
}

void SplitterLayout::SetPosition(LONG newPosition) {
  if (present != 1 || position != newPosition) dirty = true;
  present = 1;
  position = newPosition;
}

void SplitterLayout::Read() {
  IStream* stream = nullptr;
  Guarded(stream, "reading a SplitterLayout", [&] {
    stream = GetReadStream();
    if (!stream) return;
    StateStream s(stream);
    BYTE flag = 0;
    s.Read(&flag, 1);
    const LONG readPosition = ReadLong(s);
    const LONG first = ReadLong(s);
    const LONG second = ReadLong(s);
    present = flag != 0 ? 1 : 0;
    position = readPosition;
    extra[0] = first;
    extra[1] = second;
    dirty = false;
  });
}

void SplitterLayout::Write() {
  if (!dirty) return;
  IStream* stream = nullptr;
  Guarded(stream, "writing a SplitterLayout", [&] {
    stream = GetWriteStream();
    if (!stream) return;
    StateStream s(stream);
    s.Seek(0);
    s.Truncate();
    s.Write(&present, 1);
    WriteLong(s, position);
    WriteLong(s, extra[0]);
    WriteLong(s, extra[1]);
    dirty = false;
  });
}
