/*
 * Moves a whole value into or out of a stream, seeking to the start first, so the caller's stream
 * position does not matter.
 */
#include "client/PropertyBytes.h"

HRESULT ReplacePropertyBytes(IStream* property, const std::string& bytes) {
  LARGE_INTEGER start{};
  HRESULT hr = property->Seek(start, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  ULONG written = 0;
  hr = property->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return hr;
  if (written != bytes.size()) return E_FAIL;
  STATSTG stat{};
  hr = property->Stat(&stat, STATFLAG_NONAME);
  // Write leaves an older, longer value's tail in place: 10 bytes written over 25 still give
  // cbSize 25, so the stream is cut to 10.
  if (SUCCEEDED(hr) && stat.cbSize.QuadPart > bytes.size()) {
    ULARGE_INTEGER size{};
    size.QuadPart = bytes.size();
    hr = property->SetSize(size);
  }
  return hr;
}

HRESULT ReadPropertyBytes(IStream* property, std::string* bytes) {
  LARGE_INTEGER zero{};
  ULARGE_INTEGER end{};
  HRESULT hr = property->Seek(zero, STREAM_SEEK_END, &end);
  if (FAILED(hr)) return hr;
  hr = property->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr)) return hr;
  // Read takes a 32-bit count, so a longer stream is refused before its length could be truncated.
  if (end.QuadPart > 0xFFFFFFFFu) return E_FAIL;
  bytes->assign(static_cast<size_t>(end.QuadPart), '\0');
  ULONG read = 0;
  hr = property->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &read);
  if (FAILED(hr)) return hr;
  return read == bytes->size() ? S_OK : E_FAIL;
}
