// Escaping of text written into HTML or XML: every text taken from names, titles, paths, URLs or
// any other data goes through one of these where it is written; only markup the program writes
// itself goes out as it is.
#pragma once

#include <string>
#include <string_view>

// '&', '<' and '>' as "&amp;", "&lt;" and "&gt;": the text of an element.
std::string EscapeHtmlText(std::string_view text);
// The same, and '"' as "&quot;": an attribute value written between double quotes.
std::string EscapeHtmlAttribute(std::string_view value);

// The same, appended to out.
void AppendHtmlText(std::string& out, std::string_view text);
void AppendHtmlAttribute(std::string& out, std::string_view value);
