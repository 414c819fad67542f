// The HTML formatter MarkupStyler: one object holds one document, read from a file or a stream,
// laid out for a device context and a rectangle, painted, hit tested, selected with the mouse,
// and written out as RTF or markup text. Created in-process by class id.
//
// Property accessors have the form Prop(BOOL set, T* value): when the low byte of `set` is not 0
// the value in *value is stored; in every case the current value is then written back to
// *value (so a set also returns what was stored or computed). Word and link pointers handed
// out without a reference stay valid for the formatter's whole life.
#pragma once

#include "platform/com/messages.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/ui/draw/gdi.h"

// One link (an `a` element).
struct IMarkupStylerInfo : IUnknown {
  // Hands the link's target to the help locator (LinkDesk), which opens or shows it; when the
  // locator answers a failure, shows "Failed to find help.". Always S_OK.
  virtual HRESULT Follow() = 0;
  // *out: a NUL-terminated copy of the target allocated with new[]; the caller frees it with
  // delete[].
  virtual HRESULT GetHref(char** out) = 0;
  // Asks the window to repaint the rectangle stored by Highlight (client coordinates) and
  // empties it.
  virtual HRESULT Unhighlight(HWND window) = 0;
  // Underlines the link with the device's current pen, one line per text line it occupies, all
  // shifted by (-dx, -dy), and stores a rectangle around the underline.
  virtual HRESULT Highlight(HDC dc, int dx, int dy) = 0;
  virtual HRESULT GetRect(RECT* out) = 0;
};
TAMSEL_INTERFACE(IMarkupStylerInfo, "{BF51CCF3-EDC0-11D1-A26A-000000000000}")

// One laid-out word.
struct IMarkupStylerWord : IUnknown {
  virtual HRESULT IsSelected(BYTE* out) = 0;
  // *out: the link the word belongs to, with one reference for the caller; E_FAIL (and *out
  // untouched) when it belongs to none.
  virtual HRESULT GetLink(IMarkupStylerInfo** out) = 0;
  // The word's rectangle, its leading gap included.
  virtual HRESULT GetRect(RECT* out) = 0;
  // Words are numbered from 1 in document order each time the document is prepared.
  virtual HRESULT GetIndex(int* out) = 0;
};
TAMSEL_INTERFACE(IMarkupStylerWord, "{BF51CCF2-EDC0-11D1-A26A-000000000000}")

struct IMarkupStyler : IUnknown {
  // The page decorator (IMarkupPageDecorator), held with a reference until replaced; NULL
  // removes it.
  virtual HRESULT SetPageDecorator(IUnknown* decorator) = 0;
  // The document in the saved-state format (docs/formats/markup-state.md).
  virtual HRESULT SaveState(IStream* stream) = 0;
  // 6 for a NULL stream; E_FAIL for a stream that is not a saved state (the document is then
  // empty).
  virtual HRESULT LoadState(IStream* stream) = 0;
  // STG_E_FILENOTFOUND (document unchanged) when the file cannot be opened; E_INVALIDARG when
  // reading fails.
  virtual HRESULT LoadFromFile(LPCSTR path) = 0;
  // Reads the stream's bytes from its current position as HTML; E_INVALIDARG when reading fails.
  virtual HRESULT LoadFromStream(IStream* stream) = 0;
  virtual HRESULT HasContent(BOOL* out) = 0;
  // Prepares the document again, then formats it.
  virtual HRESULT Reformat(HDC dc) = 0;
  // Measures (when needed) and lays out for the device; E_INVALIDARG for a NULL device.
  virtual HRESULT Format(HDC dc) = 0;
  // Paints the document, measuring and laying out first when needed.
  virtual HRESULT Draw(HDC dc) = 0;
  // kind 0: RTF; 1 and 2: the markup text; other kinds write nothing. A failed write answers
  // its failure.
  virtual HRESULT Write(IStream* stream, int kind) = 0;
  // Recomputes which words lie in the selection between SelectionAnchor and SelectionPoint and
  // adds the rectangle of every word whose state changed to the region (may be NULL).
  virtual HRESULT UpdateSelection(HRGN region) = 0;
  // *out: the word under the point, or NULL; no reference is added.
  virtual HRESULT HitTest(int x, int y, IMarkupStylerWord** out) = 0;
  virtual HRESULT Reserved13(UINT unused) = 0;
  // The value source (IMarkupValueSource) of the csub element, held with a reference until
  // replaced; NULL removes it.
  virtual HRESULT SetValueSource(IUnknown* source) = 0;
  // The display rectangle; an empty one means none. Only its size is used.
  virtual HRESULT SetBounds(RECT bounds) = 0;
  virtual HRESULT Width(BOOL set, int* value) = 0;
  virtual HRESULT Height(BOOL set, int* value) = 0;
  virtual HRESULT TopReserve(BOOL set, int* value) = 0;
  virtual HRESULT BottomReserve(BOOL set, int* value) = 0;
  virtual HRESULT LeftMarginPixels(BOOL set, int* value) = 0;
  virtual HRESULT RightMarginPixels(BOOL set, int* value) = 0;
  virtual HRESULT LeftMargin(BOOL set, double* inches) = 0;
  virtual HRESULT RightMargin(BOOL set, double* inches) = 0;
  // A set adds *value to the indent.
  virtual HRESULT LeftIndent(BOOL set, int* value) = 0;
  virtual HRESULT RightIndent(BOOL set, int* value) = 0;
  virtual HRESULT HangingIndent(BOOL set, int* value) = 0;
  virtual HRESULT LeftOffset(BOOL set, int* value) = 0;
  virtual HRESULT BreakSpacing(BOOL set, double* inches) = 0;
  virtual HRESULT LineSpacing(BOOL set, double* inches) = 0;
  virtual HRESULT LineStart(int* out) = 0;
  virtual HRESULT RightInset(int* out) = 0;
  virtual HRESULT LineWidth(int* out) = 0;
  virtual HRESULT PageTextWidth(int* out) = 0;
  virtual HRESULT RoomLeft(int* out) = 0;
  virtual HRESULT Alignment(BOOL set, SHORT* value) = 0;
  virtual HRESULT PagesLaidOut(BOOL set, int* value) = 0;
  virtual HRESULT PageCount(BOOL set, int* value) = 0;
  virtual HRESULT LineCount(int* out) = 0;
  virtual HRESULT ContentHeight(int* out) = 0;
  virtual HRESULT BreakCount(int* out) = 0;
  virtual HRESULT ContentWidth(int* out) = 0;
  virtual HRESULT FlagA(BOOL set, BOOL* value) = 0;
  virtual HRESULT FlagB(BOOL set, BOOL* value) = 0;
  // Bit 0: transparent text background; bit 1: etched (disabled) text.
  virtual HRESULT SetDrawFlags(int flags) = 0;
  virtual HRESULT SetBackColor(COLORREF color) = 0;
  virtual HRESULT SetTextColor(COLORREF color) = 0;
  // Read: a CoTaskMemAlloc copy of the title; set: stores *value, no write-back.
  virtual HRESULT Title(BOOL set, char** value) = 0;
  virtual HRESULT SelectionAnchor(BOOL set, POINT* value) = 0;
  virtual HRESULT SelectionPoint(BOOL set, POINT* value) = 0;
  virtual HRESULT SpareRange(BOOL set, POINT* value) = 0;
  virtual HRESULT SelectionFirstWord(BOOL set, IMarkupStylerWord** value) = 0;
  virtual HRESULT SelectionLastWord(BOOL set, IMarkupStylerWord** value) = 0;
  virtual HRESULT WidestLine(int* first, int* last) = 0;
  // The width of the words numbered from..to set on one unbroken line.
  virtual HRESULT MeasureWidth(HDC dc, int from, int to, int* width) = 0;
};
TAMSEL_INTERFACE(IMarkupStyler, "{BF51CCF1-EDC0-11D1-A26A-000000000000}")

// Given to SetPageDecorator: the pixels to keep free above and below the content, asked at
// the start of every layout.
struct IMarkupPageDecorator : IUnknown {
  virtual HRESULT GetTopReserve(HDC dc, int* out) = 0;
  virtual HRESULT GetBottomReserve(HDC dc, int* out) = 0;
};
TAMSEL_INTERFACE(IMarkupPageDecorator, "{51886495-FFAE-4E24-A5CE-50564775BBF0}")

// Given to SetValueSource: the values that csub elements show.
struct IMarkupValueSource : IUnknown {
  // The value of the variable `name` in the table `id`; the last argument is not used.
  virtual HRESULT GetValue(int id, LPCSTR name, VARIANT* out, int* spare) = 0;
  // The table id of a key "table.page".
  virtual HRESULT GetId(LPCSTR key, int* id) = 0;
};
TAMSEL_INTERFACE(IMarkupValueSource, "{503A5D54-8BA5-49A3-88DB-62342FBDDD32}")

inline constexpr CLSID CLSID_MarkupStyler = MakeGuid("{BF51CCF0-EDC0-11D1-A26A-000000000000}");
