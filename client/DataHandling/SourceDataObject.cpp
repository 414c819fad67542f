#include "client/DataHandling/SourceDataObject.h"

#include "platform/storage/hglobal_streams.h"
#include "platform/ui/memory_data_object.h"

namespace DataExport {

namespace {
constexpr DWORD kMedia = TYMED_HGLOBAL | TYMED_ISTREAM;
}  // namespace

bool BytesToMedium(const std::string& bytes, DWORD tymed, STGMEDIUM* medium) {
  medium->tymed = TYMED_NULL;
  medium->unused = nullptr;
  medium->pUnkForRelease = nullptr;
  if (tymed != TYMED_HGLOBAL && tymed != TYMED_ISTREAM) return false;
  HGLOBAL block = GlobalOfBytes(bytes);
  if (!block) return false;
  if (tymed == TYMED_HGLOBAL) {
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    return true;
  }
  // A new stream over the block stands at position 0, where the receiver reads from.
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
    GlobalFree(block);
    return false;
  }
  medium->tymed = TYMED_ISTREAM;
  medium->pstm = stream;
  return true;
}

SourceDataObject* SourceDataObject::Make(DataSource* source) {
  auto* object = new SourceDataObject(source);
  object->AddRef();
  return object;
}

SourceDataObject::~SourceDataObject() {
  if (source_ && source_->dataObject_ == this) source_->dataObject_ = nullptr;
}

HRESULT SourceDataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_POINTER;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  if (!source_->Find(format->cfFormat)) return DV_E_FORMATETC;
  return (format->tymed & kMedia) ? S_OK : DV_E_TYMED;
}

HRESULT SourceDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_POINTER;
  const HRESULT can = QueryGetData(format);
  if (can != S_OK) return can;
  const DataSource::CacheEntry* entry = source_->Find(format->cfFormat);
  if (entry->bytes) {
    const DWORD tymed = (format->tymed & TYMED_HGLOBAL) ? TYMED_HGLOBAL : TYMED_ISTREAM;
    return BytesToMedium(*entry->bytes, tymed, medium) ? S_OK : E_OUTOFMEMORY;
  }
  FORMATETC request = *format;
  return source_->OnRenderData(&request, medium) ? S_OK : DV_E_FORMATETC;
}

HRESULT SourceDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT SourceDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_POINTER;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT SourceDataObject::SetData(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }

HRESULT SourceDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> formats;
  for (UINT format : source_->OfferedFormats())
    formats.push_back(
        FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  *out = MakeFormatEnumerator(std::move(formats));
  return S_OK;
}

HRESULT SourceDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT SourceDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT SourceDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }

}  // namespace DataExport
