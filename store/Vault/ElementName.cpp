#include "store/Vault/ElementName.h"

#include "platform/base/unicode.h"

bool StoredAsciiName(LPCOLESTR name, char16_t* out) {
  // One unit per byte, no conversion needed.
  size_t kept = 0;
  for (LPCOLESTR at = name; at && *at; ++at) {
    const char16_t unit = *at;
    if (unit >= 0x80) return false;
    if (unit == u'{' || unit == u'}') continue;
    if (kept < kStoredNameBytes) out[kept++] = unit;
  }
  out[kept] = 0;
  return true;
}

std::u16string StoredElementName(LPCOLESTR name) {
  char16_t ascii[kStoredNameBytes + 1];
  if (StoredAsciiName(name, ascii)) return ascii;

  const std::u16string_view given = name ? std::u16string_view(name) : std::u16string_view();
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
