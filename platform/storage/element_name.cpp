#include "platform/storage/element_name.h"

#include "platform/storage/compound_format.h"

namespace tamsel::storage {
namespace {

// Upper case of one UTF-16 unit for the letters of ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic; every other unit stands for itself.
char16_t UpperUnit(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 0x20) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Pairs of upper and lower case; the lower one is odd except in the two stretches where the
    // pairs start on an odd code.
    bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x138 || c == 0x149 || c == 0x17F) return c;
    bool isOdd = (c & 1) != 0;
    if (oddUpper ? !isOdd : isOdd) return static_cast<char16_t>(c - 1);
    return c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : static_cast<char16_t>(c - 0x20);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 0x20);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 0x50);
  return c;
}

}  // namespace

HRESULT ViewElementName(LPCOLESTR name, std::u16string_view* out) {
  if (!name) return STG_E_INVALIDNAME;
  size_t length = 0;
  while (length <= kMaxNameChars && name[length] != 0) ++length;
  if (length == 0 || length > kMaxNameChars) return STG_E_INVALIDNAME;
  std::u16string_view text(name, length);
  for (char16_t c : text)
    if (c == u'/' || c == u'\\' || c == u':' || c == u'!') return STG_E_INVALIDNAME;
  *out = text;
  return S_OK;
}

HRESULT TakeElementName(LPCOLESTR name, std::u16string* out) {
  std::u16string_view text;
  HRESULT hr = ViewElementName(name, &text);
  if (SUCCEEDED(hr)) out->assign(text);
  return hr;
}

int CompareElementNames(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = UpperUnit(a[i]);
    char16_t y = UpperUnit(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace tamsel::storage
