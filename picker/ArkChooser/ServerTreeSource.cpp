/*
 * Supplies the category tree with its data from the server: cache entries, item details, parent
 * lists and change events, all relative to one root category. The cache is found on first use by
 * climbing from the root to a category whose handler offers it, and is dropped when it fails so
 * that the next request looks again. Server failures and exceptions are turned into empty results,
 * mostly with a report, so callers test for empty. After a server loss, Reconnect clears
 * everything tied to the old server, and AttachSinks must then be called again.
 */
#include "picker/ArkChooser/ServerTreeSource.h"

#include <algorithm>

#include "Common/COM/CoTaskString.h"
#include "Common/COM/ServerGone.h"
#include "Common/PathText.h"
#include "Common/ReportMacros.h"
#include "client/AccessRights.h"
#include "client/CuratorSessionFace.h"
#include "client/PelItemFace.h"
#include "client/ResourceProperty.h"
#include "client/StockIds.h"
#include "curator/interfaces/CategoryEvents.h"
#include "picker/ArkChooser/BoundedWalks.h"
#include "picker/ArkChooser/CacheSnapshot.h"
#include "picker/ArkChooser/PickerIds.h"
#include "platform/com/connectionpoints.h"
#include "store/interfaces/CoreKinds.h"

namespace {

// The order is shared with cookies_ and with the failure texts in DetachSinks: 0 tree, 1 object, 2
// property events.
const IID kEventPoints[3] = {IID_OF(ICategoryTreeEvents), IID_OF(ICategoryObjectEvents),
                             IID_OF(IObjectPropEvents)};

std::string NameOf(ICategory* category) {
  CoTaskString name;
  if (SUCCEEDED(category->GetName(&name.taskMem))) name.AdoptTaskMem();
  return name.text;
}

}  // namespace

ServerTreeSource::~ServerTreeSource() { DetachSinks(); }

// Releasing the cache makes the next request bind again from the new root. Event sinks are left as
// they are, so detach them before the change and attach them after it.
void ServerTreeSource::SetRoot(const GUID& root) {
  root_ = root;
  rootName_.clear();
  cache_.Release();
}

// A null id is an ordinary question and gives an empty result without a report; a failed lookup is
// reported.
Interface<ICategory> ServerTreeSource::FindCategory(const GUID& id) {
  Interface<ICategory> category;
  if (id == GUID_NULL) return category;
  try {
    category = services_.GetCategory(id);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught getting a category.");
    return Interface<ICategory>();
  }
  if (category.IsEmpty())
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "iFoundCategory.m_i");
  return category;
}

// Searches depth first: the category itself, then each parent in turn, and the first handler found
// wins. The seen list is shared by all branches, which stops cycles and repeated work: if two
// parents lie under the same grandparent, that one is asked once.
Face<IUIArks> ServerTreeSource::HandlerOf(ICategory* category, std::vector<GUID>& seen) {
  Face<IUIArks> handler;
  GUID id = GUID_NULL;
  category->GetID(&id);
  if (std::find(seen.begin(), seen.end(), id) != seen.end()) return handler;
  seen.push_back(id);
  Face<IUnknown> found;
  if (SUCCEEDED(category->QueryHandler(IID_UIArks, 0, &found.p)) && found.p &&
      SUCCEEDED(found->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&handler.p))))
    return handler;
  // A failed query may leave something in the pointer; clearing it keeps the wrapper from
  // releasing what it does not own.
  handler.p = nullptr;
  Face<ICategoryEnum> parents;
  if (FAILED(category->ListParents(&parents.p)) || !parents.p) return handler;
  // The bound ends the walk even if the enumerator keeps claiming to have more.
  for (size_t walked = 0; walked < kMaxWalkedEntries && parents->HasMore() == S_OK; ++walked) {
    Face<ICategory> parent;
    if (FAILED(parents->GetNext(&parent.p)) || !parent.p) break;
    handler = HandlerOf(parent.p, seen);
    if (handler.p) break;
  }
  return handler;
}

bool ServerTreeSource::BindUserArkCache() {
  try {
    Interface<ICategory> root = FindCategory(root_);
    if (!root.IsEmpty()) {
      // Read before the search, so the failure report below can name the root.
      rootName_ = NameOf(root.p);
      std::vector<GUID> seen;
      cache_ = HandlerOf(root.p, seen);
    }
  } catch (...) {
    REPORT_FAILURE("Attempting to bind to user ark handler");
  }
  if (cache_.IsEmpty()) REPORT_FAILURE("Could not locate a UserArkCache for %s", rootName_.c_str());
  return !cache_.IsEmpty();
}

// An id the server does not know is a normal answer and leaves the cache bound; other failure
// codes drop it.
Face<ICacheEntry> ServerTreeSource::GetCacheEntry(const GUID& id) {
  Face<ICacheEntry> entry;
  try {
    if (cache_.IsEmpty() && !BindUserArkCache()) return entry;
    const HRESULT hr = cache_->GetCacheEntry(id, &entry.p);
    if (FAILED(hr)) {
      entry.p = nullptr;
      // A handler that is gone (its server stopped) is looked for again next time.
      if (hr != PEL_E_NOSUCHCATEGORY_LOOKUP) cache_.Release();
    }
  } catch (...) {
    REPORT_FAILURE("GetCatIDed failed to return a category for ID %s.", GuidToString(id).c_str());
    entry.p = nullptr;
  }
  return entry;
}

// Tries to read the whole subtree as one snapshot. A missing interface, a failed read and an
// exception all lead to the single-entry path at the end.
Face<ICacheEntry> ServerTreeSource::GetCacheSubtree(const GUID& id, bool objects) {
  try {
    if (cache_.IsEmpty() && !BindUserArkCache()) return Face<ICacheEntry>();
    Face<ICacheSubtree> subtrees;
    if (SUCCEEDED(cache_->QueryInterface(IID_OF(ICacheSubtree),
                                         reinterpret_cast<void**>(&subtrees.p)))) {
      if (std::shared_ptr<const CacheSnapshot> snapshot =
              CacheSnapshot::Read(subtrees.p, id, objects))
        return CacheSnapshot::EntryOf(snapshot, id);
    } else {
      subtrees.p = nullptr;
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading a subtree of the category cache.");
  }
  // Entry by entry, as a cache without subtrees answers.
  return GetCacheEntry(id);
}

// Empty only when the category cannot be found. If a later step throws, the fields filled so far
// are still returned.
std::optional<ItemInfo> ServerTreeSource::CategoryInfo(const GUID& id) {
  Interface<ICategory> category = FindCategory(id);
  if (category.IsEmpty()) return std::nullopt;
  ItemInfo info;
  info.kind = kKindCategory;
  info.type = kTypeCategory;
  try {
    category->GetID(&info.id);
    info.name = NameOf(category.p);
    AccessRights rights(info.id);
    info.rightsKnown = rights.IsLoaded() && rights.HasRights();
    if (info.rightsKnown) info.rights = rights.Rights();
    info.iconId = ResourceProperty(info.id).GetResourceID(ResTypeID_Icon);
    Face<IObjectEnum> objects;
    // Looks only whether a first entry exists, so the cost does not grow with the number of
    // children.
    info.hasChildren =
        SUCCEEDED(category->ListDecreed(&objects.p)) && objects.p && objects->HasMore() == S_OK;
  } catch (...) {
    REPORT_FAILURE("Exception caught collecting item information");
  }
  return info;
}

ItemInfo ServerTreeSource::ObjectInfo(const GUID& id) {
  ItemInfo info;
  info.id = id;
  info.kind = kKindObject;
  try {
    // The flag is set after all three indexes are attached, so an exception in between makes the
    // next call attach them again.
    if (!indexesBound_) {
      names_.Attach(ArkID_NamedObjects);
      clippings_.Attach(ArkID_ClippingTable);
      paths_.Attach(ArkID_UNCToObjMap);
      indexesBound_ = true;
    }
    info.name = names_.FirstName(id);
    // The order decides the type: a clipping stays a clipping even if it has a path, and the path
    // is looked up only for the rest.
    if (!clippings_.FirstName(id).empty()) {
      info.type = kTypeWebClipping;
    } else {
      const std::string path = paths_.FirstName(id);
      info.type = path.empty()                ? kTypeNoFile
                  : IsImageFileName(path)     ? kTypeImageFile
                  : PathText::IsXmlFile(path) ? kTypeXmlFile
                                              : kTypeOtherFile;
    }
  } catch (...) {
    REPORT_FAILURE("Exception caught collecting item information");
  }
  return info;
}

// Unlike FindCategory this reports nothing; failure simply gives an empty face.
Face<ICategory> ServerTreeSource::GetCategory(const GUID& id) {
  Face<ICategory> category;
  if (id == GUID_NULL) return category;
  try {
    Face<ICurator> server = services_.GetCurator();
    if (server.p && FAILED(server->GetCategoryIDed(id, &category.p))) category.p = nullptr;
  } catch (...) {
    category.p = nullptr;
  }
  return category;
}

// Failures give an empty list, but an exception during the walk returns the ids collected until
// then.
std::vector<GUID> ServerTreeSource::ObjectParents(const GUID& object) {
  std::vector<GUID> parents;
  try {
    PelItemFace item(object);
    if (item.IsEmpty()) return parents;
    FaceQI<IGuidList> list = item.GetParentList();
    if (list.IsEmpty()) return parents;
    Face<IObjectEnum> ids;
    if (FAILED(list->ListGuids(&ids.p)) || !ids.p) return parents;
    // The list's own count bounds the walk.
    LONG count = 0;
    list->GetLength(&count);
    GUID id = GUID_NULL;
    // With a count of 3 the walk ends after three ids even if more are offered, and earlier if
    // GetNext runs out. A count left at 0 gives no ids.
    while (static_cast<LONG>(parents.size()) < count && ids->GetNext(&id) == S_OK)
      parents.push_back(id);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught listing an object's categories.");
  }
  return parents;
}

// The first two checks react only to errors that mean the server is gone; the final request for
// the root category counts any failure as no answer.
bool ServerTreeSource::ServerAnswers() {
  try {
    // The tree's own connections first: the server object's handler connects again by itself,
    // so only these tell that the server whose cache and events the tree follows is gone.
    if (cache_.p && IsServerGone(cache_->HasCategory(root_))) return false;
    if (rootEvents_.p) {
      Face<IConnectionPoint> point;
      const HRESULT hr = rootEvents_->FindConnectionPoint(kEventPoints[0], &point.p);
      if (FAILED(hr)) point.p = nullptr;
      if (IsServerGone(hr)) return false;
    }
    Face<ICurator> server = services_.GetCurator();
    Face<ICategory> root;
    const HRESULT hr = server.p ? server->GetRootCategory(&root.p) : E_FAIL;
    if (FAILED(hr)) root.p = nullptr;
    return SUCCEEDED(hr);
  } catch (...) {
    return false;
  }
}

// Zeroed cookies also keep DetachSinks from calling the old server. The result comes from asking
// the server, even when opening the session threw.
bool ServerTreeSource::Reconnect() {
  // The old server's event points went with it: nothing is asked of them.
  for (DWORD& cookie : cookies_) cookie = 0;
  rootEvents_.Release();
  cache_.Release();
  rootName_.clear();
  names_ = StringToGuidMapFace();
  clippings_ = StringToGuidMapFace();
  paths_ = StringToGuidMapFace();
  indexesBound_ = false;
  services_ = PelServices();
  try {
    CuratorSessionFace::OpenNamedSession(0, kPickerSessionName, &session_);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught opening a session again.");
  }
  return ServerAnswers();
}

Face<IConnectionPointContainer> ServerTreeSource::RootEvents() {
  Face<IConnectionPointContainer> container;
  Interface<ICategory> root = FindCategory(root_);
  if (!root.IsEmpty() && FAILED(root->QueryInterface(IID_OF(IConnectionPointContainer),
                                                     reinterpret_cast<void**>(&container.p))))
    container.p = nullptr;
  return container;
}

// A cookie of 0 means not attached, so a repeated call fills only the gaps: with cookies 5, 0 and
// 7 just the object events are advised. True means all three are attached.
bool ServerTreeSource::AttachSinks(IUnknown* sink) {
  if (cookies_[0] && cookies_[1] && cookies_[2]) return true;
  try {
    Face<IConnectionPointContainer> container = RootEvents();
    // Held while advised: the server lets a category go with its sinks once nobody holds it.
    if (container.p) rootEvents_ = container;
    for (int i = 0; i < 3 && container.p; ++i) {
      if (cookies_[i]) continue;
      Face<IConnectionPoint> point;
      if (FAILED(container->FindConnectionPoint(kEventPoints[i], &point.p)) || !point.p) {
        point.p = nullptr;
        continue;
      }
      DWORD cookie = 0;
      if (SUCCEEDED(point->Advise(sink, &cookie))) cookies_[i] = cookie;
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Attach ConnectionPoints..");
  }
  const bool all = cookies_[0] && cookies_[1] && cookies_[2];
  if (!all)
    REPORT_FAILURE(
        "Failed to Attach connection Points: arkCookie: %d, objCookie: %d propCookie %d.",
        static_cast<int>(cookies_[0]), static_cast<int>(cookies_[1]),
        static_cast<int>(cookies_[2]));
  return all;
}

// Uses the container held since attaching, and looks the root up again only without one. Each
// cookie is cleared even if its Unadvise fails, so a dead connection is not tried twice.
void ServerTreeSource::DetachSinks() {
  if (!cookies_[0] && !cookies_[1] && !cookies_[2]) return;
  static const char* const kFailures[3] = {
      "Failed to detach from the tree-event connection point at category %s (returned 0x%08lx).",
      "Failed to detach from the object-event connection point at category %s (returned 0x%08lx).",
      "Failed to detach from the object prop connection point at category %s (returned 0x%08lx)."};
  try {
    Face<IConnectionPointContainer> container = rootEvents_.p ? rootEvents_ : RootEvents();
    for (int i = 0; i < 3; ++i) {
      if (!cookies_[i]) continue;
      // Starts as a failure so that a missing container is reported too.
      HRESULT hr = E_FAIL;
      Face<IConnectionPoint> point;
      if (container.p) hr = container->FindConnectionPoint(kEventPoints[i], &point.p);
      if (SUCCEEDED(hr) && point.p)
        hr = point->Unadvise(cookies_[i]);
      else
        point.p = nullptr;
      if (FAILED(hr))
        REPORT_COM_FAILURE(kFailures[i], rootName_.c_str(),
                           static_cast<unsigned long>(static_cast<DWORD>(hr)));
      cookies_[i] = 0;
    }
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught DetachFromConnectionPoints..");
  }
  rootEvents_.Release();
  // The loop clears each cookie it handles, so one is left here only when an exception cut the
  // loop short.
  if (cookies_[0] || cookies_[1] || cookies_[2])
    REPORT_FAILURE(
        "Failed Disconnect connection Points: arkCookie: %d, objCookie: %d propCookie %d.",
        static_cast<int>(cookies_[0]), static_cast<int>(cookies_[1]),
        static_cast<int>(cookies_[2]));
}
