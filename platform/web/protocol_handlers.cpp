/*
 * Resolves URL schemes to handler classes by reading the registry afresh on each call, with
 * nothing cached. Scheme text passes one name check and one lower-casing on the way in and out, so
 * a scheme cut from a URL, looked up or listed has the same spelling. Failed lookups share one
 * error code, apart from a null out-pointer.
 */
#include "platform/web/protocol_handlers.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/registry/registry.h"

namespace {

constexpr const char* kHandlersKey = "PROTOCOLS\\Handler";

// Refusing a backslash also keeps a scheme from naming a deeper registry key once it is joined to
// the path.
bool IsSchemeName(std::string_view name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string UrlScheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == std::string_view::npos || !IsSchemeName(url.substr(0, colon))) return {};
  return Lowered(url.substr(0, colon));
}

HRESULT FindProtocolHandler(std::string_view scheme, CLSID* clsid) {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_NULL;
  if (!IsSchemeName(scheme)) return INET_E_UNKNOWN_PROTOCOL;
  std::string subKey = std::string(kHandlersKey) + "\\" + Lowered(scheme);
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return INET_E_UNKNOWN_PROTOCOL;
  char text[64] = {};
  // The byte held back keeps the text zero-terminated.
  DWORD size = sizeof text - 1;
  DWORD type = 0;
  LONG rc = RegQueryValueEx(key, "CLSID", nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || type != REG_SZ) return INET_E_UNKNOWN_PROTOCOL;
  std::string_view value(text, strnlen(text, sizeof text));
  GUID parsed{};
  if (!ParseGuid(value, parsed)) return INET_E_UNKNOWN_PROTOCOL;
  *clsid = parsed;
  return S_OK;
}

std::vector<std::string> RegisteredProtocolSchemes() {
  std::vector<std::string> schemes;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, kHandlersKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return schemes;
  for (DWORD index = 0;; ++index) {
    char name[256];
    // Reset on each turn, because the call replaces the buffer size with the name's length.
    DWORD length = sizeof name;
    if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    std::string_view scheme(name, length);
    if (IsSchemeName(scheme)) schemes.push_back(Lowered(scheme));
  }
  RegCloseKey(key);
  // unique drops only adjacent duplicates, so sorting comes first.
  std::sort(schemes.begin(), schemes.end());
  schemes.erase(std::unique(schemes.begin(), schemes.end()), schemes.end());
  return schemes;
}
