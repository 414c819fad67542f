/*
 * Answers the parts of IDataObject that do not depend on the data, and leaves the format list and
 * the rendering to the derived object. GetData puts a request through QueryGetData first, so it
 * calls Render only for a listed format asked on a supported medium.
 */
#include "platform/ui/data_object_base.h"

#include <utility>

#include "platform/ui/memory_data_object.h"

HRESULT DataObjectBase::QueryGetData(FORMATETC* format) {
  if (!format) return E_POINTER;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  // The first entry with the same cfFormat decides; the medium is tested against kMedia, not
  // against the entry's own tymed.
  for (const FORMATETC& listed : ListFormats())
    if (listed.cfFormat == format->cfFormat) return (format->tymed & kMedia) ? S_OK : DV_E_TYMED;
  return DV_E_FORMATETC;
}

HRESULT DataObjectBase::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_POINTER;
  const HRESULT can = QueryGetData(format);
  if (can != S_OK) return can;
  return Render(format, medium);
}

HRESULT DataObjectBase::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT DataObjectBase::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_POINTER;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT DataObjectBase::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT DataObjectBase::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The out pointer is already null here, so a refused direction leaves the caller no stale value.
  if (direction != DATADIR_GET) return E_NOTIMPL;
  *out = MakeFormatEnumerator(ListFormats());
  return S_OK;
}

HRESULT DataObjectBase::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT DataObjectBase::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT DataObjectBase::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
