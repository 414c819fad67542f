// GUID sets (IIdBag) and lists (IGuidList) in properties, and GUID lists in a caller's stream.
#include <algorithm>
#include <vector>

#include "Common/ReportMacros.h"
#include "Common/StateStreamError.h"
#include "platform/com/com.h"
#include "store/CoreKinds/GuidArrayBuffer.h"
#include "store/CoreKinds/GuidHandler.h"
#include "store/CoreKinds/ValueStreams.h"

using namespace corekinds;

namespace {

// A new IdBag or GuidList; a failure is reported and leaves the face empty.
template <class I>
Face<I> CreateCollection(REFCLSID clsid) {
  Face<I> made;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_OF(I),
                                reinterpret_cast<void**>(&made.p));
  if (FAILED(hr)) {
    made.p = nullptr;
    REPORT_HRESULT(hr);
  }
  return made;
}

// Reads the array and hands each GUID to `add` on the collection in *io (a new one from clsid
// when *io is NULL, returned when the read succeeds). The read's result.
template <class I, class Add>
HRESULT ReadInto(IGuidHandler* self, REFCLSID clsid, const GUID& PropID, I** io, Add add) {
  Face<I> collection;
  const bool made = *io == nullptr;
  if (made)
    collection = CreateCollection<I>(clsid);
  else
    collection = *io;
  GuidArrayBuffer stored;
  HRESULT hr = self->ReadArray(PropID, &stored.array);
  if (FAILED(hr)) return hr;
  if (stored.array.size > 0 && collection.IsEmpty()) return E_UNEXPECTED;
  for (LONG i = 0; i < stored.array.size; ++i) add(collection.p, stored.array.Guids[i]);
  if (made && !collection.IsEmpty()) {
    *io = collection.p;
    collection.p = nullptr;  // the caller's reference
  }
  return hr;
}

}  // namespace

std::vector<GUID> GuidHandler::Drain(IObjectEnum* guids, LONG limit) {
  std::vector<GUID> out;
  while (static_cast<LONG>(out.size()) < limit && guids->HasMore() == S_OK) {
    GUID next{};
    if (FAILED(guids->GetNext(&next))) break;
    out.push_back(next);
  }
  return out;
}

HRESULT GuidHandler::ReadSet(GUID PropID, IIdBag** iSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!iSet) return E_INVALIDARG;
  try {
    return ReadInto<IIdBag>(this, CLSID_IdBag, PropID, iSet,
                            [](IIdBag* bag, const GUID& id) { bag->Insert(id); });
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::ReadList(GUID PropID, IGuidList** iSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  if (!iSet) return E_INVALIDARG;
  try {
    return ReadInto<IGuidList>(this, CLSID_GuidList, PropID, iSet,
                               [](IGuidList* list, const GUID& id) { list->AddTail(id); });
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Only the GUIDs the enumerator actually gave are stored.
template <class I>
HRESULT GuidHandler::WriteCollection(const GUID& PropID, I* collection) {
  if (!collection) return E_INVALIDARG;
  try {
    LONG length = 0;
    collection->GetLength(&length);
    Face<IObjectEnum> guids;
    if (FAILED(collection->ListGuids(&guids.p)) || guids.IsEmpty()) {
      guids.p = nullptr;
      return E_UNEXPECTED;
    }
    std::vector<GUID> given = Drain(guids, length);
    return WriteGuids(PropID, given);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::WriteSet(GUID PropID, IIdBag* iSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  return WriteCollection(PropID, iSet);  // the bag's ascending order
}

HRESULT GuidHandler::WriteList(GUID PropID, IGuidList* iSet) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  return WriteCollection(PropID, iSet);
}

HRESULT GuidHandler::ListToStream(IStream* iStm, IGuidList* iGuids) {
  try {
    LONG count = 0;
    if (iGuids) iGuids->GetLength(&count);
    if (!iGuids) {
      WriteLong(iStm, count);
      return S_OK;
    }
    Face<IObjectEnum> guids;
    if (FAILED(iGuids->ListGuids(&guids.p)) || guids.IsEmpty()) {
      guids.p = nullptr;
      WriteLong(iStm, count);
      return count > 0 ? E_FAIL : S_OK;
    }
    // The count and every GUID in one write.
    const std::vector<GUID> ids = Drain(guids, count);
    if (FAILED(WriteCountedGuids(iStm, ids, count))) return E_FAIL;
    // E_FAIL when the list ended before its count.
    return static_cast<LONG>(ids.size()) < count ? E_FAIL : S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT GuidHandler::ListFromStream(IStream* iStm, IGuidList* iGuids) {
  if (!iGuids) return E_INVALIDARG;
  try {
    LONG count = ReadLong(iStm);
    // Read in batches: the count is not trusted to size anything.
    constexpr LONG kBatch = 256;
    GUID batch[kBatch];
    HRESULT hr = S_OK;
    while (count > 0 && SUCCEEDED(hr)) {
      const LONG want = std::min(count, kBatch);
      ULONG got = 0;
      hr = ReadGuids(iStm, batch, static_cast<ULONG>(want), &got);
      // A GUID cut short is not added.
      for (ULONG i = 0; i < got; ++i) iGuids->AddTail(batch[i]);
      count -= want;
    }
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
