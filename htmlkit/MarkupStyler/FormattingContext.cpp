/*
 * Keeps a device's settings and page geometry during a pass over a document, and turns words into
 * lines and lines into pages. AttachDC has to come before Reset, which reads the geometry from the
 * device. PlaceWord fills pendingLine; a full line is finished and handed to the current paragraph
 * for placing, CloseLine does the same for the paragraph's last line, and FinishLayout settles the
 * totals. Vertical moves add the same amount to penY and laidOutHeight, except in NewPage, which
 * only repositions the pen.
 */
#include "htmlkit/MarkupStyler/FormattingContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "htmlkit/MarkupStyler/TagClasses.h"

namespace {

LOGFONT DefaultFont() {
  LOGFONT lf{};
  lf.lfHeight = 110;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = 1;
  lf.lfQuality = 2;
  SetFaceName(&lf, "Times New Roman");
  return lf;
}

// A length in pixels, truncated; lengths past a million pixels are taken as a million.
int ToPixels(double pixels) {
  // NaN would pass through clamp unchanged, and converting it or an out-of-range double to int is
  // undefined.
  if (std::isnan(pixels)) return 0;
  return static_cast<int>(std::clamp(pixels, -1e6, 1e6));
}

// The resolution of the screen, for scaling display pixels to a printer.
int ScreenPixelsPerInch() {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!screen) return 96;
  int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  DeleteDC(screen);
  // Never zero, because ScreenToDevice divides by it.
  return dpi > 0 ? dpi : 96;
}

}  // namespace

FormattingContext::FormattingContext()
    : background(GetSysColor(COLOR_WINDOW)),
      defaultBackground(GetSysColor(COLOR_WINDOW)),
      font(DefaultFont()) {}

FormattingContext::~FormattingContext() {
  // Must come first: a font still selected into a device context cannot be deleted.
  DetachDC();
  for (auto& [key, handle] : fonts_) DeleteObject(handle);
}

// --- Device ---

void FormattingContext::AttachDC(HDC dc) {
  // Runs before the null check, so attaching a null device simply detaches the current one.
  DetachDC();
  if (!dc) return;
  dc_ = dc;
  technology = GetDeviceCaps(dc, TECHNOLOGY);
  dcFont_ = GetCurrentObject(dc, OBJ_FONT);
  dcTextColor_ = GetTextColor(dc);
  dcBackColor_ = GetBkColor(dc);
  dcBackMode_ = GetBkMode(dc);
}

void FormattingContext::DetachDC() {
  if (!dc_) return;
  if (dcFont_ && GetCurrentObject(dc_, OBJ_FONT) != dcFont_) SelectObject(dc_, dcFont_);
  // The device's colours and background mode are its own again.
  ::SetTextColor(dc_, dcTextColor_);
  SetBkColor(dc_, dcBackColor_);
  SetBkMode(dc_, dcBackMode_);
  dc_ = nullptr;
  dcFont_ = nullptr;
}

HFONT FormattingContext::FontFor(const LOGFONT& pointFont) {
  // The key is the raw bytes of the structure, so bytes after the face name's terminator count
  // too. The resolution is added because 11 points is about 15 pixels at 96 per inch but 92 at
  // 600.
  std::string key(reinterpret_cast<const char*>(&pointFont), sizeof pointFont);
  key += std::to_string(LogPixelsY());
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  HFONT handle = CreatePointFontIndirect(&pointFont, dc_);
  if (handle) fonts_.emplace(std::move(key), handle);
  return handle;
}

void FormattingContext::SelectFont() {
  if (!dc_) return;
  // Sizes from 1 to 720 points: markup may ask for any number.
  LOGFONT pointFont = font;
  // Only the copy is limited; `font` keeps the size the markup asked for.
  pointFont.lfHeight = std::clamp<LONG>(pointFont.lfHeight, 10, 7200);
  if (HFONT handle = FontFor(pointFont)) {
    if (GetCurrentObject(dc_, OBJ_FONT) != handle) SelectObject(dc_, handle);
  }
  ::SetTextColor(dc_, textColor);
}

void FormattingContext::ResetFont() {
  font = DefaultFont();
  textColor = 0;
  background = defaultBackground;
  backgroundSet = defaultBackgroundSet;
  drawFlags = defaultDrawFlags;
  SelectFont();
}

void FormattingContext::Reset() {
  ResetFont();
  alignment = 0;
  leftIndent = rightIndent = leftOffset = hangingIndent = 0;
  if (dc_) {
    if (IsDisplay()) {
      pageWidth = layoutWidth;
      pageHeight = layoutHeight;
      // The right edge is inclusive: bounds from 0 to 799 give a width of 800.
      if (!IsRectEmpty(&bounds)) pageWidth = bounds.right - bounds.left + 1;
    } else {
      pageWidth = GetDeviceCaps(dc_, HORZRES);
      pageHeight = GetDeviceCaps(dc_, VERTRES);
    }
    leftMargin = InchesToPixels(leftMarginInches);
    rightMargin = InchesToPixels(rightMarginInches);
    lineSpacing = ToPixels(lineSpacingInches * LogPixelsY());
    breakSpacing = ToPixels(breakSpacingInches * LogPixelsY());
    if (pageDecorator) {
      int reserve = 0;
      if (SUCCEEDED(pageDecorator->GetTopReserve(dc_, &reserve))) topReserve = reserve;
      reserve = 0;
      if (SUCCEEDED(pageDecorator->GetBottomReserve(dc_, &reserve))) bottomReserve = reserve;
    }
  }
  selectionAnchor = POINT{-1, -1};
  selectionPoint = POINT{-1, -1};
  selectionFirst.Release();
  selectionLast.Release();
  // With pagesLaidOut at zero, the next PlaceLine always opens a page, and that sets the pen.
  pageCount = pagesLaidOut = lineCount = breakCount = laidOutHeight = 0;
  widestStretch = currentStretch = 0;
  currentList = nullptr;
  currentLink = nullptr;
  currentParagraph = nullptr;
  pendingBlank = false;
}

// --- Units ---

int FormattingContext::LogPixelsX() const { return dc_ ? GetDeviceCaps(dc_, LOGPIXELSX) : 0; }
int FormattingContext::LogPixelsY() const { return dc_ ? GetDeviceCaps(dc_, LOGPIXELSY) : 0; }

int FormattingContext::InchesToPixels(double inches) const {
  return ToPixels(inches * LogPixelsX());
}

int FormattingContext::ScreenToDevice(int pixels) const {
  if (!dc_ || IsDisplay()) return pixels;
  // Multiplying first, in 64 bits, keeps precision and avoids overflow: 10 pixels at 600 per inch
  // against a 96 screen give 6000 / 96 = 62.
  return static_cast<int>(static_cast<int64_t>(pixels) * LogPixelsX() / ScreenPixelsPerInch());
}

// --- Pen ---

void FormattingContext::AdvanceY(int pixels) {
  penY += pixels;
  laidOutHeight += pixels;
}

void FormattingContext::NewPage() {
  penY = topReserve + 1;
  penX = LineStart();
  ++pagesLaidOut;
}

void FormattingContext::Advance(LineBox& line) {
  penX = LineStart();
  int advance = line.height + lineSpacing;
  penY += advance;
  ++lineCount;
  laidOutHeight += advance;
  // The gap before a line counts only when it continues a stretch: lines of 100 and 50 with a gap
  // of 4 make 154.
  if (currentStretch > 0) currentStretch += line.leadingGap;
  currentStretch += line.used;
  line.placed = true;
}

void FormattingContext::PlaceLine(LineBox& line) {
  if (pagesLaidOut > 0 && line.height <= RoomLeft()) return Advance(line);
  NewPage();
  line.MoveTo(penX, penY);
  line.moved = true;
  // A line taller than a whole page stays on the page begun for it.
  Advance(line);
}

void FormattingContext::LineBreak() {
  penY += breakSpacing;
  penX = LineStart();
  ++breakCount;
  laidOutHeight += breakSpacing;
  widestStretch = std::max(widestStretch, currentStretch);
  currentStretch = 0;
}

void FormattingContext::FinishLine(LineBox& line) {
  line.Finish();
  // On a tie the earlier line stays the widest.
  if (!widestLine || line.used > widestLine->used) widestLine = LinePtr(&line);
}

void FormattingContext::PlaceWord(Word& word) {
  ParagraphTag* paragraph = currentParagraph;
  if (!paragraph) return;
  // An empty line takes any word, so one wider than the line still gets placed. With 200 available
  // and 150 used, a word of 40 with overhang 2 fits after a gap of 5 (197) but not after 10 (202).
  if (pendingLine && !pendingLine->Empty() &&
      pendingLine->available < pendingLine->used + word.width + word.rightOverhang +
                                   (word.precededByBlank ? word.gapWidth : 0)) {
    LinePtr full = std::move(pendingLine);
    FinishLine(*full);
    paragraph->PlaceLine(*this, *full);
  }
  if (!pendingLine) {
    // penY is read after the full line was placed, so the new line starts below it.
    pendingLine = MakeCounted<LineBox>(LineStart(), penY, paragraph->AvailableWidth(*this));
    paragraph->lastLine = pendingLine;
    if (firstLineOfLayout) {
      widestLine = pendingLine;
      firstLineOfLayout = false;
    }
  }
  pendingLine->Add(word);
  word.lineBox = pendingLine;
  word.paragraph = Counted<HTMLLayout>(paragraph);
}

void FormattingContext::CloseLine() {
  ParagraphTag* paragraph = currentParagraph;
  if (!paragraph) return;
  // lastLine outlives its placing, so the `placed` flag is what stops a second call from placing
  // the line again.
  if (paragraph->lastLine && !paragraph->lastLine->placed) {
    LinePtr line = paragraph->lastLine;
    FinishLine(*line);
    paragraph->PlaceLine(*this, *line);
  }
  pendingLine.Release();
}

void FormattingContext::FinishLayout() {
  // A line still pending here is finished, so it can become the widest, but it is not placed and
  // adds no height.
  if (pendingLine) {
    FinishLine(*pendingLine);
    pendingLine.Release();
  }
  widestStretch = std::max(widestStretch, currentStretch);
  // The line break closing the last paragraph adds no space below the content.
  if (breakCount > 0) {
    laidOutHeight -= breakSpacing;
    penY -= breakSpacing;
  }
}

bool FormattingContext::InDrawArea(const RECT& r) const {
  if (!drawArea) return true;
  RECT painted = r, common;
  // Etched text is also painted one pixel right and down.
  if (drawFlags & kDrawEtched) {
    ++painted.right;
    ++painted.bottom;
  }
  // IntersectRect treats right and bottom edges as exclusive, so rectangles that merely touch do
  // not count. An etched word ending at 100 reaches an area starting at 100 only through the added
  // pixel.
  return IntersectRect(&common, &painted, &*drawArea) != FALSE;
}
