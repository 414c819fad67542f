#include "store/CoreKinds/StringHandler.h"

#include <cstring>
#include <utility>

#include "Common/ReportMacros.h"
#include "platform/base/taskmem.h"
#include "store/CoreKinds/PropertyAccess.h"
#include "store/CoreKinds/ValueStreams.h"

using namespace corekinds;

HRESULT StringHandler::StrFromProp(GUID PropID, LPSTR* IntoHere) {
  if (!IntoHere) return E_INVALIDARG;
  *IntoHere = nullptr;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    Face<IProperty> property;
    if (FAILED(OpenProperty(PropertySet(), PropID, property))) return PEL_E_NOSUCHPROPERTY;
    const DWORD size = StreamSize(property);
    SeekToStart(property);
    WORD legacyLength = 0;
    ULONG numRead = 0;
    if (FAILED(property->Read(&legacyLength, sizeof legacyLength, &numRead)) ||
        numRead != sizeof legacyLength)
      legacyLength = 0;
    // The legacy form (a 16-bit length) is told apart by its size alone.
    if (size == static_cast<DWORD>(legacyLength) + sizeof legacyLength)
      return ReadStringBytes(property, legacyLength, IntoHere);
    SeekToStart(property);
    return ReadCountedString(property, IntoHere);
  } catch (...) {
    // A read that failed is a failure, never "no string".
    CoTaskMemFree(std::exchange(*IntoHere, nullptr));
    return E_UNEXPECTED;
  }
}

HRESULT StringHandler::StrToProp(GUID PropID, LPSTR FromHere) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    // The stored form cannot hold a longer string: refuse it before anything is touched.
    if (FromHere && std::strlen(FromHere) > static_cast<size_t>(kMaxStringLength))
      return E_INVALIDARG;
    Face<IProperty> property;
    HRESULT hr = OpenOrCreateProperty(PropertySet(), PropID, property);
    if (SUCCEEDED(hr)) {
      // From offset 0, without shortening the stream: bytes of a longer earlier value remain
      // behind the new one and are never read.
      SeekToStart(property);
      hr = WriteCountedString(property, FromHere);
    }
    if (FAILED(hr)) {
      REPORT_COM_FAILURE(
          "StringHandler::StrToProp: failed to open/create prop, or write the string \"%s\" "
          "(returned 0x%08lx).",
          FromHere ? FromHere : "", static_cast<unsigned long>(static_cast<DWORD>(hr)));
      return hr;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringHandler::StrFromStream(IStream* Stm, LPSTR* IntoHere) {
  if (!Stm || !IntoHere) return E_INVALIDARG;
  *IntoHere = nullptr;
  try {
    return ReadCountedString(Stm, IntoHere);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT StringHandler::StrToStream(IStream* Stm, LPSTR FromHere) {
  if (!Stm) return E_INVALIDARG;
  try {
    return WriteCountedString(Stm, FromHere);
  } catch (...) {
    return E_UNEXPECTED;
  }
}
