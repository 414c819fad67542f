// The bytes of a page as the tokenizer and a browser both read them. The tokenizer reads bytes and
// takes every byte below 0x80 for that ASCII character, as a browser does in every encoding it
// knows but two: ISO-2022-JP, whose escape sequences make the following bytes halves of other
// characters, and UTF-16. A page is brought into a form where that holds before it is read, and
// the written page is kept so:
//
// - a page that a browser reads as ISO-2022-JP (declared so by a byte-order-mark-less page's meta
//   element, as a browser's prescan of its first 1024 bytes finds it, or declaring nothing and
//   holding escape sequences that decode without an error) is converted to UTF-8 and given a
//   UTF-8 byte-order mark, which every browser obeys before any declaration;
// - a UTF-16 byte-order mark is dropped (a page handed over as text holds no UTF-16);
// - in the written page every escape character (0x1B) is a character reference, so that no browser
//   can take the page for ISO-2022-JP whatever it declares.
#pragma once

#include <string>
#include <string_view>

#include "Common/PageCharset.h"

// Whether the page must be brought into a readable form (see above); *readable receives it then.
bool ReadableBytes(std::string_view page, std::string* readable);

// The page decoded as ISO-2022-JP into UTF-8, as a browser decodes it; *errors (when given)
// receives the number of bytes or sequences that decoded to U+FFFD.
std::string DecodeIso2022Jp(std::string_view page, size_t* errors = nullptr);

// Writes every escape character (0x1B) of the page as "&#27;".
void EscapeEscapeCharacters(std::string& page);
