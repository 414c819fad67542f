// HtmlDataSource: the data object an HtmlPane puts on the clipboard. It offers "Rich Text Format",
// CF_TEXT and "HTML" on a memory block or a stream, and asks its pane's formatter to write the
// format when a reader wants it. The pane detaches itself when it goes; a detached source
// renders nothing.
#pragma once

#include "platform/com/module/com_object.h"
#include "platform/ui/data_object.h"

class HtmlPane;

class HtmlDataSource final : public ComObject<IDataObject> {
 public:
  explicit HtmlDataSource(HtmlPane* owner) : owner_(owner) {}

  void Detach() { owner_ = nullptr; }

  // Writes the format into the medium: into the stream or memory block it already holds, or into
  // a new one handed over (a stream at position 0) when it holds none. FALSE without a formatter,
  // for another format, or when the medium allows neither a memory block nor a stream.
  BOOL RenderData(const FORMATETC* format, STGMEDIUM* medium);

  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  HRESULT QueryGetData(FORMATETC* format) override;
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  HRESULT DUnadvise(DWORD) override;
  HRESULT EnumDAdvise(IEnumSTATDATA**) override;

 private:
  ~HtmlDataSource() override = default;
  // The formatter's output kind for a format: 0 RTF, 1 markup, 2 text; -1 for other formats.
  int KindOf(CLIPFORMAT format) const;

  HtmlPane* owner_;
};
