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
// attribute value (HtmlCharRefs.h): every name of HTML's table, a legacy name without ";" only
// where no "=", letter or digit follows it, and numbers with a browser's replacements.
std::string DecodeAttributeValue(std::string_view written);

// Whether a decoded address runs script when followed: a javascript: or vbscript: URL, read as a
// browser reads it (tabs and line breaks dropped, leading blanks and control characters skipped,
// the scheme in any case).
bool IsScriptUrl(std::string_view decoded);
// Whether a decoded address names a resource that a stored page may take a local copy of: not
// empty, not a script URL and not a data: URL (which holds its resource already).
bool IsCopyableSource(std::string_view decoded);
