// Small helpers of the browser's panes: window placement, URL and path text, GUID text.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/guid.h"
#include "platform/ui/window_types.h"

// Moves the window to newRect (its parent's client coordinates) when that differs from oldRect,
// keeping its z-order and activation, without moving when only the size changed and without
// sizing when only the place changed; then repaints it. Nothing for a NULL window.
void MoveWindowIfChanged(HWND window, const RECT& oldRect, const RECT& newRect);
// The window's rectangle in its parent's client coordinates; (0, 0, 0, 0) without a window or
// parent.
RECT GetWindowRectInParent(HWND window);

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
