// Walks over enumerators that the category cache serves, often from the server's process: each
// ends at a bound of its own and on a failure, whatever the peer goes on answering, so a broken or
// hostile peer can neither hold the tree's thread for good nor grow its memory without end.
#pragma once

#include <algorithm>
#include <cstddef>

#include "Common/COM/Face.h"
#include "userarks/interfaces/UIArks.h"

// The most entries one walk over a category's subcategories or parents visits.
inline constexpr size_t kMaxWalkedEntries = size_t{1} << 16;
// The most ids one walk over a category's objects visits.
inline constexpr size_t kMaxWalkedIds = size_t{1} << 20;

// Calls each(entry) for the entries of the walk in order, while it answers true, over at most
// `bound` ids. An id the cache holds no entry for is passed over (E_UNEXPECTED: the walk
// advanced); any other failure ends the walk. The number of ids walked, those passed over
// included.
template <class Each>
size_t WalkCacheEntries(ICacheEntryEnum* walk, size_t bound, Each each) {
  size_t walked = 0;
  while (walk && walked < bound) {
    Face<ICacheEntry> entry;
    const HRESULT hr = walk->GetNext(&entry.p);
    if (hr != S_OK || !entry.p) {
      entry.p = nullptr;
      if (hr != E_UNEXPECTED) break;
      ++walked;
      continue;
    }
    ++walked;
    if (!each(entry.p)) break;
  }
  return walked;
}

// Calls each(id) for the ids of the list in order, while it answers true: no more than the list
// says it holds (at most kMaxWalkedIds), and up to the first failure.
template <class Each>
void WalkListedIds(IGuidList* list, Each each) {
  LONG count = 0;
  if (!list || FAILED(list->GetLength(&count)) || count <= 0) return;
  Face<IObjectEnum> ids;
  if (FAILED(list->ListGuids(&ids.p)) || !ids.p) {
    ids.p = nullptr;
    return;
  }
  const size_t bound = std::min(static_cast<size_t>(count), kMaxWalkedIds);
  for (size_t i = 0; i < bound; ++i) {
    GUID id = GUID_NULL;
    if (ids->GetNext(&id) != S_OK || !each(id)) break;
  }
}
