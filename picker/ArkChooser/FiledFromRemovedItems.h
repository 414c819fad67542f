// An item of "Removed Items" filed into a category of the user's tree (dropped or pasted there)
// is in the tree again, so it leaves "Removed Items". Filed into "Removed Items" itself, below it,
// or outside the user's tree it stays there: it would still be out of the user's sight.
#pragma once

#include <cstddef>
#include <vector>

#include "picker/ArkChooser/ArkTreeSource.h"

// Takes out of "Removed Items" each of the ids that it holds and the target category holds too,
// when the target lies in the user's tree by a path that does not pass "Removed Items" (the
// server's parent lists, as the orphanage judges). The number taken out.
size_t TakeFiledOutOfRemovedItems(ArkTreeSource& source, const GUID& target,
                                  const std::vector<GUID>& ids);

// Whether the category lists the id as a subcategory (*isCategory true) or as an object.
bool CategoryHolds(ICategory* category, const GUID& id, bool* isCategory = nullptr);
