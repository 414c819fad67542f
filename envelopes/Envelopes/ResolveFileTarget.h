// The file that a folder or file path shows in a browser.
#pragma once

#include <string>

// For an existing file: the path. For a folder, or a missing file in an existing folder: the
// folder's "index.htm", else its "index.html", else the path as given. Empty (reported) when
// neither the path nor its folder exists.
std::string ResolveFileTarget(const std::string& path);
