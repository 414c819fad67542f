/*
 * Carries bytes between strings and the two media used here, a global memory block and a stream.
 * Reading asks a data object for a format, copies the medium's content into a string and releases
 * the medium. Offering goes the other way: MemoryDataObject keeps a string for each format and
 * builds a new medium from it at each Render, so the receiver owns what it gets and later changes
 * to the object do not reach it.
 */
#include "platform/ui/memory_data_object.h"

#include <algorithm>
#include <cstring>

#include "platform/com/list_enum.h"
#include "platform/storage/hglobal_streams.h"

// A format lists no interface of its own.
template <>
struct ListEnumItem<FORMATETC> {
  static IUnknown* Held(const FORMATETC&) { return nullptr; }
};

namespace {

using FormatEnum = ListEnum<IEnumFORMATETC, FORMATETC>;

// Takes as many bytes as GlobalSize reports, zero bytes included. When the lock fails, `bytes` is
// left as it was.
bool ReadGlobal(HGLOBAL block, std::string* bytes) {
  const void* data = GlobalLock(block);
  if (!data) return false;
  bytes->assign(static_cast<const char*>(data), GlobalSize(block));
  GlobalUnlock(block);
  return true;
}

bool ReadStream(IStream* stream, std::string* bytes) {
  LARGE_INTEGER start{};
  // The stream may stand at its end after being written, so it is rewound first.
  if (FAILED(stream->Seek(start, STREAM_SEEK_SET, nullptr))) return false;
  // ReadRestOfStream appends, so old content has to go.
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
    // A read that does not fill the buffer counts as the end. 40000 bytes come as 16384, 16384 and
    // 7232; exactly 16384 bytes take a second read that gets 0. After a failure `bytes` holds what
    // was read until then.
    if (got < sizeof buffer) return S_OK;
  }
}

IEnumFORMATETC* MakeFormatEnumerator(std::vector<FORMATETC> formats) {
  return FormatEnum::Make(std::move(formats), nullptr);
}

// The caller owns the block and must free it or pass it on.
HGLOBAL GlobalOfBytes(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (!block) return nullptr;
  if (void* data = GlobalLock(block)) {
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  return block;
}

bool BytesToMedium(const std::string& bytes, DWORD tymed, STGMEDIUM* medium) {
  // Emptied first, so that after a failure ReleaseStgMedium finds nothing to free.
  medium->tymed = TYMED_NULL;
  medium->unused = nullptr;
  medium->pUnkForRelease = nullptr;
  // Takes exactly one kind; a mask with both bits is refused, so Render picks one beforehand.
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
  // TRUE makes the stream own the block and free it with its last release. If no stream was made,
  // the block is still ours to free.
  if (FAILED(CreateStreamOnHGlobal(block, TRUE, &stream)) || !stream) {
    GlobalFree(block);
    return false;
  }
  medium->tymed = TYMED_ISTREAM;
  medium->pstm = stream;
  return true;
}

bool ReadDataFormat(IDataObject* data, CLIPFORMAT format, std::string* bytes) {
  if (!data || !bytes) return false;
  // Both media are offered and the provider picks; the two branches below read whichever came.
  FORMATETC want{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL | TYMED_ISTREAM};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&want, &medium))) return false;
  bool read = false;
  if (medium.tymed == TYMED_HGLOBAL) read = ReadGlobal(medium.hGlobal, bytes);
  if (medium.tymed == TYMED_ISTREAM && medium.pstm) read = ReadStream(medium.pstm, bytes);
  // After a successful GetData the medium is ours, so it is released even when reading failed.
  ReleaseStgMedium(&medium);
  return read;
}

std::vector<CLIPFORMAT> ListDataFormats(IDataObject* data) {
  std::vector<CLIPFORMAT> formats;
  IEnumFORMATETC* list = nullptr;
  if (!data || FAILED(data->EnumFormatEtc(DATADIR_GET, &list)) || !list) return formats;
  FORMATETC format{};
  ULONG fetched = 0;
  // A format may be listed several times, for example once per medium; it is kept once, at its
  // first place.
  while (list->Next(1, &format, &fetched) == S_OK && fetched == 1)
    if (std::find(formats.begin(), formats.end(), format.cfFormat) == formats.end())
      formats.push_back(format.cfFormat);
  list->Release();
  return formats;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (!medium) return;
  // An object in pUnkForRelease looks after the memory, so the block must not be freed here as
  // well.
  if (medium->pUnkForRelease) {
    medium->pUnkForRelease->Release();
  } else if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    GlobalFree(medium->hGlobal);
  } else if (medium->tymed == TYMED_ISTREAM && medium->pstm) {
    medium->pstm->Release();
  }
  // With the fields cleared, a second call does nothing.
  medium->tymed = TYMED_NULL;
  medium->unused = nullptr;
  medium->pUnkForRelease = nullptr;
}

MemoryDataObject* MemoryDataObject::Make(std::vector<std::pair<CLIPFORMAT, std::string>> formats) {
  auto* data = new MemoryDataObject(std::move(formats));
  // This reference belongs to the caller, who gives it back with Release.
  data->AddRef();
  return data;
}

// Replaces the bytes of a format already held, which keeps its place in the list, or else appends
// the format.
void MemoryDataObject::Put(CLIPFORMAT format, std::string bytes) {
  for (auto& f : formats_)
    if (f.first == format) {
      f.second = std::move(bytes);
      return;
    }
  formats_.emplace_back(format, std::move(bytes));
}

std::vector<FORMATETC> MemoryDataObject::ListFormats() const {
  std::vector<FORMATETC> list;
  for (const auto& f : formats_)
    list.push_back(FORMATETC{f.first, nullptr, DVASPECT_CONTENT, -1, kMedia});
  return list;
}

HRESULT MemoryDataObject::Render(FORMATETC* format, STGMEDIUM* medium) {
  const std::string* bytes = nullptr;
  for (const auto& f : formats_)
    if (f.first == format->cfFormat) bytes = &f.second;
  if (!bytes) return DV_E_FORMATETC;
  // Global memory wins when the caller accepts both media.
  const DWORD tymed = (format->tymed & TYMED_HGLOBAL) ? TYMED_HGLOBAL : TYMED_ISTREAM;
  return BytesToMedium(*bytes, tymed, medium) ? S_OK : E_OUTOFMEMORY;
}

HRESULT MemoryDataObject::SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) {
  if (!format || !medium) return E_POINTER;
  std::string bytes;
  bool read = false;
  if (medium->tymed == TYMED_HGLOBAL) read = ReadGlobal(medium->hGlobal, &bytes);
  if (medium->tymed == TYMED_ISTREAM && medium->pstm) read = ReadStream(medium->pstm, &bytes);
  // On failure the medium stays with the caller, even when `release` is TRUE.
  if (!read) return DV_E_TYMED;
  Put(format->cfFormat, std::move(bytes));
  // Released only after its bytes were copied; with `release` FALSE the caller keeps the medium.
  if (release) ReleaseStgMedium(medium);
  return S_OK;
}
