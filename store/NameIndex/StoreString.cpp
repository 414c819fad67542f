/*
 * Copies a string view into task memory allocated one byte larger for the terminator, so that an
 * empty text still yields a valid string.
 */
#include "store/NameIndex/StoreString.h"

#include <cstring>

#include "Common/ReportMacros.h"
#include "platform/base/taskmem.h"

HRESULT StoreString(std::string_view text, LPSTR* out) {
  if (!out) {
    REPORT_FAILURE("StoreString invalid destination");
    return E_INVALIDARG;
  }
  *out = static_cast<LPSTR>(CoTaskMemAlloc(text.size() + 1));
  if (!*out) return E_OUTOFMEMORY;
  if (!text.empty()) std::memcpy(*out, text.data(), text.size());
  (*out)[text.size()] = '\0';
  return S_OK;
}
