// The text of a web clipping as the search reads it: the file read whole, script and style
// elements removed, numeric character references decoded, tags stripped and white space made
// single blanks.
#pragma once

#include <functional>
#include <optional>
#include <string>

// The whole file, when the path names a regular file that opens (a link to one included); nothing
// for a missing file, a folder, a FIFO, a socket or a device, which are never read (a FIFO would
// hold the search up until something writes to it).
std::optional<std::string> ReadClippingFile(const std::string& path);

// The words of a clipping's HTML: script and style elements and comments removed in one pass
// (HtmlClipText::RemoveCommentsAndElements: a script's body is raw text up to its own end tag; one
// left open runs to the end of the text), character references decoded, then StripTags. Empty when
// `stopped` answers true while the page is read.
std::string ClippingPlainText(std::string html, const std::function<bool()>& stopped = {});

// Tags stripped: from a "<" (the last one before a ">") through the ">" becomes one blank; a "<"
// that no ">" follows cuts the text there. Then each run of ASCII white space becomes one blank,
// and none is left at either end.
std::string StripTags(const std::string& text);
