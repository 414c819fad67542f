/*
 * Creates GUIDs and converts them to and from braced text. GuidToText does the formatting for the
 * narrow and wide forms, and ParseGuid does the parsing; the functions round them add length
 * checks, character widths and error codes. The text has 38 characters, and StringFromGUID2 and
 * StringFromCLSID need a 39th unit for the terminator.
 */
#include "platform/base/guid.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"

// A GUID is 16 bytes with no padding, so equal GUIDs always hash alike.
size_t GuidHash::operator()(const GUID& g) const {
  uint64_t a = 0, b = 0;
  std::memcpy(&a, &g, 8);
  std::memcpy(&b, reinterpret_cast<const char*>(&g) + 8, 8);
  return static_cast<size_t>(a * 0x9E3779B97F4A7C15ull ^ b);
}

void GuidToText(const GUID& g, char* out) {
  static const char kDigits[] = "0123456789ABCDEF";
  auto put = [&](size_t& pos, uint32_t value, int digits) {
    // Digits are filled in from the right, lowest first, which gives leading zeros: 0x1A in 4
    // digits becomes 001A.
    for (int i = digits - 1; i >= 0; --i) out[pos + i] = kDigits[value & 0xF], value >>= 4;
    pos += digits;
  };
  size_t pos = 0;
  out[pos++] = '{';
  put(pos, g.Data1 >> 16, 4);
  put(pos, g.Data1 & 0xFFFF, 4);
  out[pos++] = '-';
  put(pos, g.Data2, 4);
  out[pos++] = '-';
  put(pos, g.Data3, 4);
  out[pos++] = '-';
  put(pos, g.Data4[0], 2);
  put(pos, g.Data4[1], 2);
  out[pos++] = '-';
  for (int i = 2; i < 8; ++i) put(pos, g.Data4[i], 2);
  out[pos] = '}';
}

std::string GuidToString(const GUID& g) {
  std::string s(38, '\0');
  GuidToText(g, s.data());
  return s;
}

std::u16string GuidToWideString(const GUID& g) { return Utf8ToUtf16(GuidToString(g)); }

HRESULT CoCreateGuid(GUID* out) {
  if (!out) return E_INVALIDARG;
  uint8_t bytes[16];
  size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return E_FAIL;
    }
    got += static_cast<size_t>(n);
  }
  // Data3 is little-endian in memory, so its high byte is bytes[7]: 0xAB there becomes 0x4B.
  bytes[7] = static_cast<uint8_t>((bytes[7] & 0x0F) | 0x40);  // version 4: high nibble of Data3
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
  std::memcpy(out, bytes, 16);
  return S_OK;
}

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out) {
  if (!text || !out) return E_INVALIDARG;
  std::u16string_view w(text);
  if (w.size() != 38) return CO_E_CLASSSTRING;
  std::string narrow;
  for (char16_t c : w) {
    // Checked before narrowing, or U+0130 would lose its high byte and pass as the digit 0.
    if (c > 0x7F) return CO_E_CLASSSTRING;
    narrow.push_back(static_cast<char>(c));
  }
  GUID g;
  if (!ParseGuid(narrow, g)) return CO_E_CLASSSTRING;
  *out = g;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* out) {
  HRESULT hr = CLSIDFromString(text, out);
  // The parser is the same, but malformed text gives E_INVALIDARG here.
  return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}

int StringFromGUID2(REFGUID g, LPOLESTR buf, int cchMax) {
  if (!buf || cchMax < 39) return 0;
  char text[38];
  GuidToText(g, text);
  for (int i = 0; i < 38; ++i) buf[i] = static_cast<OLECHAR>(text[i]);
  buf[38] = 0;
  return 39;
}

HRESULT StringFromCLSID(REFCLSID g, LPOLESTR* out) {
  if (!out) return E_INVALIDARG;
  *out = static_cast<LPOLESTR>(CoTaskMemAlloc(39 * sizeof(OLECHAR)));
  if (!*out) return E_OUTOFMEMORY;
  StringFromGUID2(g, *out, 39);
  return S_OK;
}
