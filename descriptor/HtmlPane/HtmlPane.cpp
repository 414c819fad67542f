/*
 * Holds one formatter, feeds it text through a memory stream and sets its layout before each
 * screen format. A copy places only a data source on the clipboard, which calls back into this
 * pane when read. The pane and its latest source therefore point at each other, and that link must
 * be cut before either the pane or the source's place in dataSource_ goes.
 */
#include "descriptor/HtmlPane/HtmlPane.h"

#include "descriptor/HtmlPane/HtmlDataSource.h"
#include "platform/com/com.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/clipboard_formats.h"

HDC ScreenMeasuringDC() {
  static HDC screen = nullptr;
  if (!screen) screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  return screen;
}

HtmlPane::HtmlPane()
    : rtfFormat_(RegisterClipboardFormat("Rich Text Format")),
      htmlFormat_(RegisterClipboardFormat("HTML")) {}

HtmlPane::~HtmlPane() {
  if (IDataObject* copy = dataSource_) {
    // Flushing renders through this pane's formatter, so it must come before Detach and the
    // formatter's release. A clipboard that has since been given other content is left alone.
    if (OleIsCurrentClipboard(copy) == S_OK) OleFlushClipboard();
    static_cast<HtmlDataSource*>(copy)->Detach();
    dataSource_.Release();
  }
  held_.clear();
  formatter_.Release();
}

bool HtmlPane::CreateFormatter() {
  // Released first, so a failed creation leaves no formatter instead of the old one.
  formatter_.Release();
  IMarkupStyler* made = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_MarkupStyler, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_OF(IMarkupStyler), reinterpret_cast<void**>(&made));
  if (FAILED(hr) || !made) {
    formatter_.sc = FAILED(hr) ? hr : E_NOINTERFACE;
    return false;
  }
  // The reference from CoCreateInstance passes to formatter_, so it is not released here.
  formatter_.p = made;
  SetSelectionAnchor(POINT{-1, -1});
  SetSelectionPoint(POINT{-1, -1});
  SetSelectionFirstWord(nullptr);
  SetSelectionLastWord(nullptr);
  return true;
}

HRESULT HtmlPane::LoadText(const std::string& text) {
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)) || !stream) return E_FAIL;
  ULONG written = 0;
  LARGE_INTEGER start{};
  if (FAILED(stream->Write(text.data(), static_cast<ULONG>(text.size()), &written)) ||
      FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) {
    stream->Release();
    return E_FAIL;
  }
  const HRESULT hr = Formatter()->LoadFromStream(stream);
  stream->Release();
  return hr;
}

void HtmlPane::HoldObject(IUnknown* object) {
  if (object) held_.emplace_back(object);
}

void HtmlPane::CopyToClipboard() {
  auto* source = new HtmlDataSource(this);
  // The destructor detaches only the latest source, so an earlier one that a reader still holds
  // must lose its pointer to the pane now.
  if (IDataObject* previous = dataSource_) static_cast<HtmlDataSource*>(previous)->Detach();
  dataSource_ = source;
  OleSetClipboard(source);
}

HRESULT HtmlPane::FormatOnScreen(const RECT& rect, double marginInches, COLORREF back) {
  // Returns before the formatter is touched, so an empty rectangle does not throw even without
  // one.
  if (rect.right - rect.left < 1) return S_FALSE;
  HDC screen = ScreenMeasuringDC();
  if (!screen) return E_FAIL;
  SetBounds(rect.left, rect.top, rect.right, rect.bottom);
  SetWidth(rect.right - rect.left);
  SetLeftMargin(marginInches);
  SetRightMargin(marginInches);
  SetTopReserve(0);
  SetBottomReserve(0);
  SetLineSpacing(0.0);
  SetBreakSpacing(0.12);
  SetBackColor(back);
  return Formatter()->Format(screen);
}

HRESULT HtmlPane::SetBounds(int left, int top, int right, int bottom) {
  return Formatter()->SetBounds(RECT{left, top, right, bottom});
}
