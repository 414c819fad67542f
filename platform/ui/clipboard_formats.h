// Clipboard formats and how they travel as the desktop's MIME data (the mapping is written up in
// docs/ui/clipboard-formats.md). Plain C++ over bytes, without a display.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/data_object.h"

// Standard formats.
constexpr CLIPFORMAT CF_TEXT = 1;  // UTF-8 text with a terminating NUL
constexpr CLIPFORMAT CF_BITMAP = 2;
constexpr CLIPFORMAT CF_UNICODETEXT = 13;  // UTF-16LE text with a terminating NUL
constexpr CLIPFORMAT CF_HDROP = 15;        // a DROPFILES record with a file list

// The format registered under a name: the same number for the same name (compared without
// regard to case) for the life of the process, from 0xC000 up; 0 for an empty name.
UINT RegisterClipboardFormat(const char* name);
// The name of a format: a registered name, or the standard format's name ("CF_TEXT", "CF_HDROP"
// ...); empty for unknown numbers.
std::string ClipboardFormatName(CLIPFORMAT format);
// The form with a buffer: copies the registered name (0 for standard formats and unknown numbers).
int GetClipboardFormatName(UINT format, char* name, int size);

// The MIME type under which the bytes of a format travel unchanged between this system's
// processes: "application/x-tamsel-" and the format's name with every byte outside [A-Za-z0-9.+-]
// written as "_" and two hex digits.
std::string OwnMimeType(const std::string& formatName);
// The format name of such a MIME type; nothing for other types.
std::optional<std::string> FormatNameOfOwnMimeType(const std::string& mimeType);

// The MIME types of other desktop programs.
inline constexpr const char* kMimeUriList = "text/uri-list";
inline constexpr const char* kMimeText = "text/plain";
inline constexpr const char* kMimeHtml = "text/html";
// What file managers of the desktop put on the clipboard for copied files: "copy", then one file
// URL a line.
inline constexpr const char* kMimeCopiedFiles = "x-special/gnome-copied-files";

// Names of the registered formats that have a desktop form.
inline constexpr const char* kHtmlFormatName = "HTML Format";
inline constexpr const char* kUrlFormatName = "UniformResourceLocator";

// DROPFILES: a 20-byte header (offset of the list, point, non-client flag, wide flag) and the
// file names, each ended by a NUL, the list by one more; wide lists are UTF-16LE.
std::string DropFilesBytes(const std::vector<std::string>& paths, bool wide = true);
// The file names of a DROPFILES record (UTF-8), wide or narrow; empty for a record whose header
// or list lies outside the bytes. A name without its terminator at the end is dropped.
std::vector<std::string> FilesOfDropFiles(const std::string& bytes);

// The "HTML Format" text: a description header (Version, StartHTML, EndHTML, StartFragment,
// EndFragment as 10-digit byte offsets, SourceURL when given) and the HTML, whose fragment is
// the body's contents (the whole text when it has no body) between the fragment comments.
std::string HtmlFormatOf(const std::string& html, const std::string& sourceUrl = "");
// The HTML of an "HTML Format" text: the part from StartHTML to EndHTML when both lie in the
// bytes in order, else from StartFragment to EndFragment, else everything after the header.
std::string HtmlOfHtmlFormat(const std::string& bytes);

// text/uri-list: one URL a line (CRLF), lines starting with '#' are comments.
std::string UriListOf(const std::vector<std::string>& urls);
std::vector<std::string> UrisOfUriList(const std::string& text);
// The file URL of an absolute path (percent-encoded), and the path of a file URL (empty for
// other URLs and for file URLs of other hosts).
std::string FileUrlOfPath(const std::string& path);
std::string PathOfFileUrl(const std::string& url);

// UTF-16LE text with its terminator, and back (up to the first NUL; always read little-endian, a
// leading U+FEFF or U+FFFE kept as a character).
std::string UnicodeTextBytes(const std::string& utf8);
std::string TextOfUnicodeBytes(const std::string& bytes);

// How a data object's formats are offered to other programs and to this system's other processes:
// every format under its own MIME type, and the desktop forms below.
std::vector<std::pair<std::string, std::string>> MimeFormsOf(
    const std::vector<std::pair<CLIPFORMAT, std::string>>& formats);
// What a data object offers for MIME data coming in: the formats carried under their own MIME
// types, and formats made from the desktop forms where those are missing.
std::vector<std::pair<CLIPFORMAT, std::string>> FormatsOfMimeForms(
    const std::vector<std::pair<std::string, std::string>>& forms);
