// Character references ("&amp;", "&#38;", "&#x26;") read as a browser's HTML tokenizer reads them:
// every name of HTML's table (the legacy names, such as "amp" and "nbsp", also without their ";",
// the longest name that fits taken), and numbers with a browser's replacements (0, surrogates and
// numbers beyond Unicode as U+FFFD, 128 to 159 as the characters of Windows-1252). The one
// decoder of references of every reader that shows or compares what a page says.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class CharRefPlace {
  kText,
  // In an attribute value a legacy name without ";" that is followed by "=", a letter or a digit
  // stays as written ("?a=1&copy=2").
  kAttributeValue,
};

// Reads the reference whose "&" stands at text[at]: appends the text it stands for (UTF-8) to
// `out` and returns the number of bytes it takes. Returns 0 and appends nothing where no reference
// begins (the "&" is text, and so is what follows it).
size_t ReadCharRef(std::string_view text, size_t at, CharRefPlace place, std::string& out);

// Appends the text with its references replaced by what they stand for.
void AppendDecodedCharRefs(std::string& out, std::string_view text,
                           CharRefPlace place = CharRefPlace::kText);
std::string DecodedCharRefs(std::string_view text, CharRefPlace place = CharRefPlace::kText);

// The character that the byte stands for in Windows-1252, which is also what a browser makes of
// a numeric reference to 128 to 159; the five bytes the code page leaves out (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) and every byte outside 0x80 to 0x9F stand for themselves.
char32_t Windows1252Character(unsigned char byte);
