// The place of a GUID in a sorted GUID array (ascending CompareGuids order, the order of IIdBag).
#pragma once

#include "store/interfaces/TypedHandlers.h"

namespace corekinds {

// The index of the first element that is not less than id; the array's length when all are less.
LONG SetPosition(const GuidArray& set, const GUID& id);

}  // namespace corekinds
