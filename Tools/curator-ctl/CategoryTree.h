// The category tree as text: one line per category, "<name> <GUID>", indented by two blanks per
// level below the starting category. A category reached again (under a second parent) gets one
// more line with " (listed above)" and its subcategories are not repeated, so every category is
// listed in full once and a cycle in the stored tree ends the walk instead of looping.
#pragma once

#include <ostream>

#include "curator/interfaces/Category.h"

void PrintCategoryTree(ICategory* top, std::ostream& out);
