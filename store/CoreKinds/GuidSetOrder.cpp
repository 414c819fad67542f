/*
 * Finds by binary search where a GUID stands, or would be inserted, in a sorted array; an empty
 * array gives 0.
 */
#include "store/CoreKinds/GuidSetOrder.h"

#include <algorithm>

namespace corekinds {

LONG SetPosition(const GuidArray& set, const GUID& id) {
  if (set.size <= 0) return 0;
  const GUID* begin = set.Guids;
  const GUID* end = begin + set.size;
  const GUID* at = std::lower_bound(
      begin, end, id, [](const GUID& a, const GUID& b) { return CompareGuids(a, b) < 0; });
  return static_cast<LONG>(at - begin);
}

}  // namespace corekinds
