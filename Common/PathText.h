// PathText: the path and URL text helpers of the client library. Paths are local absolute paths
// with '/' separators; URLs are kept as given unless a helper says otherwise. Nothing here
// touches the file system.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace PathText {

// Kinds of file by extension (case-insensitive): "lnk" or "desktop" (a desktop entry, which may be
// a link); "url"; "htm", "html"; "xml", "xsl", "cfx", "xslt", "svg"; "txt". A symbolic link is a
// shortcut too, which only the file system tells (platform/shell/shell_links.h).
bool IsLinkFile(std::string_view path);
bool IsUrlFile(std::string_view path);
bool IsHtmlFile(std::string_view path);
bool IsXmlFile(std::string_view path);
bool IsTextFile(std::string_view path);
// Whether the extension is one of "jpg", "jpeg", "gif", "png" (case-insensitive): the pictures
// that are shown as image files. A name without an extension is none.
bool IsImageFile(std::string_view path);

// The extension without its dot: the text after the last dot of the file-name part; empty when
// there is none.
std::string GetExtension(std::string_view path);
// The file-name part: the text after the last '/'.
std::string StripPath(std::string_view path);
// The path without its extension and the dot before it.
std::string RemoveExtension(std::string_view path);

// The one form in which file paths are stored in, and looked up in, the index of file paths: a
// relative path is taken from the current folder; doubled separators and a trailing one are
// dropped. Nothing else changes: "." and ".." stay as given, since resolving them by the text
// could name another file behind a symbolic link. The empty path stays empty.
//   "/home/u//clips/a/../b.html/"  ->  "/home/u/clips/a/../b.html"
std::string UniversalPath(std::string_view path);

// The scheme of a URL, lower case: letters, then letters, digits, '+', '-' or '.', at least two
// characters, before the first ':'. Empty when the text has none (a path, "C:x", "-e x").
std::string SchemeOf(std::string_view text);
// Whether the text has a scheme.
bool IsUrl(std::string_view text);
// The URL to write as a link or source when it is taken from stored or outside data: an http,
// https, ftp, mailto or tamsel URL as given; a file URL made again from the local path it names
// (ToUrl of FromUrl), never its text. Empty for any other scheme (javascript:, data:, ...), for
// text without one, and for a file URL that names no local path.
std::string LinkableUrl(std::string_view url);
// Whether LinkableUrl gives a URL.
bool IsLinkableUrl(std::string_view url);
// The text with every byte but ASCII letters, digits and the `kept` characters written %XX
// (upper-case hexadecimal digits).
std::string PercentEncode(std::string_view text, std::string_view kept);
// A URL stays as it is; a path becomes a "file://" URL with every byte outside the letters,
// digits and "-._~/!$&'()*+,;=:@" percent-encoded. Empty gives empty.
std::string ToUrl(std::string_view path);
// The local path a file URL names: host empty or "localhost", query and fragment dropped, %XX
// decoded. Empty for another scheme or host, a relative or malformed URL, or an encoded NUL.
std::string FromUrl(std::string_view url);
// Every %XX decoded (a '%' without two hex digits is kept; an encoded NUL is kept encoded).
std::string UnescapeUrl(std::string_view url);

// The text up to its first '?'.
std::string StripQuery(std::string_view text);
// The text after its first ':'; unchanged when there is none.
std::string StripScheme(std::string_view text);
// The characters "\/:" removed from the start and "\/:?#" from the end.
std::string CleanFileName(std::string_view text);
// StripScheme, StripQuery, CleanFileName, then the text before the first '/': the host name of a
// web URL.
std::string TitleToFileName(std::string_view text);

// The local time of `time` (seconds since 1970) by strftime's format into at most 128 bytes;
// empty when the time cannot be converted or the text does not fit.
std::string FormatTime(int64_t time, const char* format);

}  // namespace PathText

// The client library's name for PathText::IsImageFile.
inline bool IsImageFileName(std::string_view path) { return PathText::IsImageFile(path); }
