/*
 * Moves fixed-size values between callers and properties as raw bytes in memory order. The typed
 * methods only choose a size and pass on to GetValue or SetValue, which open the property anew for
 * each call. No type is stored with the bytes, so reader and writer must agree on the kind of
 * value.
 */
#include "store/CoreKinds/NumericHandler.h"

#include <cstring>

#include "Common/ReportMacros.h"
#include "store/CoreKinds/PropertyAccess.h"

using namespace corekinds;

// These sizes are the stored lengths, and GetValue's local buffer is as large as the biggest of
// them.
static_assert(sizeof(double) == 8 && sizeof(LONG) == 4);

HRESULT NumericHandler::GetValue(const GUID& PropID, void* out, ULONG size) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!out) return E_INVALIDARG;
  try {
    Face<IProperty> property;
    HRESULT hr = OpenProperty(PropertySet(), PropID, property);
    if (FAILED(hr)) {
      // A missing property is an ordinary case and goes unreported; other failures are reported,
      // but the caller gets the same status for both.
      if (hr != STG_E_FILENOTFOUND) REPORT_HRESULT(hr);
      return PEL_E_NOSUCHPROPERTY;
    }
    // Reading into a local buffer leaves the caller's variable untouched when the read fails or is
    // short: GetPropDouble on a 4-byte property reads 4 of 8 bytes and answers E_FAIL. The size
    // must not exceed 8.
    unsigned char bytes[sizeof(double)] = {};
    ULONG numRead = 0;
    hr = property->Read(bytes, size, &numRead);
    if (FAILED(hr)) return hr;
    // A property shorter than the value holds no value of this kind.
    if (numRead != size) return E_FAIL;
    std::memcpy(out, bytes, size);
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT NumericHandler::SetValue(const GUID& PropID, const void* value, ULONG size) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    Face<IProperty> property;
    HRESULT hr = OpenOrCreateProperty(PropertySet(), PropID, property);
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return PEL_E_NOSUCHPROPERTY;
    }
    // At offset 0; the stream is not shortened.
    ULONG numWritten = 0;
    // Writing a long over a stored double replaces bytes 0 to 3 and leaves 4 to 7 as they were.
    return property->Write(value, size, &numWritten);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT NumericHandler::GetPropDouble(GUID PropID, double* outDouble) {
  return GetValue(PropID, outDouble, sizeof(double));
}
HRESULT NumericHandler::SetPropDouble(GUID PropID, double toDouble) {
  return SetValue(PropID, &toDouble, sizeof toDouble);
}
HRESULT NumericHandler::GetPropLong(GUID PropID, LONG* outLong) {
  return GetValue(PropID, outLong, sizeof(LONG));
}
HRESULT NumericHandler::SetPropLong(GUID PropID, LONG toLong) {
  return SetValue(PropID, &toLong, sizeof toLong);
}
HRESULT NumericHandler::GetPropByte(GUID PropID, unsigned char* outByte) {
  return GetValue(PropID, outByte, 1);
}
HRESULT NumericHandler::SetPropByte(GUID PropID, unsigned char toByte) {
  return SetValue(PropID, &toByte, 1);
}
// A bit is stored exactly as a byte.
HRESULT NumericHandler::GetPropBit(GUID PropID, char* outBit) {
  // A null outBit stays null through the cast and is refused in GetValue.
  return GetPropByte(PropID, reinterpret_cast<unsigned char*>(outBit));
}
HRESULT NumericHandler::SetPropBit(GUID PropID, char toBit) {
  return SetPropByte(PropID, static_cast<unsigned char>(toBit));
}
