// The text of a web clipping as the search reads it: the file read whole, and the words a browser
// shows of it, white space made single blanks.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The whole file, when the path names a regular file that opens (a link to one included); nothing
// for a missing file, a folder, a FIFO, a socket or a device, which are never read (a FIFO would
// hold the search up until something writes to it).
std::optional<std::string> ReadClippingFile(const std::string& path);

// The words of a clipping's page as a browser shows them, read in one pass (HtmlTagScan): the
// bytes decoded as a browser decodes them (PageCharset.h); each tag and comment one blank; script,
// style, iframe, noembed and noframes elements, templates and the scripts and styles of svg and
// math left out; character references decoded where a browser reads them (HtmlCharRefs.h); then
// each run of ASCII white space one blank and none at either end. Empty when `stopped` answers
// true while the page is read; it is asked before each piece (a run of text, a tag, a comment,
// an element).
std::string ClippingPlainText(std::string_view page, const std::function<bool()>& stopped = {});
