// Sorted GUID sets kept in a property: insertion and removal in place.
#include <algorithm>
#include <vector>

#include "store/CoreKinds/GuidArrayBuffer.h"
#include "store/CoreKinds/GuidHandler.h"
#include "store/CoreKinds/GuidSetOrder.h"

using namespace corekinds;

HRESULT GuidHandler::AddToSet(GUID PropID, GUID theID) {
  // GUID_NULL names nothing: it is never a member of a set.
  if (theID == GUID_NULL) return E_INVALIDARG;
  if (!IsBound()) return S_OK;
  try {
    GuidArrayBuffer stored;
    HRESULT hr = ReadArray(PropID, &stored.array);
    if (FAILED(hr)) return hr;
    // The set is edited in a copy that can grow; it has the stored array's order, so an index
    // found in one holds in the other.
    std::vector<GUID> set(stored.array.Guids, stored.array.Guids + stored.array.size);
    const LONG at = SetPosition(stored.array, theID);
    // The length test comes first: when all elements are less than theID, at is one past the end
    // and must not be used as an index. Inserting at this index keeps the order: B into {A, C}
    // gives 1 and {A, B, C}, while C also gives 1 but is found equal and not added twice.
    if (at == stored.array.size || set[static_cast<size_t>(at)] != theID)
      set.insert(set.begin() + at, theID);
    return WriteGuids(PropID, set);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::RemoveFromSet(GUID PropID, GUID theID) {
  if (!IsBound()) return S_OK;
  try {
    GuidArrayBuffer stored;
    HRESULT hr = ReadArray(PropID, &stored.array);
    if (FAILED(hr)) return hr;
    std::vector<GUID> set(stored.array.Guids, stored.array.Guids + stored.array.size);
    const LONG at = SetPosition(stored.array, theID);
    // An absent GUID is no failure: the set is written back unchanged.
    if (at < stored.array.size && set[static_cast<size_t>(at)] == theID)
      set.erase(set.begin() + at);
    return WriteGuids(PropID, set);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::WriteGuids(const GUID& PropID, std::vector<GUID>& guids) {
  // The array borrows the vector's memory, so it is usable only while guids lives and is not
  // resized.
  GuidArray array{static_cast<LONG>(guids.size()), guids.data()};
  return WriteArray(PropID, &array);
}
