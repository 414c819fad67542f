/*
 * Gets interfaces for handlers at the moment they need them: from the outer object, or from a
 * category reached through a newly requested curator. UpdateIndexMap builds on QueryServerCategory
 * and turns its status into a bool, while StringHandlerOf is the one function here that lets an
 * exception out. No interface is cached between calls.
 */
#include "store/CoreKinds/HandlerLinks.h"

#include "Common/InterfaceExcep.h"
#include "Common/ReportMacros.h"
#include "client/PropEventCrier.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/PelItem.h"

namespace corekinds {

namespace {

template <class I>
Face<I> Query(IUnknown* source) {
  Face<I> out;
  // A null pointer is how callers learn of failure, through IsEmpty.
  if (FAILED(source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&out.p)))) out.p = nullptr;
  return out;
}

}  // namespace

Face<IStringHandler> StringHandlerOf(IUnknown* outer) {
  if (outer) {
    Face<IStringHandler> strings = Query<IStringHandler>(outer);
    if (!strings.IsEmpty()) return strings;
    Face<IPelItem> item = Query<IPelItem>(outer);
    if (!item.IsEmpty() &&
        SUCCEEDED(item->AggregateHandler(ArkID_String, -1, IID_OF(IStringHandler)))) {
      // Aggregation only adds the handler to the object, so the interface has to be asked for
      // again.
      strings = Query<IStringHandler>(outer);
      if (!strings.IsEmpty()) return strings;
    }
  }
  throw InterfaceExcep(PEL_E_EMPTYINTERFACE, nullptr, IID_OF(IStringHandler));
}

HRESULT QueryServerCategory(const GUID& category, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    Face<ICurator> curator;
    HRESULT hr = CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                                  reinterpret_cast<void**>(&curator.p));
    if (FAILED(hr) || !curator.p) {
      curator.p = nullptr;
      REPORT_HRESULT(hr);
      // A success code that comes without an object is turned into a failure, here and in the two
      // steps below, so callers may rely on SUCCEEDED alone.
      return FAILED(hr) ? hr : E_UNEXPECTED;
    }
    Face<ICategory> found;
    hr = curator->GetCategoryIDed(category, &found.p);
    if (FAILED(hr) || !found.p) {
      found.p = nullptr;
      return FAILED(hr) ? hr : PEL_E_NOSUCHCATEGORY;
    }
    hr = found->QueryInterface(iid, out);
    if (FAILED(hr) || !*out) {
      *out = nullptr;
      return FAILED(hr) ? hr : E_NOINTERFACE;
    }
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

bool UpdateIndexMap(const GUID& indexCategory,
                    const std::function<HRESULT(IStringToGuidMap*)>& change) {
  try {
    Face<IStringToGuidMap> map;
    if (FAILED(QueryServerCategory(indexCategory, IID_OF(IStringToGuidMap),
                                   reinterpret_cast<void**>(&map.p))))
      return false;
    // The change runs while map still holds its reference; the callback must not keep the bare
    // pointer without adding its own.
    return SUCCEEDED(change(map));
  } catch (...) {
    return false;
  }
}

void ReportPropertyChange(const GUID& objectID, const GUID& propertyID) {
  try {
    // Callers such as SetResource have already stored the value, so an exception here must not
    // turn their success into a failure.
    PropEventCrier().PropChanged(objectID, propertyID);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reporting a property change.");
  }
}

}  // namespace corekinds
