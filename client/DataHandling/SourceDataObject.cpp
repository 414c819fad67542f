/*
 * Serves a DataSource's formats to whoever receives the data object, from cached bytes where there
 * are some and otherwise by asking the source to render. The object keeps its source alive, while
 * the source points back without owning it.
 */
#include "client/DataHandling/SourceDataObject.h"

#include "platform/ui/memory_data_object.h"

namespace DataExport {

SourceDataObject* SourceDataObject::Make(DataSource* source) {
  auto* object = new SourceDataObject(source);
  object->AddRef();
  return object;
}

SourceDataObject::~SourceDataObject() {
  // The back pointer may name another data object by now, which must stay.
  if (source_ && source_->dataObject_ == this) source_->dataObject_ = nullptr;
}

std::vector<FORMATETC> SourceDataObject::ListFormats() const {
  std::vector<FORMATETC> formats;
  for (UINT format : source_->OfferedFormats())
    formats.push_back(
        FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL});
  return formats;
}

HRESULT SourceDataObject::Render(FORMATETC* format, STGMEDIUM* medium) {
  const DataSource::CacheEntry* entry = source_->Find(format->cfFormat);
  if (!entry) return DV_E_FORMATETC;
  if (entry->bytes) {
    // A memory block is preferred when the request accepts several media.
    const DWORD tymed = (format->tymed & TYMED_HGLOBAL) ? TYMED_HGLOBAL : TYMED_ISTREAM;
    return BytesToMedium(*entry->bytes, tymed, medium) ? S_OK : E_OUTOFMEMORY;
  }
  // Rendering gets a copy, so the caller's format stays unchanged.
  FORMATETC request = *format;
  return source_->OnRenderData(&request, medium) ? S_OK : DV_E_FORMATETC;
}

}  // namespace DataExport
