// FormattingContext: the state behind every pass over a document: the device context, the page
// geometry, the running formatting state (font, colours, indents, alignment, the current
// paragraph, list and link), the pen, and the counters the formatter reports.
#pragma once

#include <climits>
#include <optional>
#include <string>
#include <unordered_map>

#include "htmlkit/MarkupStyler/LineBox.h"
#include "htmlkit/MarkupStyler/StyleSheet.h"
#include "htmlkit/MarkupStyler/Word.h"
#include "htmlkit/interfaces/MarkupStyler.h"

class HTMLTagAnchor;
class HTMLTagList;
class ParagraphTag;

// Draw flags (IMarkupStyler::SetDrawFlags).
constexpr int kDrawTransparent = 0x1;
constexpr int kDrawEtched = 0x2;

class FormattingContext {
 public:
  FormattingContext();
  ~FormattingContext();
  FormattingContext(const FormattingContext&) = delete;
  FormattingContext& operator=(const FormattingContext&) = delete;

  // --- Device ---
  // Attaches a device (detaching any other), records its technology, its font, colours and
  // background mode. Detach gives them back to it.
  void AttachDC(HDC dc);
  void DetachDC();
  HDC dc() const { return dc_; }
  bool IsDisplay() const { return technology == DT_RASDISPLAY; }
  // Selects the current font (a point font for the device) and the current text colour.
  void SelectFont();
  // The current font back to 11-point Times New Roman, text colour black, background and draw
  // flags from their defaults; selects it.
  void ResetFont();
  // The layout reset: font, alignment, indents and offsets; the geometry of the attached
  // device; the page decorator's reserves; selection, counters and current objects.
  void Reset();

  // --- Units ---
  int LogPixelsX() const;
  int LogPixelsY() const;
  // inches × LOGPIXELSX, truncated (0 without a device).
  int InchesToPixels(double inches) const;
  // Display pixels on this device: unchanged on a display, scaled by the device's resolution
  // over the screen's (96 pixels per inch when no screen is known) on a printer.
  int ScreenToDevice(int pixels) const;

  // --- Geometry ---
  int LineStart() const { return leftMargin + leftIndent + leftOffset + hangingIndent; }
  int RightInset() const { return rightMargin + rightIndent; }
  int LineWidth() const {
    return pageWidth - leftMargin - rightMargin - leftIndent - rightIndent - leftOffset -
           hangingIndent;
  }
  int PageTextWidth() const { return pageWidth - leftMargin - rightMargin; }
  int RoomLeft() const { return pageHeight == -1 ? INT_MAX : pageHeight - penY - bottomReserve; }

  // --- Pen ---
  void PenToLineStart() { penX = LineStart(); }
  // Moves the pen down; the laid-out height grows by the same amount.
  void AdvanceY(int pixels);
  void AdvanceInches(double inches) { AdvanceY(InchesToPixels(inches)); }
  void NewPage();
  // Places a finished line at the pen: on the current page when it fits, else on a new page;
  // a line that does not fit on a fresh page is placed there anyway, so layout always ends.
  void PlaceLine(LineBox& line);
  void LineBreak();
  // Adds a word to the current line, finishing and placing the line first when the word does
  // not fit; starts a new line when there is none. Only while a paragraph is current.
  void PlaceWord(Word& word);
  // Finishes and places the current paragraph's unplaced line, if any; the next word starts a
  // new line.
  void CloseLine();
  // Finishes a line and keeps it as the widest when it is wider.
  void FinishLine(LineBox& line);
  void FinishLayout();
  // Whether a rectangle touches the area being drawn (everything when no area is set).
  bool InDrawArea(const RECT& r) const;

  // --- Fields (defaults as a new formatter has them) ---
  std::string title;
  int pageWidth = 0, pageHeight = 0;
  int leftMargin = 0, rightMargin = 0;
  int topReserve = 0, bottomReserve = 0;
  int lineSpacing = 0, breakSpacing = 0;
  int leftIndent = 0, rightIndent = 0;
  int leftOffset = 0, hangingIndent = 0;
  int pageCount = 0;
  int pagesLaidOut = 0;
  int lineCount = 0, breakCount = 0;
  int laidOutHeight = 0;
  int widestStretch = 0, currentStretch = 0;
  int layoutWidth = 800, layoutHeight = -1;
  double leftMarginInches = 0.25, rightMarginInches = 0.25;
  double lineSpacingInches = 0, breakSpacingInches = 0;
  BYTE flagA = 0, flagB = 0;
  COLORREF textColor = 0;
  COLORREF background;
  BYTE backgroundSet = 0;
  int drawFlags = 0;
  COLORREF defaultBackground;
  BYTE defaultBackgroundSet = 0;
  int defaultDrawFlags = 0;
  LOGFONT font{};  // lfHeight in tenths of a point
  int technology = -1;
  WordPtr selectionFirst, selectionLast;
  POINT selectionAnchor{-1, -1}, selectionPoint{-1, -1}, spareRange{0, 0};
  IMarkupPageDecorator* pageDecorator = nullptr;  // held by the formatter object
  IMarkupValueSource* valueSource = nullptr;      // held by the formatter object
  bool pendingBlank = false;
  HTMLTagList* currentList = nullptr;
  HTMLTagAnchor* currentLink = nullptr;
  ParagraphTag* currentParagraph = nullptr;
  SHORT alignment = 0;
  int penX = 0, penY = 0;
  int wordCounter = 1;
  RECT bounds{0, 0, 0, 0};  // the display rectangle
  StyleSheet styles;
  LinePtr pendingLine;  // the line words are being added to
  LinePtr widestLine;
  bool firstLineOfLayout = true;
  std::optional<RECT> drawArea;  // what the draw pass may paint, logical coordinates

 private:
  // Moves the pen below a line and counts it.
  void Advance(LineBox& line);
  HFONT FontFor(const LOGFONT& pointFont);

  HDC dc_ = nullptr;
  // What the device had selected and set when it was attached.
  HGDIOBJ dcFont_ = nullptr;
  COLORREF dcTextColor_ = 0, dcBackColor_ = 0;
  int dcBackMode_ = OPAQUE;
  // Point fonts made for devices, by font and vertical resolution.
  std::unordered_map<std::string, HFONT> fonts_;
};
