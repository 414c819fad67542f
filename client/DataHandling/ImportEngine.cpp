/*
 * Reads a transfer medium's bytes as one GUID list and appends the entries only after the whole
 * list has parsed, so a bad list adds none.
 */
#include "client/DataHandling/ImportEngine.h"

#include "Common/COM/Face.h"
#include "client/DataHandling/TransferBytes.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/ui/memory_data_object.h"

HRESULT ImportEngine::StreamFromMedium(const STGMEDIUM& medium, LONG kind) {
  Face<IStream> stream;
  if (medium.tymed == TYMED_HGLOBAL) {
    // FALSE leaves the memory block to the medium's owner; releasing the stream does not free it.
    const HRESULT hr = CreateStreamOnHGlobal(medium.hGlobal, FALSE, &stream.p);
    if (FAILED(hr)) {
      stream.p = nullptr;
      return hr;
    }
  } else if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    stream = medium.pstm;
  } else {
    return DV_E_TYMED;
  }
  if (!stream.p) return E_UNEXPECTED;
  std::string bytes;
  const HRESULT hr = ReadRestOfStream(stream.p, &bytes);
  if (FAILED(hr)) return hr;
  const std::optional<std::vector<GUID>> ids = TransferBytes::ReadGuidList(bytes);
  if (!ids) return E_FAIL;
  for (const GUID& id : *ids) AddEntry(id, kind);
  return S_OK;
}
