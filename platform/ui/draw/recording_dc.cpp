/*
 * Stands in for a real device by computing text measures from the font height alone and appending
 * each paint call to a list. The measuring methods share PixelHeight and Advance, so widths of
 * texts and of single characters agree. The paint methods start from NewOp, which notes the clip
 * in force at that moment, and the list grows until ClearOps.
 */
#include "platform/ui/draw/recording_dc.h"

#include <algorithm>

#include "platform/base/unicode.h"

int RecordingDC::PixelHeight(const LOGFONT& font) {
  if (font.lfHeight < 0) return -font.lfHeight;
  return font.lfHeight > 0 ? font.lfHeight : 16;
}

// At height 16 a blank is 4 wide, a letter 8, a semibold letter 9 and a wide-script character 16.
// The lower bound keeps tiny fonts from measuring 0.
int RecordingDC::Advance(const LOGFONT& font, char32_t ch) {
  int h = PixelHeight(font);
  if (ch == U' ') return std::max(1, h / 4);
  if (ch >= 0x2E80) return h;
  return std::max(1, h / 2) + (font.lfWeight >= FW_SEMIBOLD ? 1 : 0);
}

DeviceFacts RecordingDC::Facts() const {
  DeviceFacts facts;
  facts.technology = setup_.technology;
  facts.horzRes = setup_.horzRes;
  facts.vertRes = setup_.vertRes;
  facts.logPixelsX = setup_.logPixelsX;
  facts.logPixelsY = setup_.logPixelsY;
  return facts;
}

TEXTMETRIC RecordingDC::MeasureFont(const LOGFONT& font) {
  int h = PixelHeight(font);
  TEXTMETRIC tm{};
  tm.tmHeight = h;
  // Subtracting the rounded descent makes both parts add up to the height: 13 gives 11 and 2.
  tm.tmAscent = h - h / 5;
  tm.tmDescent = h / 5;
  tm.tmAveCharWidth = std::max(1, h / 2);
  tm.tmMaxCharWidth = h;
  tm.tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
  tm.tmItalic = font.lfItalic;
  tm.tmUnderlined = font.lfUnderline;
  tm.tmStruckOut = font.lfStrikeOut;
  return tm;
}

int RecordingDC::MeasureText(const LOGFONT& font, std::string_view utf8) {
  int width = 0;
  // NextCodePoint moves i forward, so the loop has no step of its own.
  for (size_t i = 0; i < utf8.size();) width += Advance(font, NextCodePoint(utf8, &i));
  return width;
}

ABC RecordingDC::MeasureChar(const LOGFONT& font, char32_t ch) {
  int advance = Advance(font, ch);
  int c = (font.lfItalic && ch != U' ') ? -(PixelHeight(font) / 8) : 0;
  // B takes up what C gives away: an italic letter at height 16 has C -2 and B 10, which still
  // sums to its advance of 8.
  return ABC{0, static_cast<UINT>(advance - c), c};
}

RecordedOp RecordingDC::NewOp(RecordedOp::Kind kind) const {
  RecordedOp op;
  op.kind = kind;
  if (Clip()) {
    op.clipped = true;
    // Just the bounds are kept, so a clip of several rectangles is recorded as the box around
    // them.
    op.clip = Clip()->Bounds();
  }
  return op;
}

void RecordingDC::PaintText(POINT at, std::string_view utf8, const LOGFONT& font, COLORREF color,
                            const RECT* background, COLORREF backgroundColor) {
  RecordedOp op = NewOp(RecordedOp::Kind::kText);
  op.at = at;
  op.text = std::string(utf8);
  op.font = font;
  op.color = color;
  if (background) {
    op.opaque = true;
    op.rect = *background;
    op.background = backgroundColor;
  }
  ops_.push_back(std::move(op));
}

void RecordingDC::PaintRect(const RECT& rect, COLORREF color) {
  RecordedOp op = NewOp(RecordedOp::Kind::kRect);
  op.rect = rect;
  op.color = color;
  ops_.push_back(std::move(op));
}

// The pen width is not recorded, and `to` is stored as given, without stepping back from the end.
void RecordingDC::PaintLine(POINT from, POINT to, COLORREF color, int) {
  RecordedOp op = NewOp(RecordedOp::Kind::kLine);
  op.at = from;
  op.to = to;
  op.color = color;
  ops_.push_back(std::move(op));
}

std::vector<std::string> RecordingDC::Texts() const {
  std::vector<std::string> texts;
  for (const RecordedOp& op : ops_)
    if (op.kind == RecordedOp::Kind::kText) texts.push_back(op.text);
  return texts;
}

HDC CreateRecordingDC(const RecordingSetup& setup) { return new RecordingDC(setup); }

RecordingDC* AsRecordingDC(HDC dc) { return dynamic_cast<RecordingDC*>(dc); }
