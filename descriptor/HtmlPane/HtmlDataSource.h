// HtmlDataSource: the data object an HtmlPane puts on the clipboard. It offers "Rich Text Format",
// CF_TEXT and "HTML" on a memory block or a stream, and asks its pane's formatter to write the
// format when a reader wants it. The pane detaches itself when it goes; a detached source
// renders nothing.
#pragma once

#include "platform/ui/data_object_base.h"

class HtmlPane;

class HtmlDataSource final : public DataObjectBase {
 public:
  explicit HtmlDataSource(HtmlPane* owner) : owner_(owner) {}

  void Detach() { owner_ = nullptr; }

  // Writes the format into the medium: into the stream or memory block it already holds, or into
  // a new one handed over (a stream at position 0) when it holds none. FALSE without a formatter,
  // for another format, or when the medium allows neither a memory block nor a stream.
  BOOL RenderData(const FORMATETC* format, STGMEDIUM* medium);

  // Renders into the memory block or stream the medium holds.
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;

 private:
  ~HtmlDataSource() override = default;
  // "Rich Text Format", CF_TEXT and "HTML" while attached; none after.
  std::vector<FORMATETC> ListFormats() const override;
  HRESULT Render(FORMATETC* format, STGMEDIUM* medium) override;
  // The formatter's output kind for a format: 0 RTF, 1 markup, 2 text; -1 for other formats.
  int KindOf(CLIPFORMAT format) const;

  HtmlPane* owner_;
};
