// DataObjectBase: what the data objects of this system share. They give formats of the content
// aspect on a memory block or a stream (TYMED_HGLOBAL, TYMED_ISTREAM), list them for DATADIR_GET,
// and take no advise sinks. A derived object says which formats it lists and hands each over
// when asked; GetDataHere and SetData are refused unless it overrides them.
#pragma once

#include <vector>

#include "platform/com/module/com_object.h"
#include "platform/ui/data_object.h"

class DataObjectBase : public ComObject<IDataObject> {
 public:
  // The media every format is given on.
  static constexpr DWORD kMedia = TYMED_HGLOBAL | TYMED_ISTREAM;

  // Checks the request (QueryGetData), then has the object render it.
  HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override;
  // E_NOTIMPL.
  HRESULT GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
  // S_OK for a listed format of the content aspect asked on a memory block or a stream;
  // DV_E_FORMATETC for another format or aspect, DV_E_TYMED for other media.
  HRESULT QueryGetData(FORMATETC* format) override;
  // The request itself, without a target device: DATA_S_SAMEFORMATETC.
  HRESULT GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
  // E_NOTIMPL.
  HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
  // The listed formats; E_NOTIMPL for DATADIR_SET.
  HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override;
  // OLE_E_ADVISENOTSUPPORTED.
  HRESULT DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override;
  HRESULT DUnadvise(DWORD) override;
  HRESULT EnumDAdvise(IEnumSTATDATA**) override;

 protected:
  // Constructor and destructor stay inline, so an object counts on the lock of the module that
  // made it.
  DataObjectBase() = default;
  ~DataObjectBase() override = default;

  // The formats offered now, in order, each with the media it is listed on.
  virtual std::vector<FORMATETC> ListFormats() const = 0;
  // Hands a listed format over on a new medium the request takes; the caller owns the medium.
  // S_OK, or the failure GetData answers.
  virtual HRESULT Render(FORMATETC* format, STGMEDIUM* medium) = 0;
};
