// Attribute values as text: whether a value can be written unquoted, and how a browser reads the
// address it holds.
#pragma once

#include <string>
#include <string_view>

// Whether the text can stand as an unquoted value as it is: not empty, and no whitespace, quote,
// "=", "<", ">", "`" or "&".
bool FitsUnquoted(std::string_view text);

// Whether the text holds a "<" or a ">".
bool HasAngleBracket(std::string_view text);
// The text with every "<" written as "&lt;" and every ">" as "&gt;".
std::string AngleBracketsEscaped(std::string_view text);

// The value written in an attribute (references as written) decoded the way a browser reads an
// attribute value: numeric references (decimal and hexadecimal, with or without ";") become their
// characters in UTF-8 (NUL, surrogates and numbers beyond Unicode become U+FFFD); named references
// of the tokenizer's table, and colon, Tab, NewLine, plus and period, become theirs, except a name
// without ";" that is followed by "=" or a letter or digit; anything else is kept as written.
std::string DecodeAttributeValue(std::string_view written);

// Whether a decoded address runs script when followed: a javascript: or vbscript: URL, read as a
// browser reads it (tabs and line breaks dropped, leading blanks and control characters skipped,
// the scheme in any case).
bool IsScriptUrl(std::string_view decoded);
// Whether a decoded address names a resource that a stored page may take a local copy of: not
// empty, not a script URL and not a data: URL (which holds its resource already).
bool IsCopyableSource(std::string_view decoded);
