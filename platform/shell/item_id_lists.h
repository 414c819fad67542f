// Item-ID lists: how the shell names an item in its clipboard formats ("Shell IDList Array"). The
// desktop is the root of the file system, and the list of an item is one item id per element of
// its path below the root, each a 16-bit little-endian size (the two size bytes included) and
// the element's UTF-8 name, then a 16-bit zero. The desktop's own list is the two zero bytes.
//
//   "/home/u/a.txt"  ->  06 00 'h' 'o' 'm' 'e'  03 00 'u'  07 00 'a' '.' 't' 'x' 't'  00 00
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The list of an absolute path of an existing item, as the desktop folder's ParseDisplayName
// gives it; nothing for a relative path, a path with a "." or ".." element or an element that
// holds a control character, or an item that does not exist. Doubled and trailing separators are
// dropped.
std::optional<std::string> ItemIdListOfPath(const std::string& path);

// The absolute path a list names (the desktop's own list is "/"). Nothing when an id's size runs
// past the bytes or is below 3, when the terminator is missing, or when an element is "." or
// "..", or holds '/', a NUL or a control character. Bytes after the terminator are not read.
std::optional<std::string> PathOfItemIdList(std::string_view bytes);
