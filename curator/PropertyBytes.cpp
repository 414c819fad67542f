/*
 * Turns a GUID list into bytes by letting the handler write it to a memory stream and reading that
 * stream back.
 */
#include "curator/PropertyBytes.h"

#include "Common/COM/Face.h"
#include "platform/storage/hglobal_streams.h"

namespace curator {

HRESULT ListStreamBytes(IGuidHandler* handler, IGuidList* list, std::string* bytes) {
  Face<IStream> memory;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &memory.p);
  if (FAILED(hr)) return hr;
  hr = handler->ListToStream(memory.p, list);
  if (FAILED(hr)) return hr;
  LARGE_INTEGER start{};
  ULARGE_INTEGER end{};
  // Seeking 0 bytes from the end reports the stream's length, which sizes the buffer; the position
  // must then return to the start before reading.
  hr = memory->Seek(start, STREAM_SEEK_END, &end);
  if (FAILED(hr)) return hr;
  bytes->assign(end.QuadPart, '\0');
  memory->Seek(start, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  hr = memory->Read(bytes->data(), static_cast<ULONG>(bytes->size()), &read);
  if (FAILED(hr)) return hr;
  return read == bytes->size() ? S_OK : E_FAIL;
}

}  // namespace curator
