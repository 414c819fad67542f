// Small helpers of the browser's panes: window placement (Common/UI), URL and path text, GUID
// text.
#pragma once

#include <string>
#include <string_view>

#include "Common/UI/WindowPlacement.h"
#include "platform/base/guid.h"
#include "platform/ui/window_types.h"

// The text before the last '\' or '/'; the whole text when it has neither.
std::string StripLastPathComponent(std::string_view text);
// The URL in one form for comparison: percent-escapes of unreserved characters and of braces
// decoded, the scheme and the host in lower case, an empty path after the host made "/" (as the
// web view shows it). Works for URLs of any length; the
// empty URL stays empty.
std::string CanonicalUrl(std::string_view url);
// Whether the two URLs are the same page: their canonical forms equal without regard to case.
bool SameUrl(std::string_view a, std::string_view b);
// Whether folder/name exists.
bool FileExistsIn(const std::string& folder, const std::string& name);
// The braced GUID of the text; E_INVALIDARG (and GUID_NULL) when it does not read.
HRESULT GuidFromString(std::string_view text, GUID* id);
