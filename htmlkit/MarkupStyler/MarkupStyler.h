// MarkupStyler: the formatter object. It holds one document and serves IMarkupStyler; words
// it hands out without a reference (hit tests, selection ends) are held by it for its whole
// life, so those pointers never dangle, even after the document is replaced.
#pragma once

#include <string>
#include <unordered_map>

#include "htmlkit/MarkupStyler/HTMLDoc.h"
#include "htmlkit/interfaces/MarkupStyler.h"
#include "platform/com/module/com_object.h"

class MarkupStyler final : public ComObject<IMarkupStyler> {
 public:
  MarkupStyler() = default;
  ~MarkupStyler() override;

  HRESULT SetPageDecorator(IUnknown* decorator) override;
  HRESULT SaveState(IStream* stream) override;
  HRESULT LoadState(IStream* stream) override;
  HRESULT LoadFromFile(LPCSTR path) override;
  HRESULT LoadFromStream(IStream* stream) override;
  HRESULT HasContent(BOOL* out) override;
  HRESULT Reformat(HDC dc) override;
  HRESULT Format(HDC dc) override;
  HRESULT Draw(HDC dc) override;
  HRESULT Write(IStream* stream, int kind) override;
  HRESULT UpdateSelection(HRGN region) override;
  HRESULT HitTest(int x, int y, IMarkupStylerWord** out) override;
  HRESULT Reserved13(UINT unused) override;
  HRESULT SetValueSource(IUnknown* source) override;
  HRESULT SetBounds(RECT bounds) override;
  HRESULT Width(BOOL set, int* value) override;
  HRESULT Height(BOOL set, int* value) override;
  HRESULT TopReserve(BOOL set, int* value) override;
  HRESULT BottomReserve(BOOL set, int* value) override;
  HRESULT LeftMarginPixels(BOOL set, int* value) override;
  HRESULT RightMarginPixels(BOOL set, int* value) override;
  HRESULT LeftMargin(BOOL set, double* inches) override;
  HRESULT RightMargin(BOOL set, double* inches) override;
  HRESULT LeftIndent(BOOL set, int* value) override;
  HRESULT RightIndent(BOOL set, int* value) override;
  HRESULT HangingIndent(BOOL set, int* value) override;
  HRESULT LeftOffset(BOOL set, int* value) override;
  HRESULT BreakSpacing(BOOL set, double* inches) override;
  HRESULT LineSpacing(BOOL set, double* inches) override;
  HRESULT LineStart(int* out) override;
  HRESULT RightInset(int* out) override;
  HRESULT LineWidth(int* out) override;
  HRESULT PageTextWidth(int* out) override;
  HRESULT RoomLeft(int* out) override;
  HRESULT Alignment(BOOL set, SHORT* value) override;
  HRESULT PagesLaidOut(BOOL set, int* value) override;
  HRESULT PageCount(BOOL set, int* value) override;
  HRESULT LineCount(int* out) override;
  HRESULT ContentHeight(int* out) override;
  HRESULT BreakCount(int* out) override;
  HRESULT ContentWidth(int* out) override;
  HRESULT FlagA(BOOL set, BOOL* value) override;
  HRESULT FlagB(BOOL set, BOOL* value) override;
  HRESULT SetDrawFlags(int flags) override;
  HRESULT SetBackColor(COLORREF color) override;
  HRESULT SetTextColor(COLORREF color) override;
  HRESULT Title(BOOL set, char** value) override;
  HRESULT SelectionAnchor(BOOL set, POINT* value) override;
  HRESULT SelectionPoint(BOOL set, POINT* value) override;
  HRESULT SpareRange(BOOL set, POINT* value) override;
  HRESULT SelectionFirstWord(BOOL set, IMarkupStylerWord** value) override;
  HRESULT SelectionLastWord(BOOL set, IMarkupStylerWord** value) override;
  HRESULT WidestLine(int* first, int* last) override;
  HRESULT MeasureWidth(HDC dc, int from, int to, int* width) override;

 private:
  // Reads markup into the document; E_INVALIDARG when that fails.
  HRESULT LoadMarkup(std::string bytes);
  // Attaches the device, measuring first when the document is not measured for its kind.
  void AttachMeasured(HDC dc);
  // The word, held by the formatter from now on.
  IMarkupStylerWord* HandOut(Word* word);
  HRESULT SelectionEnd(BOOL set, IMarkupStylerWord** value, WordPtr& end);

  // Declared before the document, so the document goes first.
  std::unordered_map<IMarkupStylerWord*, WordPtr> handedOut_;
  HTMLDoc doc_;
  FormattingContext& ctx_ = doc_.ctx;
};
