/*
 * Every read ends in RenderData: the pane's formatter writes into a private memory stream, the
 * bytes are copied out, and the copy goes into the caller's medium or a new one. Render asks with
 * an empty medium, GetDataHere with one the caller has filled in. KindOf and ListFormats must name
 * the same three formats, and both go by owner_, so Detach ends offering and rendering at once.
 */
#include "descriptor/HtmlPane/HtmlDataSource.h"

#include <cstring>
#include <string>

#include "descriptor/HtmlPane/HtmlPane.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/memory_data_object.h"

namespace {

// The bytes the formatter wrote into a memory stream of ours.
bool BytesOfMemoryStream(IStream* stream, std::string* bytes) {
  ULARGE_INTEGER end{};
  LARGE_INTEGER zero{};
  if (FAILED(stream->Seek(zero, STREAM_SEEK_END, &end))) return false;
  if (FAILED(stream->Seek(zero, STREAM_SEEK_SET, nullptr))) return false;
  HGLOBAL block = nullptr;
  if (FAILED(GetHGlobalFromStream(stream, &block))) return false;
  const char* data = static_cast<const char*>(GlobalLock(block));
  if (!data) return false;
  const SIZE_T size = static_cast<SIZE_T>(end.QuadPart);
  // The block can be larger than the stream's content, so the stream's end gives the length, and
  // GlobalSize only caps it.
  bytes->assign(data, size <= GlobalSize(block) ? size : GlobalSize(block));
  GlobalUnlock(block);
  return true;
}

bool WriteAll(IStream* stream, const std::string& bytes) {
  ULONG written = 0;
  return SUCCEEDED(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written)) &&
         written == bytes.size();
}

}  // namespace

int HtmlDataSource::KindOf(CLIPFORMAT format) const {
  if (!owner_) return -1;
  if (format == owner_->RtfFormat()) return 0;
  if (format == owner_->HtmlFormat()) return 1;
  if (format == CF_TEXT) return 2;
  return -1;
}

BOOL HtmlDataSource::RenderData(const FORMATETC* format, STGMEDIUM* medium) {
  if (!owner_ || !owner_->HasFormatter() || !format || !medium) return FALSE;
  const int kind = KindOf(format->cfFormat);
  if (kind < 0 || !(format->tymed & kMedia)) return FALSE;

  IStream* rendered = nullptr;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &rendered))) return FALSE;
  std::string bytes;
  const bool written = SUCCEEDED(owner_->Formatter()->Write(rendered, kind)) &&
                       BytesOfMemoryStream(rendered, &bytes);
  rendered->Release();
  if (!written) return FALSE;

  // A request that allows both media gets the stream.
  if (format->tymed & TYMED_ISTREAM) {
    if (medium->tymed == TYMED_ISTREAM && medium->pstm) return WriteAll(medium->pstm, bytes);
    return BytesToMedium(bytes, TYMED_ISTREAM, medium);
  }
  if (medium->tymed == TYMED_HGLOBAL && medium->hGlobal) {
    // The caller's block, written through a stream that leaves it to the caller.
    IStream* into = nullptr;
    if (FAILED(CreateStreamOnHGlobal(medium->hGlobal, FALSE, &into))) return FALSE;
    ULARGE_INTEGER size{};
    size.QuadPart = bytes.size();
    // SetSize cuts a larger block to the output's length, so no old bytes remain behind it.
    const bool ok = WriteAll(into, bytes) && SUCCEEDED(into->SetSize(size));
    HGLOBAL now = nullptr;
    // Growing the block can change its handle, so the medium takes the one the stream now holds.
    if (ok && SUCCEEDED(GetHGlobalFromStream(into, &now))) medium->hGlobal = now;
    into->Release();
    return ok;
  }
  return BytesToMedium(bytes, TYMED_HGLOBAL, medium);
}

HRESULT HtmlDataSource::Render(FORMATETC* format, STGMEDIUM* medium) {
  // An empty medium makes RenderData hand over a new one; the caller's is left untouched on
  // failure.
  STGMEDIUM made{};
  if (!RenderData(format, &made)) return DV_E_FORMATETC;
  *medium = made;
  return S_OK;
}

HRESULT HtmlDataSource::GetDataHere(FORMATETC* format, STGMEDIUM* medium) {
  if (!format || !medium) return E_INVALIDARG;
  const HRESULT offered = QueryGetData(format);
  if (offered != S_OK) return offered;
  if ((medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) &&
      (medium->tymed != TYMED_ISTREAM || !medium->pstm))
    return DV_E_TYMED;
  // Narrowed to the medium held: with both bits set and a memory block given, RenderData would
  // otherwise take the stream branch and bypass the block.
  FORMATETC asked = *format;
  asked.tymed = medium->tymed;
  return RenderData(&asked, medium) ? S_OK : DV_E_FORMATETC;
}

std::vector<FORMATETC> HtmlDataSource::ListFormats() const {
  std::vector<FORMATETC> formats;
  if (owner_)
    for (UINT format : {owner_->RtfFormat(), static_cast<UINT>(CF_TEXT), owner_->HtmlFormat()})
      formats.push_back(
          FORMATETC{static_cast<CLIPFORMAT>(format), nullptr, DVASPECT_CONTENT, -1, kMedia});
  return formats;
}
