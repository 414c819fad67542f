#include "store/Vault/ElementName.h"

#include "platform/base/unicode.h"

std::u16string StoredElementName(LPCOLESTR name) {
  const std::u16string_view given = name ? std::u16string_view(name) : std::u16string_view();
  // ASCII names (every GUID's text): one unit per byte, no conversion needed.
  std::u16string ascii;
  ascii.reserve(kStoredNameBytes);
  bool allAscii = true;
  for (char16_t unit : given) {
    if (unit >= 0x80) {
      allAscii = false;
      break;
    }
    if (unit == u'{' || unit == u'}') continue;
    if (ascii.size() < kStoredNameBytes) ascii.push_back(unit);
  }
  if (allAscii) return ascii;

  std::string text = Utf16ToUtf8(given);
  std::string kept;
  for (char c : text)
    if (c != '{' && c != '}') kept.push_back(c);
  if (kept.size() > kStoredNameBytes) {
    size_t cut = kStoredNameBytes;
    // Back off to the first byte of the character that would be split.
    while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
    kept.resize(cut);
  }
  return Utf8ToUtf16(kept);
}
