#include "store/Vault/ElementName.h"

#include "platform/base/unicode.h"

std::u16string StoredElementName(LPCOLESTR name) {
  std::string text = Utf16ToUtf8(name ? std::u16string_view(name) : std::u16string_view());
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
