// HtmlPane: how a window that shows formatted HTML holds and drives its one formatter
// (htmlkit/interfaces/MarkupStyler.h). The pane is no window: its owner decides rectangle, margins
// and colours and calls Format and Draw; the pane creates the formatter in-process, gives typed
// access to its properties, loads HTML held in a string, and puts the laid-out document on the
// clipboard as RTF, markup text and plain text, rendered when a reader asks.
//
// The typed accessors and Formatter() throw InterfaceExcep when no formatter is held: check
// CreateFormatter's answer first.
#pragma once

#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/COM/Interface.h"
#include "htmlkit/interfaces/MarkupStyler.h"
#include "platform/ui/data_object.h"

class HtmlDataSource;

class HtmlPane {
 public:
  // Registers the two clipboard formats ("Rich Text Format", "HTML").
  HtmlPane();
  // Renders what is still promised on the clipboard (so a copy outlives the pane), then releases
  // the held objects and the formatter.
  virtual ~HtmlPane();
  HtmlPane(const HtmlPane&) = delete;
  HtmlPane& operator=(const HtmlPane&) = delete;

  // Releases any formatter held and creates a new one in-process; on success the selection is
  // reset (anchor and point (-1, -1), no first or last word). False when it cannot be created.
  bool CreateFormatter();
  bool HasFormatter() const { return !formatter_.IsEmpty(); }
  // The held formatter for direct calls (Format, Draw, HitTest, MeasureWidth, WidestLine).
  IMarkupStyler* Formatter() const { return formatter_.operator->(); }

  // Hands the formatter a memory stream of the text's bytes (no terminating NUL) at position 0:
  // the answer of LoadFromStream; E_FAIL when no stream can be made.
  HRESULT LoadText(const std::string& text);
  // Keeps the object alive (one reference) until the pane goes; NULL is ignored.
  void HoldObject(IUnknown* object);

  // Offers the document on the clipboard in "Rich Text Format", CF_TEXT and "HTML", rendered by
  // the formatter when a reader asks. The pane remembers only the latest copy.
  virtual void CopyToClipboard();

  // Formats for the screen, as every client lays out formatted text: bounds `rect`, width its
  // width, margins of `marginInches` on both sides, no top or bottom reserve, no line spacing, a
  // break spacing of 0.12 inch, background `back`, on the screen's device context. Nothing
  // happens for a rectangle less than a pixel wide.
  HRESULT FormatOnScreen(const RECT& rect, double marginInches, COLORREF back);

  // The formatter's SetBounds.
  virtual HRESULT SetBounds(int left, int top, int right, int bottom);

  // Typed accessors: a getter reads (set = FALSE) into a zeroed value, a setter stores and
  // answers the formatter's HRESULT.
  int Width() const { return Get(&IMarkupStyler::Width); }
  HRESULT SetWidth(int v) { return Set(&IMarkupStyler::Width, v); }
  int Height() const { return Get(&IMarkupStyler::Height); }
  HRESULT SetHeight(int v) { return Set(&IMarkupStyler::Height, v); }
  int LeftMarginPixels() const { return Get(&IMarkupStyler::LeftMarginPixels); }
  HRESULT SetLeftMarginPixels(int v) { return Set(&IMarkupStyler::LeftMarginPixels, v); }
  int RightMarginPixels() const { return Get(&IMarkupStyler::RightMarginPixels); }
  HRESULT SetRightMarginPixels(int v) { return Set(&IMarkupStyler::RightMarginPixels, v); }
  int TopReserve() const { return Get(&IMarkupStyler::TopReserve); }
  HRESULT SetTopReserve(int v) { return Set(&IMarkupStyler::TopReserve, v); }
  int BottomReserve() const { return Get(&IMarkupStyler::BottomReserve); }
  HRESULT SetBottomReserve(int v) { return Set(&IMarkupStyler::BottomReserve, v); }
  int LeftIndent() const { return Get(&IMarkupStyler::LeftIndent); }
  HRESULT SetLeftIndent(int v) { return Set(&IMarkupStyler::LeftIndent, v); }
  int RightIndent() const { return Get(&IMarkupStyler::RightIndent); }
  HRESULT SetRightIndent(int v) { return Set(&IMarkupStyler::RightIndent, v); }
  double LeftMargin() const { return Get(&IMarkupStyler::LeftMargin); }
  HRESULT SetLeftMargin(double v) { return Set(&IMarkupStyler::LeftMargin, v); }
  double RightMargin() const { return Get(&IMarkupStyler::RightMargin); }
  HRESULT SetRightMargin(double v) { return Set(&IMarkupStyler::RightMargin, v); }
  double BreakSpacing() const { return Get(&IMarkupStyler::BreakSpacing); }
  HRESULT SetBreakSpacing(double v) { return Set(&IMarkupStyler::BreakSpacing, v); }
  double LineSpacing() const { return Get(&IMarkupStyler::LineSpacing); }
  HRESULT SetLineSpacing(double v) { return Set(&IMarkupStyler::LineSpacing, v); }
  // One byte of the flag is read back.
  BOOL FlagA() const { return static_cast<BYTE>(Get(&IMarkupStyler::FlagA)); }
  HRESULT SetFlagA(BOOL v) { return Set(&IMarkupStyler::FlagA, v); }
  BOOL FlagB() const { return static_cast<BYTE>(Get(&IMarkupStyler::FlagB)); }
  HRESULT SetFlagB(BOOL v) { return Set(&IMarkupStyler::FlagB, v); }
  HRESULT SetDrawFlags(int flags) { return Formatter()->SetDrawFlags(flags); }
  HRESULT SetBackColor(COLORREF color) { return Formatter()->SetBackColor(color); }
  HRESULT SetTextColor(COLORREF color) { return Formatter()->SetTextColor(color); }
  HRESULT SetAlignment(SHORT v) { return Set(&IMarkupStyler::Alignment, v); }
  int PagesLaidOut() const { return Get(&IMarkupStyler::PagesLaidOut); }
  HRESULT SetPagesLaidOut(int v) { return Set(&IMarkupStyler::PagesLaidOut, v); }
  int PageCount() const { return Get(&IMarkupStyler::PageCount); }
  HRESULT SetPageCount(int v) { return Set(&IMarkupStyler::PageCount, v); }
  int LineStart() const { return Read(&IMarkupStyler::LineStart); }
  int RightInset() const { return Read(&IMarkupStyler::RightInset); }
  int LineWidth() const { return Read(&IMarkupStyler::LineWidth); }
  int PageTextWidth() const { return Read(&IMarkupStyler::PageTextWidth); }
  int RoomLeft() const { return Read(&IMarkupStyler::RoomLeft); }
  int LineCount() const { return Read(&IMarkupStyler::LineCount); }
  int ContentHeight() const { return Read(&IMarkupStyler::ContentHeight); }
  int BreakCount() const { return Read(&IMarkupStyler::BreakCount); }
  int ContentWidth() const { return Read(&IMarkupStyler::ContentWidth); }
  POINT SelectionAnchor() const { return Get(&IMarkupStyler::SelectionAnchor); }
  HRESULT SetSelectionAnchor(POINT v) { return Set(&IMarkupStyler::SelectionAnchor, v); }
  POINT SelectionPoint() const { return Get(&IMarkupStyler::SelectionPoint); }
  HRESULT SetSelectionPoint(POINT v) { return Set(&IMarkupStyler::SelectionPoint, v); }
  POINT SpareRange() const { return Get(&IMarkupStyler::SpareRange); }
  HRESULT SetSpareRange(POINT v) { return Set(&IMarkupStyler::SpareRange, v); }
  // Word pointers without a reference.
  IMarkupStylerWord* SelectionFirstWord() const { return Get(&IMarkupStyler::SelectionFirstWord); }
  HRESULT SetSelectionFirstWord(IMarkupStylerWord* v) {
    return Set(&IMarkupStyler::SelectionFirstWord, v);
  }
  IMarkupStylerWord* SelectionLastWord() const { return Get(&IMarkupStyler::SelectionLastWord); }
  HRESULT SetSelectionLastWord(IMarkupStylerWord* v) {
    return Set(&IMarkupStyler::SelectionLastWord, v);
  }

  // The clipboard formats, as registered in this process.
  UINT RtfFormat() const { return rtfFormat_; }
  UINT HtmlFormat() const { return htmlFormat_; }

 private:
  template <class T>
  T Get(HRESULT (IMarkupStyler::*accessor)(BOOL, T*)) const {
    T value{};
    (Formatter()->*accessor)(FALSE, &value);
    return value;
  }
  template <class T>
  HRESULT Set(HRESULT (IMarkupStyler::*accessor)(BOOL, T*), T value) {
    return (Formatter()->*accessor)(TRUE, &value);
  }
  int Read(HRESULT (IMarkupStyler::*accessor)(int*)) const {
    int value = 0;
    (Formatter()->*accessor)(&value);
    return value;
  }

  Interface<IMarkupStyler> formatter_;
  UINT rtfFormat_ = 0;
  UINT htmlFormat_ = 0;
  std::vector<Face<IUnknown>> held_;
  // The latest copy; held so that it can be told when the pane goes.
  Face<IDataObject> dataSource_;
};

// The screen's device context for measuring, made on first use and kept for the module's life;
// NULL without a graphical application.
HDC ScreenMeasuringDC();
