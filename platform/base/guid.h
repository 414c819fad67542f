// GUIDs: the 16-byte identity of every object, class, interface and property. Text form is the
// registry form, braced and upper case: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// Field-wise order: Data1 as unsigned 32-bit, then Data2 and Data3 as unsigned 16-bit, then Data4
// byte by byte. This is the order of every sorted GUID collection, not the memory image's.
constexpr int CompareGuids(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1) return a.Data1 < b.Data1 ? -1 : 1;
  if (a.Data2 != b.Data2) return a.Data2 < b.Data2 ? -1 : 1;
  if (a.Data3 != b.Data3) return a.Data3 < b.Data3 ? -1 : 1;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return a.Data4[i] < b.Data4[i] ? -1 : 1;
  return 0;
}
struct GuidLess {
  constexpr bool operator()(const GUID& a, const GUID& b) const { return CompareGuids(a, b) < 0; }
};
struct GuidHash {
  size_t operator()(const GUID& g) const;
};

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline constexpr const GUID& IID_NULL = GUID_NULL;
inline constexpr const GUID& CLSID_NULL = GUID_NULL;

namespace guid_detail {
constexpr int HexDigit(char c) {
  return (c >= '0' && c <= '9')   ? c - '0'
         : (c >= 'a' && c <= 'f') ? c - 'a' + 10
         : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                  : -1;
}
constexpr bool ParseHex(std::string_view s, size_t pos, size_t digits, uint32_t& out) {
  uint32_t v = 0;
  for (size_t i = 0; i < digits; ++i) {
    int d = HexDigit(s[pos + i]);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  out = v;
  return true;
}
}  // namespace guid_detail

// Parses exactly the braced 38-character form. Returns false (and leaves `out` alone) otherwise.
constexpr bool ParseGuid(std::string_view s, GUID& out) {
  using guid_detail::ParseHex;
  if (s.size() != 38 || s[0] != '{' || s[37] != '}' || s[9] != '-' || s[14] != '-' ||
      s[19] != '-' || s[24] != '-')
    return false;
  GUID g{};
  uint32_t v = 0;
  if (!ParseHex(s, 1, 8, v)) return false;
  g.Data1 = v;
  if (!ParseHex(s, 10, 4, v)) return false;
  g.Data2 = static_cast<uint16_t>(v);
  if (!ParseHex(s, 15, 4, v)) return false;
  g.Data3 = static_cast<uint16_t>(v);
  const size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ParseHex(s, bytePos[i], 2, v)) return false;
    g.Data4[i] = static_cast<uint8_t>(v);
  }
  out = g;
  return true;
}

// A GUID from a braced literal at compile time; a malformed literal does not compile.
consteval GUID MakeGuid(std::string_view s) {
  GUID g{};
  if (!ParseGuid(s, g)) throw "malformed GUID literal";
  return g;
}

// Writes the 38 characters of the registry form into out (no terminator).
void GuidToText(const GUID& g, char* out);
std::string GuidToString(const GUID& g);
std::u16string GuidToWideString(const GUID& g);

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* out);

// The braced form only; CO_E_CLASSSTRING for anything else, E_INVALIDARG for NULL arguments.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out);
HRESULT IIDFromString(LPCOLESTR text, IID* out);
// Writes the braced form and its terminator into buf of cchMax units; returns the units written
// with the terminator, or 0 when buf is too small.
int StringFromGUID2(REFGUID g, LPOLESTR buf, int cchMax);
// A task-allocated braced string; the caller frees it with CoTaskMemFree.
HRESULT StringFromCLSID(REFCLSID g, LPOLESTR* out);
