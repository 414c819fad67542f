// The text operations on props files (XMLPropList.h): picking tags, elements and attributes out
// of raw XML text (an entry's value as it stood in the file), and the escaping of text written
// into it. Everything that is not found gives an empty string or -1.
#pragma once

#include <string>
#include <string_view>

// The index of the first `needle` at or after `start`, not looking inside comments ("<!--" up to
// the next "-->"); -1 when there is none.
int FindSkippingComments(std::string_view text, std::string_view needle, int start);
// The next tag at or after `position`, from its "<" to the following ">", both included; the
// position moves past the ">" (to -1 when there is none).
std::string NextTag(std::string_view text, int& position);
// The begin tag, attributes and all, of the first element of that name.
std::string ElementTag(std::string_view text, std::string_view name);
// The raw text between the first begin tag of that name and the following end tag of that name;
// empty when either is missing.
std::string ElementContent(std::string_view text, std::string_view name);

// Whether `name=` occurs in the tag.
bool HasAttribute(std::string_view tag, std::string_view name);
// The value of the first `name="..."` of the tag, its references decoded.
std::string AttributeValue(std::string_view tag, std::string_view name);

// The name token at or after `position`: from the first letter on, the letters, digits and
// "-._:" that follow; the position moves past it. Empty and -1 at the end of the text.
std::string NameToken(std::string_view text, int& position);
// The name token of a key or tag ("<web-uri relative-to=\"docs\">" gives "web-uri").
std::string NameOfKey(std::string_view key);

// The text with "&lt;", "&gt;", "&amp;", "&quot;", "&apos;" and numeric character references
// replaced by their characters; any other '&' stays as it is.
std::string DecodeXmlText(std::string_view text);
