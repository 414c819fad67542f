/*
 * Measures a word in the selected font, works out its place from the line it stands on, and paints
 * it. Measure must come first, since the position and rectangle rest on its ascent, descent and
 * widths; X and Top also need a line, which Draw and UpdateRect check through Placed.
 */
#include "htmlkit/MarkupStyler/Word.h"

#include "htmlkit/MarkupStyler/FormattingContext.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "platform/base/unicode.h"

namespace {

constexpr COLORREF kLinkColour = 0x719F00;
constexpr COLORREF kSelectedText = 0xFFFFFF;
constexpr COLORREF kSelectedBack = 0x000000;

// Steps back over at most three UTF-8 continuation bytes to the lead byte; the text must not be
// empty, or size() - 1 wraps.
char32_t LastCodePoint(const std::string& text) {
  size_t start = text.size() - 1;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
         text.size() - start < 4)
    --start;
  return NextCodePoint(text, &start);
}

// A negative A or C width means the glyph reaches past its cell: -2 gives 2. A font without ABC
// widths gives 0.
int Overhang(HDC dc, char32_t ch, bool left) {
  ABC abc{};
  if (!GetCharABCWidths(dc, ch, ch, &abc)) return 0;
  int side = left ? abc.abcA : abc.abcC;
  return side < 0 ? -side : 0;
}

}  // namespace

HRESULT Word::IsSelected(BYTE* out) {
  if (!out) return E_POINTER;
  *out = selected ? 1 : 0;
  return S_OK;
}

HRESULT Word::GetLink(IMarkupStylerInfo** out) {
  if (!out) return E_POINTER;
  if (!link) return E_FAIL;
  *out = link;
  // The caller gets a reference of its own to release.
  link->AddRef();
  return S_OK;
}

HRESULT Word::GetRect(RECT* out) {
  if (!out) return E_POINTER;
  *out = rect;
  return S_OK;
}

HRESULT Word::GetIndex(int* out) {
  if (!out) return E_POINTER;
  *out = number;
  return S_OK;
}

void Word::Measure(HDC dc) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  width = size.cx;
  height = size.cy;
  leftOverhang = rightOverhang = 0;
  if (!text.empty()) {
    size_t first = 0;
    leftOverhang = Overhang(dc, NextCodePoint(text, &first), true);
    rightOverhang = Overhang(dc, LastCodePoint(text), false);
  }
  INT gap = 1;
  if (GetCharWidth(dc, ' ', ' ', &gap)) gapWidth = gap;
  TEXTMETRIC tm{};
  if (GetTextMetrics(dc, &tm)) {
    ascent = tm.tmAscent;
    descent = tm.tmDescent;
  }
}

int Word::X() const { return lineBox->x + xOffset; }

int Word::Top() const { return lineBox->baseline - ascent; }

void Word::UpdateRect() {
  if (!Placed()) {
    SetRectEmpty(&rect);
    return;
  }
  int x = X();
  // The blank before the word belongs to its rectangle, except at the start of a line, where none
  // is drawn.
  rect.left = (precededByBlank && !FirstOfLine()) ? x - gapWidth : x;
  rect.top = Top();
  rect.right = x + width + rightOverhang;
  rect.bottom = lineBox->baseline + descent;
}

void Word::Draw(FormattingContext& ctx) {
  if (!Placed()) return;
  // Done before the tests below, so that the rectangle is current even when nothing is painted.
  UpdateRect();
  HDC dc = ctx.dc();
  if (!dc || !ctx.InDrawArea(rect)) return;
  const int x = X();
  const int drawX = x + (FirstOfLine() ? leftOverhang : 0);
  const int top = Top();
  const bool transparent = (ctx.drawFlags & kDrawTransparent) != 0;
  const bool etched = (ctx.drawFlags & kDrawEtched) != 0;
  const COLORREF kept = GetTextColor(dc);
  COLORREF back;
  if (selected) {
    ::SetTextColor(dc, kSelectedText);
    back = kSelectedBack;
    SetBkMode(dc, OPAQUE);
  } else {
    back = ctx.background;
    SetBkMode(dc, transparent ? TRANSPARENT : OPAQUE);
    if (link) ::SetTextColor(dc, kLinkColour);
  }
  // Opaque text fills only its own cell, so the blank before it needs a separate fill.
  if (precededByBlank && !FirstOfLine() && !transparent) {
    RECT gap{x - gapWidth, top, x, rect.bottom};
    FillSolidRect(dc, &gap, back);
  }
  const UINT length = static_cast<UINT>(text.size());
  if (etched) {
    ::SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    SetBkColor(dc, back);
    ExtTextOut(dc, drawX + 1, top + 1, 0, nullptr, text.data(), length, nullptr);
    // The shadow copy must not fill its background, or it would erase the highlight just drawn one
    // pixel lower right.
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
    ExtTextOut(dc, drawX, top, 0, nullptr, text.data(), length, nullptr);
  } else {
    SetBkColor(dc, back);
    ExtTextOut(dc, drawX, top, 0, nullptr, text.data(), length, nullptr);
  }
  if (selected) SetBkColor(dc, ctx.background);
  if (selected || link || etched) ::SetTextColor(dc, kept);
}

void Word::Detach() {
  lineBox.Release();
  paragraph.Release();
  link = nullptr;
}
