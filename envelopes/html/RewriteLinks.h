// Link rewriting of a stored web page: anchors point to absolute addresses, style sheets, images,
// input images and table backgrounds to their local copies, a base element no longer redirects
// relative links, and nothing in the page runs script or loads what it should not, as a browser
// reads the written page: scripts, embedded frames and objects, event handlers, refreshes and
// links other than http, https, ftp, mailto, fragments and relative ones are switched off
// (LinkRules.h), and the page carries a content-security policy of its own (StoredPagePolicy.h).
// Replaced addresses are kept in "org..." attributes (see envelopes/html/LinkTags.h). The page is
// read as a browser reads its bytes (PageEncoding.h).
#pragma once

#include <string>

class LinkTarget;

// Parses the page (every byte of it, NULs included), runs the resolving pass when `resolve`, the
// mapping pass when `map`, then takes away what would run script, and replaces *page with the
// page written back with its policy; true then. An exception while parsing keeps what was read up
// to it. Any other exception leaves *page as it was, is reported ("CException caught" with its
// text, or "An undescribed exception was caught using the HTML parser.") and gives false. The
// envelope (which may be NULL) resolves and maps the addresses.
bool RewriteLinks(LinkTarget* envelope, std::string* page, bool resolve, bool map);
