/*
 * Serves a COM formatter interface over one document: markup or saved state comes in from a file
 * or stream, measure and layout passes run against a device context, and drawing, RTF, text or
 * state go out. The property methods keep nothing of their own; they work on the formatting
 * context inside that same document. A device context is attached for the length of one call only,
 * and exceptions from loading, formatting, drawing and writing are turned into HRESULTs.
 */
#include "htmlkit/MarkupStyler/MarkupStyler.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <new>

#include "htmlkit/MarkupStyler/MarkupInput.h"
#include "htmlkit/MarkupStyler/StateArchive.h"
#include "platform/base/taskmem.h"

namespace {

// Only the low byte counts: 1 and -1 mean set, while 0x100 has a zero low byte and means a plain
// read.
bool IsSet(BOOL set) { return (set & 0xFF) != 0; }

// Reads the stream from its position to its end.
HRESULT ReadAll(IStream* stream, std::string* out) {
  char buffer[64 * 1024];
  for (;;) {
    ULONG read = 0;
    HRESULT hr = stream->Read(buffer, sizeof buffer, &read);
    if (FAILED(hr)) return hr;
    out->append(buffer, read);
    if (read < sizeof buffer) return S_OK;
  }
}

// Writes all bytes; a failed or short write answers a failure.
HRESULT WriteAll(IStream* stream, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Write takes a 32-bit count, so larger strings go out in pieces of at most 1 GB.
    ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
    ULONG written = 0;
    HRESULT hr = stream->Write(bytes.data() + done, chunk, &written);
    if (FAILED(hr)) return hr;
    if (written != chunk) return STG_E_WRITEFAULT;
    done += chunk;
  }
  return S_OK;
}

// A set stores *value first and the field is then copied back, so in both modes *value ends up
// equal to the field.
template <class T>
HRESULT Accessor(BOOL set, T* value, T& field) {
  if (!value) return E_POINTER;
  if (IsSet(set)) field = *value;
  *value = field;
  return S_OK;
}

template <class T>
HRESULT Reader(T* out, T value) {
  if (!out) return E_POINTER;
  *out = value;
  return S_OK;
}

}  // namespace

// Each setter releases the helper it replaces, so passing null drops the references still held.
MarkupStyler::~MarkupStyler() {
  SetPageDecorator(nullptr);
  SetValueSource(nullptr);
}

// --- Loading and saving ---

HRESULT MarkupStyler::LoadMarkup(std::string bytes) {
  try {
    MarkupInput input(std::move(bytes));
    doc_.Read(input);
    return S_OK;
  } catch (...) {
    return E_INVALIDARG;
  }
}

HRESULT MarkupStyler::LoadFromFile(LPCSTR path) {
  if (!path) return E_POINTER;
  std::ifstream file(path, std::ios::binary);
  if (!file.is_open()) return STG_E_FILENOTFOUND;
  try {
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) return E_INVALIDARG;
    return LoadMarkup(std::move(bytes));
  } catch (...) {
    return E_INVALIDARG;
  }
}

HRESULT MarkupStyler::LoadFromStream(IStream* stream) {
  if (!stream) return E_INVALIDARG;
  try {
    std::string bytes;
    if (FAILED(ReadAll(stream, &bytes))) return E_INVALIDARG;
    return LoadMarkup(std::move(bytes));
  } catch (...) {
    return E_INVALIDARG;
  }
}

HRESULT MarkupStyler::SaveState(IStream* stream) {
  if (!stream) return E_POINTER;
  try {
    return SUCCEEDED(WriteAll(stream, doc_.SaveState())) ? S_OK : E_FAIL;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT MarkupStyler::LoadState(IStream* stream) {
  if (!stream) return 6;
  try {
    std::string bytes;
    if (FAILED(ReadAll(stream, &bytes))) return E_FAIL;
    doc_.LoadState(bytes);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT MarkupStyler::HasContent(BOOL* out) { return Reader<BOOL>(out, doc_.HasContent()); }

// --- Formatting and drawing ---

void MarkupStyler::AttachMeasured(HDC dc) {
  // Decided before AttachDC, against the technology the context already holds: a document measured
  // for a display is measured again when a printer DC arrives, while another DC of the same kind
  // needs no new pass.
  const bool remeasure = !doc_.measured || GetDeviceCaps(dc, TECHNOLOGY) != ctx_.technology;
  ctx_.AttachDC(dc);
  if (remeasure) doc_.MeasurePass();
}

HRESULT MarkupStyler::Format(HDC dc) {
  if (!dc) return E_INVALIDARG;
  try {
    AttachMeasured(dc);
    doc_.LayoutPass();
    ctx_.DetachDC();
    return S_OK;
  } catch (...) {
    // Detached on failure too; otherwise the context would keep a handle that the caller owns and
    // may delete.
    ctx_.DetachDC();
    return E_OUTOFMEMORY;
  }
}

HRESULT MarkupStyler::Reformat(HDC dc) {
  // Format checks this again, but a null DC has to be refused before the document is invalidated.
  if (!dc) return E_INVALIDARG;
  try {
    doc_.Invalidate();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return Format(dc);
}

HRESULT MarkupStyler::Draw(HDC dc) {
  if (!dc) return E_INVALIDARG;
  try {
    AttachMeasured(dc);
    if (doc_.needsLayout) doc_.LayoutPass();
    doc_.DrawPass();
    ctx_.DetachDC();
    return S_OK;
  } catch (...) {
    ctx_.DetachDC();
    return E_OUTOFMEMORY;
  }
}

HRESULT MarkupStyler::MeasureWidth(HDC dc, int from, int to, int* width) {
  if (!dc) return E_INVALIDARG;
  if (!width) return E_POINTER;
  try {
    ctx_.AttachDC(dc);
    *width = doc_.WidthPass(from, to);
    ctx_.DetachDC();
    return S_OK;
  } catch (...) {
    ctx_.DetachDC();
    return E_OUTOFMEMORY;
  }
}

HRESULT MarkupStyler::Write(IStream* stream, int kind) {
  // Tested before the stream, so an unknown kind succeeds without writing, even with a null
  // stream. Kind 0 gives RTF; 1 and 2 both give plain text.
  if (kind < 0 || kind > 2) return S_OK;
  if (!stream) return E_POINTER;
  try {
    return WriteAll(stream, kind == 0 ? doc_.Rtf() : doc_.Text());
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// --- Selection and hit testing ---

IMarkupStylerWord* MarkupStyler::HandOut(Word* word) {
  // The map takes its own hold on the word, and try_emplace leaves an earlier entry for it alone.
  // The caller gets a borrowed pointer, with no reference added on its behalf.
  if (!word) return nullptr;
  handedOut_.try_emplace(word, WordPtr(word));
  return word;
}

HRESULT MarkupStyler::UpdateSelection(HRGN region) {
  try {
    doc_.UpdateSelection(region);
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT MarkupStyler::HitTest(int x, int y, IMarkupStylerWord** out) {
  if (!out) return E_POINTER;
  try {
    *out = HandOut(doc_.HitTest(POINT{x, y}));
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  }
}

// Here end refers to the context's own field, so assigning it changes the selection directly. On
// return *value is the end now in force.
HRESULT MarkupStyler::SelectionEnd(BOOL set, IMarkupStylerWord** value, WordPtr& end) {
  if (!value) return E_POINTER;
  try {
    // The caller's pointer serves only as a map key and is not followed. Null is never in the map,
    // so setting null clears the end, and null is read back.
    if (IsSet(set)) {
      // Only words this formatter handed out can be given back; anything else clears the end.
      auto known = handedOut_.find(*value);
      end = known == handedOut_.end() ? WordPtr() : known->second;
    }
    *value = HandOut(end.get());
    return S_OK;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT MarkupStyler::SelectionFirstWord(BOOL set, IMarkupStylerWord** value) {
  return SelectionEnd(set, value, ctx_.selectionFirst);
}

HRESULT MarkupStyler::SelectionLastWord(BOOL set, IMarkupStylerWord** value) {
  return SelectionEnd(set, value, ctx_.selectionLast);
}

// Both values are 0 when there is no widest line, the same answer as for a line holding only word
// 0.
HRESULT MarkupStyler::WidestLine(int* first, int* last) {
  if (!first || !last) return E_POINTER;
  *first = ctx_.widestLine ? ctx_.widestLine->firstWord : 0;
  *last = ctx_.widestLine ? ctx_.widestLine->lastWord : 0;
  return S_OK;
}

// --- Helpers held by reference ---

HRESULT MarkupStyler::SetPageDecorator(IUnknown* decorator) {
  // The new interface is obtained before the old one is released, so setting the object already in
  // use cannot drop its last reference in between. If the query yields nothing, the old helper
  // still goes and the answer is still S_OK.
  IMarkupPageDecorator* next = nullptr;
  if (decorator) QueryInterfaceOf(decorator, &next);
  if (ctx_.pageDecorator) ctx_.pageDecorator->Release();
  ctx_.pageDecorator = next;
  return S_OK;
}

HRESULT MarkupStyler::SetValueSource(IUnknown* source) {
  IMarkupValueSource* next = nullptr;
  if (source) QueryInterfaceOf(source, &next);
  if (ctx_.valueSource) ctx_.valueSource->Release();
  ctx_.valueSource = next;
  return S_OK;
}

HRESULT MarkupStyler::Reserved13(UINT) { return S_OK; }

// --- Properties ---

HRESULT MarkupStyler::SetBounds(RECT bounds) {
  ctx_.bounds = bounds;
  return S_OK;
}

// Reading back need not return what was set. On a display with layoutWidth set to 500, non-empty
// bounds from 10 to 210 give 200 and empty bounds give 500; other devices give the page width.
// IsRectEmpty also counts a rectangle without height as empty.
HRESULT MarkupStyler::Width(BOOL set, int* value) {
  if (!value) return E_POINTER;
  if (IsSet(set)) ctx_.layoutWidth = *value;
  if (ctx_.technology == DT_RASDISPLAY)
    *value = IsRectEmpty(&ctx_.bounds) ? ctx_.layoutWidth : ctx_.bounds.right - ctx_.bounds.left;
  else
    *value = ctx_.pageWidth;
  return S_OK;
}

HRESULT MarkupStyler::Height(BOOL set, int* value) {
  if (!value) return E_POINTER;
  // Unlike Width, a set returns at once and leaves *value alone. Reads never return layoutHeight:
  // they give the height of the bounds, the laid-out height or the page height.
  if (IsSet(set)) {
    ctx_.layoutHeight = *value;
    return S_OK;
  }
  if (ctx_.technology == DT_RASDISPLAY)
    *value = IsRectEmpty(&ctx_.bounds) ? ctx_.laidOutHeight : ctx_.bounds.bottom - ctx_.bounds.top;
  else
    *value = ctx_.pageHeight;
  return S_OK;
}

HRESULT MarkupStyler::TopReserve(BOOL set, int* value) {
  return Accessor(set, value, ctx_.topReserve);
}
HRESULT MarkupStyler::BottomReserve(BOOL set, int* value) {
  return Accessor(set, value, ctx_.bottomReserve);
}
HRESULT MarkupStyler::LeftMarginPixels(BOOL set, int* value) {
  return Accessor(set, value, ctx_.leftMargin);
}
HRESULT MarkupStyler::RightMarginPixels(BOOL set, int* value) {
  return Accessor(set, value, ctx_.rightMargin);
}
HRESULT MarkupStyler::LeftMargin(BOOL set, double* inches) {
  return Accessor(set, inches, ctx_.leftMarginInches);
}
HRESULT MarkupStyler::RightMargin(BOOL set, double* inches) {
  return Accessor(set, inches, ctx_.rightMarginInches);
}
HRESULT MarkupStyler::BreakSpacing(BOOL set, double* inches) {
  return Accessor(set, inches, ctx_.breakSpacingInches);
}
HRESULT MarkupStyler::LineSpacing(BOOL set, double* inches) {
  return Accessor(set, inches, ctx_.lineSpacingInches);
}
HRESULT MarkupStyler::HangingIndent(BOOL set, int* value) {
  return Accessor(set, value, ctx_.hangingIndent);
}
HRESULT MarkupStyler::LeftOffset(BOOL set, int* value) {
  return Accessor(set, value, ctx_.leftOffset);
}
HRESULT MarkupStyler::Alignment(BOOL set, SHORT* value) {
  return Accessor(set, value, ctx_.alignment);
}
HRESULT MarkupStyler::PagesLaidOut(BOOL set, int* value) {
  return Accessor(set, value, ctx_.pagesLaidOut);
}
HRESULT MarkupStyler::PageCount(BOOL set, int* value) {
  return Accessor(set, value, ctx_.pageCount);
}
HRESULT MarkupStyler::SelectionAnchor(BOOL set, POINT* value) {
  return Accessor(set, value, ctx_.selectionAnchor);
}
HRESULT MarkupStyler::SelectionPoint(BOOL set, POINT* value) {
  return Accessor(set, value, ctx_.selectionPoint);
}
HRESULT MarkupStyler::SpareRange(BOOL set, POINT* value) {
  return Accessor(set, value, ctx_.spareRange);
}

HRESULT MarkupStyler::LeftIndent(BOOL set, int* value) {
  if (!value) return E_POINTER;
  // A set adds to the indent instead of replacing it: at 20, setting 15 makes 35 and returns 35,
  // and setting -15 goes back.
  if (IsSet(set)) ctx_.leftIndent += *value;
  *value = ctx_.leftIndent;
  return S_OK;
}

HRESULT MarkupStyler::RightIndent(BOOL set, int* value) {
  if (!value) return E_POINTER;
  if (IsSet(set)) ctx_.rightIndent += *value;
  *value = ctx_.rightIndent;
  return S_OK;
}

HRESULT MarkupStyler::FlagA(BOOL set, BOOL* value) {
  if (!value) return E_POINTER;
  // The cast keeps the low byte, so 0x101 reads back as 1 and 0x100 as 0.
  if (IsSet(set)) ctx_.flagA = static_cast<BYTE>(*value);
  *value = ctx_.flagA;
  return S_OK;
}

HRESULT MarkupStyler::FlagB(BOOL set, BOOL* value) {
  if (!value) return E_POINTER;
  if (IsSet(set)) ctx_.flagB = static_cast<BYTE>(*value);
  *value = ctx_.flagB;
  return S_OK;
}

HRESULT MarkupStyler::LineStart(int* out) { return Reader(out, ctx_.LineStart()); }
HRESULT MarkupStyler::RightInset(int* out) { return Reader(out, ctx_.RightInset()); }
HRESULT MarkupStyler::LineWidth(int* out) { return Reader(out, ctx_.LineWidth()); }
HRESULT MarkupStyler::PageTextWidth(int* out) { return Reader(out, ctx_.PageTextWidth()); }
HRESULT MarkupStyler::RoomLeft(int* out) { return Reader(out, ctx_.RoomLeft()); }
HRESULT MarkupStyler::LineCount(int* out) { return Reader(out, ctx_.lineCount); }
HRESULT MarkupStyler::BreakCount(int* out) { return Reader(out, ctx_.breakCount); }
HRESULT MarkupStyler::ContentWidth(int* out) { return Reader(out, ctx_.widestStretch); }
HRESULT MarkupStyler::ContentHeight(int* out) {
  return Reader(out, ctx_.topReserve + ctx_.laidOutHeight + ctx_.bottomReserve);
}

HRESULT MarkupStyler::SetDrawFlags(int flags) {
  ctx_.defaultDrawFlags = ctx_.drawFlags = flags;
  return S_OK;
}

HRESULT MarkupStyler::SetBackColor(COLORREF color) {
  ctx_.defaultBackground = ctx_.background = color;
  // Any colour value, 0 for black included, is a real colour, so separate marks tell that one was
  // set.
  ctx_.defaultBackgroundSet = ctx_.backgroundSet = 1;
  return S_OK;
}

HRESULT MarkupStyler::SetTextColor(COLORREF color) {
  ctx_.textColor = color;
  return S_OK;
}

HRESULT MarkupStyler::Title(BOOL set, char** value) {
  if (!value) return E_POINTER;
  if (IsSet(set)) {
    // The text is copied, so the caller keeps its own buffer; null stands for an empty title.
    ctx_.title = *value ? *value : "";
    return S_OK;
  }
  // The caller owns this copy and frees it with CoTaskMemFree. The extra byte holds the
  // terminator, so an empty title still yields a valid string. What *value held before is
  // overwritten, not freed.
  char* copy = static_cast<char*>(CoTaskMemAlloc(ctx_.title.size() + 1));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, ctx_.title.c_str(), ctx_.title.size() + 1);
  *value = copy;
  return S_OK;
}
