// What the search tool puts into the database at population (phase 0x100): the category
// "SearchTools" under the root with "Alpha Search Tool" below it, which carries the action handler
// the browser's search command is answered by, and "Saved Searches" under "The Category tree";
// both with suggested rights of the search tools' owner that allow nothing; and the search icon in
// the global resource table. Run again, it finds what is there and changes nothing.
#pragma once

#include <string>

#include "platform/base/hresult.h"

// S_OK when it ran through (a handler that could not be added and an icon that could not be
// mapped are only reported); E_UNEXPECTED, reported, when an exception ended it. Without the
// stock user tree, "Saved Searches" and the icon are left out.
HRESULT RegisterSearchTool(const std::string& iconLocation);

// The icon's location, "<picture>,0": the picture installed with Tamsel beside the libraries
// (../share/tamsel/Icons/search.xpm from the library's folder).
std::string SearchIconLocation(const std::string& libraryPath);
