// A recording device: fixed, documented font metrics that need no fonts and no display, and a
// list of everything drawn on it, so that layout and drawing are tested headless and give the
// same numbers everywhere.
//
// Metrics of a font whose pixel height is h (-lfHeight; lfHeight itself when positive; 16 for 0):
//   ascent h - h/5, descent h/5, height h, no leading;
//   advance of a blank max(1, h/4); of a character from U+2E80 on (wide scripts) h; of any other
//   character max(1, h/2), plus 1 when the weight is 600 or more;
//   ABC widths: A 0; C -(h/8) for an italic character other than a blank, else 0; B the rest.
// A malformed UTF-8 byte counts as one character.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/draw/device_context.h"

struct RecordingSetup {
  int technology = DT_RASDISPLAY;
  int horzRes = 800;
  int vertRes = 600;
  int logPixelsX = 96;
  int logPixelsY = 96;
};

// One drawing call, in device coordinates.
struct RecordedOp {
  enum class Kind { kText, kRect, kLine };
  Kind kind;
  POINT at{};   // text: its cell's top-left corner; line: its start
  POINT to{};   // line: its end (not drawn)
  RECT rect{};  // rectangle: the area filled; text: the filled background, when opaque
  std::string text;
  LOGFONT font{};  // text only
  COLORREF color = 0;
  bool opaque = false;      // text drawn over a filled background
  COLORREF background = 0;  // that background's colour
  bool clipped = false;     // a clip area was in force
  RECT clip{};              // its bounds
};

class RecordingDC final : public DeviceContext {
 public:
  explicit RecordingDC(const RecordingSetup& setup) : setup_(setup) {}

  static int PixelHeight(const LOGFONT& font);
  static int Advance(const LOGFONT& font, char32_t ch);

  DeviceFacts Facts() const override;
  TEXTMETRIC MeasureFont(const LOGFONT& font) override;
  int MeasureText(const LOGFONT& font, std::string_view utf8) override;
  ABC MeasureChar(const LOGFONT& font, char32_t ch) override;
  void PaintText(POINT at, std::string_view utf8, const LOGFONT& font, COLORREF color,
                 const RECT* background, COLORREF backgroundColor) override;
  void PaintRect(const RECT& rect, COLORREF color) override;
  void PaintLine(POINT from, POINT to, COLORREF color, int width) override;

  const std::vector<RecordedOp>& Ops() const { return ops_; }
  // The texts drawn, in order.
  std::vector<std::string> Texts() const;
  void ClearOps() { ops_.clear(); }

 private:
  RecordedOp NewOp(RecordedOp::Kind kind) const;

  RecordingSetup setup_;
  std::vector<RecordedOp> ops_;
};

HDC CreateRecordingDC(const RecordingSetup& setup = {});
// The recording device behind dc, or NULL when dc is another kind of device.
RecordingDC* AsRecordingDC(HDC dc);
