// UTF-8 is the text of every string in memory and across interfaces; UTF-16 appears only where a
// stored or exchanged format holds it. Invalid sequences become U+FFFD; nothing throws.
#pragma once

#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Case-insensitive comparison of ASCII letters (registry names, file extensions, schemes).
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToLowerAscii(std::string_view s);
std::string ToUpperAscii(std::string_view s);
