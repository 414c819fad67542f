// The data object of a DataExport::DataSource: answers the desktop's data-object calls from the
// source's cached and offered formats, rendering offered ones on request. It holds a reference on
// its source. A drop target's SetData is refused: the source keeps no data set on it.
#pragma once

#include "Common/COM/FacePtr.h"
#include "client/DataHandling/DataExport.h"
#include "platform/ui/data_object_base.h"

namespace DataExport {

class SourceDataObject final : public DataObjectBase {
 public:
  // A new data object with one reference.
  static SourceDataObject* Make(DataSource* source);

 private:
  explicit SourceDataObject(DataSource* source) : source_(source) {}
  ~SourceDataObject() override;

  // The source's formats, in order, listed on memory blocks.
  std::vector<FORMATETC> ListFormats() const override;
  // Cached bytes as they are, else what the source renders.
  HRESULT Render(FORMATETC* format, STGMEDIUM* medium) override;

  FacePtr<DataSource> source_;
};

}  // namespace DataExport
