// Single GUIDs and GUID arrays: the stored form every GUID collection shares.
#include "store/CoreKinds/GuidHandler.h"

#include <cstring>

#include "Common/ReportMacros.h"
#include "store/CoreKinds/GuidArrayBuffer.h"
#include "store/CoreKinds/PropertyAccess.h"
#include "store/CoreKinds/ValueStreams.h"

using namespace corekinds;

HRESULT GuidHandler::GuidFromProp(GUID PropID, GUID* IntoHere) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!IntoHere) return E_INVALIDARG;
  try {
    Face<IProperty> property;
    if (FAILED(OpenProperty(PropertySet(), PropID, property))) return PEL_E_NOSUCHPROPERTY;
    GUID value{};
    HRESULT hr = ReadGuid(property, &value);
    if (SUCCEEDED(hr)) *IntoHere = value;
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::GuidToProp(GUID PropID, GUID FromHere) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    Face<IProperty> property;
    HRESULT hr = OpenOrCreateProperty(PropertySet(), PropID, property);
    if (FAILED(hr)) return hr;
    // Over the first 16 bytes; a longer value keeps its tail.
    return WriteGuid(property, FromHere);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::GuidFromStream(IStream* Stm, GUID* IntoHere) {
  if (!IntoHere) return E_INVALIDARG;
  return ReadGuid(Stm, IntoHere);
}

HRESULT GuidHandler::GuidToStream(IStream* Stm, GUID FromHere) { return WriteGuid(Stm, FromHere); }

HRESULT GuidHandler::ReadArray(GUID PropID, GuidArray* theSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!theSet) return E_INVALIDARG;
  *theSet = GuidArray{0, nullptr};
  try {
    // Reading a missing array creates it empty.
    Face<IProperty> property;
    HRESULT hr = OpenOrCreateProperty(PropertySet(), PropID, property);
    if (FAILED(hr)) return hr;
    DWORD size = StreamSize(property);
    SeekToStart(property);
    GuidArrayBuffer buffer;
    LONG count = static_cast<LONG>(size / sizeof(GUID));  // a remainder is ignored
    buffer.array.Guids = static_cast<GUID*>(CoTaskMemAlloc(count * sizeof(GUID)));
    if (!buffer.array.Guids) return E_OUTOFMEMORY;
    buffer.array.size = count;
    for (LONG i = 0; i < count; ++i) {
      // A GUID that cannot be read whole fails the read; no partly filled array is handed out.
      hr = ReadGuid(property, &buffer.array.Guids[i]);
      if (FAILED(hr)) return hr;
    }
    *theSet = buffer.Release();
    return S_OK;
  } catch (...) {
    *theSet = GuidArray{0, nullptr};
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::WriteArray(GUID PropID, GuidArray* theSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!theSet || theSet->size < 0 || (theSet->size > 0 && !theSet->Guids)) return E_INVALIDARG;
  try {
    Face<IProperty> property;
    if (FAILED(OpenOrCreateProperty(PropertySet(), PropID, property))) return E_UNEXPECTED;
    SeekToStart(property);
    const ULONG bytes = static_cast<ULONG>(theSet->size) * sizeof(GUID);
    ULONG written = 0;
    if (bytes > 0) {
      HRESULT hr = property->Write(theSet->Guids, bytes, &written);
      if (FAILED(hr)) return hr;
      if (written != bytes) return E_FAIL;
    }
    // The stream is cut to the new content.
    ULARGE_INTEGER newSize{};
    newSize.QuadPart = written;
    HRESULT hr = property->SetSize(newSize);
    // Not committed here: the object's image is committed whole when it is stored.
    return FAILED(hr) ? hr : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
