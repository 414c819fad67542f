#include "platform/ui/memory_data_object.h"

#include <algorithm>
#include <cstring>

#include "platform/com/module/com_object.h"
#include "platform/storage/hglobal_streams.h"

namespace {

class FormatEnumerator final : public ComObject<IEnumFORMATETC> {
 public:
  // A new enumerator with one reference.
  static FormatEnumerator* Make(std::vector<FORMATETC> formats, size_t at) {
    auto* list = new FormatEnumerator(std::move(formats), at);
    list->AddRef();
    return list;
  }
  HRESULT Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    if (!out || (!fetched && count != 1)) return E_POINTER;
    ULONG n = 0;
    while (n < count && at_ < formats_.size()) out[n++] = formats_[at_++];
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    const size_t left = formats_.size() - at_;
    at_ += std::min<size_t>(count, left);
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    at_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumFORMATETC** out) override {
    if (!out) return E_POINTER;
    *out = Make(formats_, at_);
    return S_OK;
  }

 private:
  FormatEnumerator(std::vector<FORMATETC> formats, size_t at)
      : formats_(std::move(formats)), at_(at) {}

  std::vector<FORMATETC> formats_;
  size_t at_;
};

bool ReadGlobal(HGLOBAL block, std::string* bytes) {
  const void* data = GlobalLock(block);
  if (!data) return false;
  bytes->assign(static_cast<const char*>(data), GlobalSize(block));
  GlobalUnlock(block);
  return true;
}

bool ReadStream(IStream* stream, std::string* bytes) {
  LARGE_INTEGER start{};
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  bytes->clear();
  return SUCCEEDED(ReadRestOfStream(stream, bytes));
}

}  // namespace

HRESULT ReadRestOfStream(IStream* stream, std::string* bytes) {
  char buffer[16384];
  for (;;) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(buffer, sizeof buffer, &got);
    if (FAILED(hr)) return hr;
    bytes->append(buffer, got);
    if (got < sizeof buffer) return S_OK;
  }
}

IEnumFORMATETC* MakeFormatEnumerator(std::vector<FORMATETC> formats) {
  return FormatEnumerator::Make(std::move(formats), 0);
}

HGLOBAL GlobalOfBytes(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  if (void* data = GlobalLock(block)) {
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  return block;
}

bool ReadDataFormat(IDataObject* data, CLIPFORMAT format, std::string* bytes) {
  if (!data || !bytes) return false;
  FORMATETC want{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&want, &medium))) return false;
  bool read = false;
  if (medium.tymed == TYMED_HGLOBAL) read = ReadGlobal(medium.hGlobal, bytes);
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) read = ReadStream(medium.pstm, bytes);
  ReleaseStgMedium(&medium);
  return read;
}

std::vector<CLIPFORMAT> ListDataFormats(IDataObject* data) {
  std::vector<CLIPFORMAT> formats;
  IEnumFORMATETC* list = nullptr;
  if (!data || FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list) return formats;
  FORMATETC format{};
  ULONG fetched = 0;
  while (list->Next(1, &format, &fetched) == S_OK && fetched == 1)
    if (std::find(formats.begin(), formats.end(), format.cfFormat) == formats.end())
      formats.push_back(format.cfFormat);
  list->Release();
  return formats;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
    medium->pstm->Release();
  }
  medium->tymed = TYMED_NULL;
  medium->unused = nullptr;
  medium->pUnkForRelease = nullptr;
}

MemoryDataObject* MemoryDataObject::Make(std::vector<std::pair<CLIPFORMAT, std::string>> formats) {
  auto* data = new MemoryDataObject(std::move(formats));
  data->AddRef();
  return data;
}

void MemoryDataObject::Put(CLIPFORMAT format, std::string bytes) {
  for (auto& f : formats_)
    if (f.first == format) {
      f.second = std::move(bytes);
      return;
    }
  formats_.emplace_back(format, std::move(bytes));
}

HRESULT MemoryDataObject::QueryGetData(FORMATETC* format) {
  if (!format) return E_POINTER;
  if (format->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
  for (const auto& f : formats_)
    if (f.first == format->cfFormat)
      return (format->tymed & (TYMED_HGLOBAL | TYMED_ISTREAM)) ? S_OK : DV_E_TYMED;
  return DV_E_FORMATETC;
}

HRESULT MemoryDataObject::GetData(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_POINTER;
  const HRESULT can = QueryGetData(format);
  if (can != S_OK) return can;
  const std::string* bytes = nullptr;
  for (const auto& f : formats_)
    if (f.first == format->cfFormat) bytes = &f.second;
  HGLOBAL block = GlobalOfBytes(*bytes);
  if (!block) return E_OUTOFMEMORY;
  medium->pUnkForRelease = nullptr;
  if (format->tymed & TYMED_HGLOBAL) {
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
    return S_OK;
  }
  IStream* stream = nullptr;
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream))) {
    GlobalFree(block);
    return E_OUTOFMEMORY;
  }
  medium->tymed = TYMED_ISTREAM;
  medium->pstm = stream;
  return S_OK;
}

HRESULT MemoryDataObject::GetDataHere(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }

HRESULT MemoryDataObject::GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) {
  if (!in || !out) return E_POINTER;
  *out = *in;
  out->ptd = nullptr;
  return DATA_S_SAMEFORMATETC;
}

HRESULT MemoryDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_POINTER;
  std::string bytes;
  bool read = false;
  if (medium->tymed == TYMED_HGLOBAL) read = ReadGlobal(medium->hGlobal, &bytes);
  if (medium->tymed == TYMED_ISTREAM && medium->pstm) read = ReadStream(medium->pstm, &bytes);
  if (!read) return DV_E_TYMED;
  Put(format->cfFormat, std::move(bytes));
  if (release) ReleaseStgMedium(medium);
  return S_OK;
}

HRESULT MemoryDataObject::EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (direction != DATADIR_GET) return E_NOTIMPL;
  std::vector<FORMATETC> list;
  for (const auto& f : formats_)
    list.push_back(
        FORMATETC{f.first, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM});
  *out = MakeFormatEnumerator(std::move(list));
  return S_OK;
}

HRESULT MemoryDataObject::DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) {
  return OLE_E_ADVISENOTSUPPORTED;
}
HRESULT MemoryDataObject::DUnadvise(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
HRESULT MemoryDataObject::EnumDAdvise(IEnumSTATDATA**) { return OLE_E_ADVISENOTSUPPORTED; }
