// The data object of a DataExport::DataSource: answers the desktop's data-object calls from the
// source's cached and offered formats, rendering offered ones on request. It holds a reference on
// its source. A drop target's SetData is refused: the source keeps no data set on it.
#pragma once

#include "Common/COM/FacePtr.h"
#include "client/DataHandling/DataExport.h"

namespace DataExport {

class SourceDataObject final : public ComObject<IDataObject> {
 public:
  // A new data object with one reference.
  static SourceDataObject* Make(DataSource* source);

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
  explicit SourceDataObject(DataSource* source) : source_(source) {}
  ~SourceDataObject() override;

  FacePtr<DataSource> source_;
};

// Hands bytes over on a medium: a new memory block for TYMED_HGLOBAL, a new stream over one at
// position 0 for TYMED_ISTREAM (the receiver owns either). False, the medium empty, otherwise.
bool BytesToMedium(const std::string& bytes, DWORD tymed, STGMEDIUM* medium);

}  // namespace DataExport
