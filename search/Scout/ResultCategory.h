// The categories that hold search results: the search dialog's temporary category under
// "Removed Items" and the categories saved under "Saved Searches". A result that the user's
// category tree knows as a category is added as a subcategory, anything else as an object; a
// GUID the category refuses (one of its own ancestors) is simply left out.
//
// The temporary category lies in the removed area, where what is forgotten is purged: an item
// whose only other link is gone meanwhile (the user removed it from its last category while a
// result held it) would be purged when the temporary category lets it go. Such an item first
// joins "Removed Items", as its removal would have put it there, so nothing a result named is
// lost.
#pragma once

#include <vector>

#include "curator/interfaces/Category.h"
#include "store/interfaces/GuidCollections.h"

// Adds every GUID of the list to the category. Throws (InterfaceExcep) when the category cache
// cannot be asked which GUIDs are categories, or when a call on the list fails at the start.
void AddResults(ICategory* category, IGuidList* results);

// Lets go of every object and subcategory of the category `id`, keeping the items that would be
// lost in "Removed Items" first.
void EmptyResultCategory(ICategory* category, const GUID& id);

// The GUIDs of the enumerator, until its end or a failure.
std::vector<GUID> ListIds(IObjectEnum* ids);
