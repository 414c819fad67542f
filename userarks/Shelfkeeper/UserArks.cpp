/*
 * Keeps a cache of the categories under one bound category, stored as a single property of that
 * category. SetObject binds the GUID and property set and loads the cache; Startup connects three
 * event sources and loads again if nothing unsaved is held. The flag changed_ ties the rest
 * together: it marks a cache that differs from the stored one, keeps loading from overwriting it,
 * and makes Commit and the stopping path write it. A stored cache that is absent or unreadable is
 * replaced by a rebuild from the live category.
 */
#include "userarks/Shelfkeeper/UserArks.h"

#include "Common/ReportMacros.h"
#include "client/PelServices.h"
#include "client/PropertyBytes.h"
#include "platform/com/connectionpoints.h"
#include "store/interfaces/PelItem.h"

UserArks::UserArks(IUnknown* outer) : Aggregatable(outer) {}

UserArks::~UserArks() {
  try {
    // When aggregated, the connections are dropped without asking the outer category for its
    // connection points, since it may be going away itself. Nothing may be thrown out of a
    // destructor, hence the handlers below.
    HRESULT hr = StopWork(!IsAggregated());
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught destroying a UserArks.");
  }
}

// ---- binding and storing ----

bool UserArks::BindPropertySet() {
  // A property set given to SetObject wins; otherwise the item is opened by its GUID on first need
  // and the set is kept for later calls.
  if (!propertySet_.IsEmpty()) return true;
  if (objectID_ == GUID_NULL) return false;
  Face<IPelItem> item;
  item.p = PelServices::CoCreateA<IPelItem>(CLSID_PelItem);
  if (item.p && SUCCEEDED(item->Open(objectID_)) && FAILED(item->GetPropertySet(&propertySet_.p)))
    propertySet_.p = nullptr;
  return !propertySet_.IsEmpty();
}

void UserArks::LoadCache() {
  // Unsaved changes are newer than the stored image, so loading over them would lose them.
  if (!BindPropertySet() || changed_) return;
  try {
    Face<IProperty> property;
    if (FAILED(propertySet_->OpenProperty(PropID_ArkCache, &property.p)) || !property.p) {
      property.p = nullptr;
      REPORT_FAILURE("ArkCache not present.  Rebuilding.");
      Rebuild();
      // Set although the rebuild stored the cache: the next commit writes it again.
      changed_ = true;
      return;
    }
    std::string image;
    HRESULT hr = ReadPropertyBytes(property, &image);
    // Caught by the catch-all below, so a failed read ends in a rebuild just as a damaged record
    // does.
    if (FAILED(hr)) throw hr;
    cache_.ReadImage(image);
    changed_ = false;
    return;
  } catch (const BrokenCacheRecord& broken) {
    REPORT_FAILURE("The stored ArkCache is damaged (%s at byte %lu).  Rebuilding.", broken.what,
                   static_cast<unsigned long>(broken.at));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Accessing cache object..");
  }
  // Nothing of a cache that could not be read whole is used.
  Rebuild();
}

HRESULT UserArks::StoreState() {
  if (!changed_) return S_OK;
  if (!BindPropertySet()) return PEL_E_NOTBOUND;
  HRESULT hr;
  // An empty cache is stored as no property at all, and a property that was already absent counts
  // as success. The next load then finds none and rebuilds.
  if (cache_.IsEmpty()) {
    hr = propertySet_->DeleteProperty(PropID_ArkCache);
    if (hr == STG_E_FILENOTFOUND) hr = S_OK;
  } else {
    const std::string image = cache_.Image();
    Face<IProperty> property;
    hr = propertySet_->OpenOrCreateProp(PropID_ArkCache, &property.p);
    if (FAILED(hr) || !property.p) {
      property.p = nullptr;
      if (SUCCEEDED(hr)) hr = E_FAIL;
    }
    // Each step runs only if the one before succeeded, and the mark is cleared only after the
    // property's own commit. A failure anywhere leaves changed_ set, so a later call tries the
    // whole write again.
    if (SUCCEEDED(hr)) hr = ReplacePropertyBytes(property, image);
    if (SUCCEEDED(hr)) hr = property->Commit(STGC_DEFAULT);
  }
  if (SUCCEEDED(hr)) changed_ = false;
  return hr;
}

void UserArks::Rebuild() {
  try {
    Interface<ICategory> category = PelServices().GetCategory(objectID_);
    if (category.IsEmpty()) return;
    cache_.Rebuild(category.p);
    // Must be set before StoreState, which returns at once for an unmarked cache. If the store
    // fails, the mark stays for the next commit.
    changed_ = true;
    HRESULT hr = StoreState();
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught rebuilding a category cache.");
  }
}

// ---- connections ----

std::array<std::pair<IID, DWORD*>, 3> UserArks::EventSources() {
  // Pairs each event interface with the address of its cookie member, so the connect and
  // disconnect loops update the members directly. A cookie of 0 means not connected.
  return {{{IID_OF(ICategoryTreeEvents), &arkCookie_},
           {IID_OF(ICategoryObjectEvents), &objCookie_},
           {IID_OF(IObjectPropEvents), &propCookie_}}};
}

Face<IConnectionPointContainer> UserArks::EventContainer() {
  // Aggregated: the category itself, reached without the server, which may be stopping.
  if (IsAggregated())
    if (Face<IConnectionPointContainer> own =
            QueryFace<IConnectionPointContainer>(static_cast<IUIArks*>(this));
        own.p)
      return own;
  Interface<ICategory> category = PelServices().GetCategory(objectID_);
  if (category.IsEmpty()) return Face<IConnectionPointContainer>();
  return QueryFace<IConnectionPointContainer>(category.p);
}

void UserArks::AttachToConnectionPoints() {
  if (arkCookie_ && objCookie_ && propCookie_) return;
  try {
    Face<IConnectionPointContainer> container = EventContainer();
    if (container.p) {
      // The sink is the controlling unknown: the category that aggregates the handler.
      Face<IUnknown> sink = QueryFace<IUnknown>(static_cast<IUIArks*>(this));
      for (const auto& [iid, cookie] : EventSources()) {
        // Makes a repeated call fill only the gaps: with cookies 5, 0 and 7, just the second
        // source is advised, and no source gets a second connection.
        if (*cookie) continue;
        Interface<IConnectionPoint> point;
        if (FAILED(container->FindConnectionPoint(iid, &point.p))) point.p = nullptr;
        if (FAILED(point->Advise(sink, cookie))) *cookie = 0;
      }
    }
    if (!arkCookie_ || !objCookie_ || !propCookie_)
      REPORT_FAILURE(
          "Failed connect-UIArks' event sources: arkCookie: %d, objCookie: %d, propCookie.",
          static_cast<int>(arkCookie_), static_cast<int>(objCookie_));
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught AttachToConnectionPoints..");
  }
}

void UserArks::DetachFromConnectionPoints() {
  if (!arkCookie_ && !objCookie_ && !propCookie_) return;
  try {
    Face<IConnectionPointContainer> container = EventContainer();
    if (container.p) {
      for (const auto& [iid, cookie] : EventSources()) {
        if (!*cookie) continue;
        Interface<IConnectionPoint> point;
        if (FAILED(container->FindConnectionPoint(iid, &point.p))) point.p = nullptr;
        // The result is not looked at and the cookie is cleared either way. The check after the
        // loop therefore speaks of connections that were never reached, for instance because there
        // was no container.
        point->Unadvise(*cookie);
        *cookie = 0;
      }
    }
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught DetachFromConnectionPoints..");
  }
  if (arkCookie_ || objCookie_ || propCookie_)
    REPORT_FAILURE(
        "Failed dis-connect-UIArks' event sources: arkCookie: %d, objCookie: %d, propCookie.",
        static_cast<int>(arkCookie_), static_cast<int>(objCookie_));
}

// ---- ITaskControl ----

HRESULT UserArks::Startup() {
  try {
    // Connecting before loading means a change made between the two steps is still heard.
    AttachToConnectionPoints();
    // Property events are not required: with cookies 3, 4 and 0 the missing source has been
    // reported, and startup goes on. Connections made before a failure here are kept, and a
    // further Startup adds only the missing ones.
    if (!arkCookie_ || !objCookie_) {
      REPORT_FAILURE("Startup failed.");
      return E_FAIL;
    }
    LoadCache();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Disconnects first, so that no further event alters the cache after its last write, then stores.
// A failed store is answered before any leftover connection. With detach false the cookies are
// merely forgotten, so the final check cannot fail.
HRESULT UserArks::StopWork(bool detach) {
  if (detach) {
    DetachFromConnectionPoints();
  } else {
    arkCookie_ = objCookie_ = propCookie_ = 0;
  }
  HRESULT hr = StoreState();
  if (FAILED(hr)) return hr;
  if (arkCookie_ || objCookie_ || propCookie_) {
    REPORT_FAILURE("Shutdown failure.");
    return E_FAIL;
  }
  return S_OK;
}

HRESULT UserArks::Shutdown() {
  try {
    return StopWork(true);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT UserArks::Pause() {
  REPORT_FAILURE("Pause Requested.  Pause not implemented.");
  return E_FAIL;
}

HRESULT UserArks::CanShutdown() {
  REPORT_TRACE("Shutdown capability checked.");
  return S_OK;
}

// ---- IPelPersist ----

HRESULT UserArks::SetObject(IPropertySet* propertySet, GUID objectID) {
  try {
    // This has to run while objectID_ and propertySet_ still name the earlier object, or its cache
    // would be written to the new one. Binding the same GUID again keeps the cache and its mark
    // and exchanges only the property set.
    if (objectID != objectID_) {
      // What changed belongs to the earlier binding.
      if (HRESULT hr = StoreState(); FAILED(hr)) REPORT_HRESULT(hr);
      // Cleared even after a failed store; a mark left set would make LoadCache return early and
      // let the next commit write under the new binding.
      changed_ = false;
      cache_.Clear();
    }
    objectID_ = objectID;
    cache_.SetRoot(objectID);
    // The new reference is taken before the old one is released, in case both are the same set and
    // the old reference is its last. The plain assignment then takes over the reference added
    // here.
    if (propertySet) propertySet->AddRef();
    propertySet_.Release();
    propertySet_.p = propertySet;
    // With a NULL property set this opens the item by its GUID. The result stays S_OK even if no
    // cache could be loaded.
    LoadCache();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT UserArks::Commit() {
  // A store that fails is not reported here: the server commits every few seconds, and the
  // change stays marked for the next commit.
  try {
    StoreState();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught storing state.");
  }
  // Answered from the mark rather than from StoreState's result, so an exception during the store
  // also gives E_FAIL.
  return changed_ ? E_FAIL : S_OK;
}

HRESULT UserArks::Revert() { return S_FALSE; }

// ---- IUIArks ----

HRESULT UserArks::HasCategory(GUID categoryID) {
  return cache_.FindEntry(categoryID) ? S_OK : S_FALSE;
}

HRESULT UserArks::GetCacheEntry(GUID categoryID, ICacheEntry** out) {
  if (!out) return E_INVALIDARG;
  try {
    // QueryInterface adds a reference, which the caller must release.
    if (CacheEntry* entry = cache_.FindEntry(categoryID))
      return entry->QueryInterface(IID_OF(ICacheEntry), reinterpret_cast<void**>(out));
    REPORT_FAILURE("Category requested (%s) not found in cache for %s.",
                   GuidToString(categoryID).c_str(), GuidToString(objectID_).c_str());
    return PEL_E_NOSUCHCATEGORY_LOOKUP;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The root is cached under the bound GUID, so an ordinary lookup finds it, with the same failure
// when it is absent.
HRESULT UserArks::GetRootEntry(ICacheEntry** out) { return GetCacheEntry(objectID_, out); }

HRESULT UserArks::RebuildCache() {
  try {
    // Rebuild reports its failures and returns nothing, so S_OK here means that it ran, not that
    // the cache was refilled.
    Rebuild();
    return S_OK;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught During Cache rebuild request..");
    return E_UNEXPECTED;
  }
}
