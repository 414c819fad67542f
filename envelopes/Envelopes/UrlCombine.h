// Combining a relative address with the address of the page it stands in, as a browser does.
#pragma once

#include <string>
#include <string_view>

// The absolute form of `relative` against `base` (the reference resolution of RFC 3986: a
// reference with a scheme stays as it is; otherwise the base's scheme, authority and path take
// its place as far as the reference leaves them out, and "." and ".." segments are removed).
// Blanks, control characters, bytes above 0x7F and the characters " < > \ ^ ` { | } are
// percent-encoded in what the reference adds. An empty base gives the reference unchanged.
std::string CombineUrl(std::string_view base, std::string_view relative);
