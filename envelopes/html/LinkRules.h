// Which links and attributes a stored page keeps under their own names. A stored page keeps only
// links that a user may follow or a page may load without running anything: http, https, ftp and
// mailto addresses, fragments and relative addresses, and file addresses only in a page that was
// itself captured from a local file. Every other address (javascript:, vbscript:, data:, tamsel:
// and any other scheme), every event handler and every animation aimed at an address or a
// handler is made inert: its attribute is renamed "org" and its name (see HTMLTag::MakeInert).
#pragma once

#include <string>
#include <string_view>

// The scheme of a decoded address, lower-cased, as a browser's URL parser finds it (leading and
// trailing blanks and control characters skipped, tabs and line breaks dropped); empty for a
// relative address.
std::string UrlScheme(std::string_view decoded);

// Whether a stored page keeps a decoded address (see above). fileLinks: the page came from a
// local file.
bool IsKeptLink(std::string_view decoded, bool fileLinks);

// Whether the attribute (name in any case, value as written) holds an address: href, src, action,
// formaction, data, poster, background and the others that a browser follows or loads.
bool IsAddressAttribute(std::string_view name);

// Whether a stored page keeps the attribute under its own name: not an event handler, not an
// animation's attributeName aimed at an address or a handler, no script URL in its value, and,
// for an address attribute, only kept links (every address of a srcset, ping or archive list).
bool IsKeptAttribute(std::string_view name, std::string_view written, bool fileLinks);
