// The values of the scheduler's maps, taken as a list: to walk them while what the walk sets off
// (a handler started or stopped) may change the map, or to empty a map before its values go.
#pragma once

#include <utility>
#include <vector>

#include "Common/ValMap.h"

// The values in the map's iteration order.
template <class Value>
std::vector<Value> MapValues(const ValMap<GUID, Value>& map) {
  std::vector<Value> values;
  values.reserve(static_cast<size_t>(map.GetCount()));
  POSITION pos = map.GetStartPosition();
  while (pos) {
    GUID key;
    Value value;
    map.GetNextAssoc(pos, key, value);
    values.push_back(std::move(value));
  }
  return values;
}

// Empties the map; its values, which the caller lets go, find it settled.
template <class Value>
std::vector<Value> TakeAll(ValMap<GUID, Value>& map) {
  std::vector<Value> values = MapValues(map);
  map.RemoveAll();
  return values;
}
