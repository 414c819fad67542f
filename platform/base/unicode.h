// UTF-8 is the text of every string in memory and across interfaces; UTF-16 appears only where a
// stored or exchanged format holds it. Invalid sequences become U+FFFD; nothing throws.
#pragma once

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// The code point at utf8[*pos], moving *pos past it; a malformed sequence gives U+FFFD and moves
// one byte. *pos must lie before the end.
char32_t NextCodePoint(std::string_view utf8, size_t* pos);
// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value above U+10FFFF).
void AppendUtf8(std::string* out, char32_t codePoint);

// Case-insensitive comparison of ASCII letters (registry names, file extensions, schemes).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
// Every well-formed code point in its simple Unicode lower case (one code point for one: "Ä" to
// "ä", "İ" to "i"); malformed bytes are kept as they are. Where the C library offers no UTF-8
// case table, only ASCII letters are lowered.
std::string ToLowerUtf8(std::string_view s);
std::string ToUpperAscii(std::string_view s);
