// GUID ordering for the server's ordered containers.
#pragma once

#include <set>

#include "platform/base/guid.h"

namespace curator {

struct GuidLess {
  bool operator()(const GUID& a, const GUID& b) const { return CompareGuids(a, b) < 0; }
};

using GuidSet = std::set<GUID, GuidLess>;

}  // namespace curator
