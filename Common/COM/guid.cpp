/*
 * Makes a new GUID or reads one from text; both constructors start from GUID_NULL and copy the
 * result in only after success.
 */
#include "Common/COM/guid.h"

#include "Common/ReportMacros.h"
#include "platform/base/unicode.h"

guid::guid() : GUID(GUID_NULL) {
  GUID made;
  HRESULT hr = CoCreateGuid(&made);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return;
  }
  static_cast<GUID&>(*this) = made;
}

guid::guid(std::string_view text) : GUID(GUID_NULL) {
  std::u16string wide = Utf8ToUtf16(text);
  GUID read = GUID_NULL;
  HRESULT hr = CLSIDFromString(wide.c_str(), &read);
  if (FAILED(hr)) {
    // A string_view need not end in a null, which %s requires.
    std::string shown(text);
    REPORT_FAILURE("guid::guid(\"%s\"): Read failed, returning 0x%08lx.", shown.c_str(),
                   static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return;
  }
  static_cast<GUID&>(*this) = read;
}

std::string guid::AsString() const { return GuidToString(*this); }
