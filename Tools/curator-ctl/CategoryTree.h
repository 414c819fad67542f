// The category tree as text: one line per category, "<name> <GUID>", indented by two blanks per
// level below the starting category. A category reached again (under a second parent) gets one
// more line with " (listed above)" and its subcategories are not repeated, so every category is
// listed in full once and a cycle in the stored tree ends the walk instead of looping. A server
// that does not play by this cannot keep the walk going: an enumeration that gives a category it
// gave before ends there, and the listing stops after maxLines lines with a line saying so.
// A listing call that fails (the server gone, a category it cannot read) ends that category's
// enumeration with a line in parentheses, indented as its subcategories would be, naming the
// category and the status; the walk goes on with what remains.
#pragma once

#include <cstddef>
#include <ostream>

#include "curator/interfaces/Category.h"

constexpr size_t kMaxTreeLines = 1000000;

// True when the whole tree was listed; false when a listing failed or the bound was reached.
bool PrintCategoryTree(ICategory* top, std::ostream& out, size_t maxLines = kMaxTreeLines);
