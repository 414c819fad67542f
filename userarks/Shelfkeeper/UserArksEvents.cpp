// The UI-categories handler's reactions to the change events of the categories below its own.
// The server announces a change of a category on that category and on each ancestor, once per
// path, so a change reachable through two paths arrives twice: every reaction can be repeated
// without changing the result. A reaction only changes entries and marks the cache changed; the
// cache is stored at the server's next commit point (UserArks::Commit).
#include "Common/ReportMacros.h"
#include "store/interfaces/CoreKinds.h"
#include "userarks/Shelfkeeper/UserArks.h"

namespace {

// Runs a reaction: its result, E_UNEXPECTED when it throws (what it changed before stays).
template <class Reaction>
HRESULT Guarded(Reaction reaction) {
  try {
    return reaction();
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace

HRESULT UserArks::OnNameChange(ICategory* category, const char*, const char* newName) {
  return Guarded([&] {
    Face<CacheEntry> entry = cache_.EntryForCategory(category);
    if (!entry.p) return E_UNEXPECTED;
    entry->SetName(newName ? newName : "");
    changed_ = true;
    return S_OK;
  });
}

HRESULT UserArks::OnCategoryAdd(ICategory* parent, GUID childID) {
  return Guarded([&] {
    Face<CacheEntry> parentEntry = cache_.EntryForCategory(parent);
    if (!parentEntry.p) return E_UNEXPECTED;
    parentEntry->Subcats().Insert(childID);
    changed_ = true;
    if (Face<CacheEntry> child = cache_.EntryForID(childID); child.p)
      child->Parents().Insert(parentEntry->Id());
    return S_OK;
  });
}

HRESULT UserArks::OnCategoryForget(ICategory* parent, GUID childID) {
  return Guarded([&] {
    Face<CacheEntry> parentEntry = cache_.EntryForCategory(parent);
    if (!parentEntry.p) return E_UNEXPECTED;
    parentEntry->Subcats().Remove(childID);
    changed_ = true;
    // A child without an entry is outside the cached tree already: there is nothing to drop (an
    // entry made for it now would only be dropped again).
    if (CacheEntry* child = cache_.FindEntry(childID)) {
      child->Parents().Remove(parentEntry->Id());
      cache_.DropOrphanedSubtree(child, parentEntry->Id());
    }
    return S_OK;
  });
}

HRESULT UserArks::OnObjectAdd(ICategory* category, GUID objectID) {
  return ChangeObjects(category, [&](CacheEntry& entry) { entry.AddObject(objectID); });
}

HRESULT UserArks::OnObjectDel(ICategory* category, GUID objectID) {
  return ChangeObjects(category, [&](CacheEntry& entry) { entry.RemoveObject(objectID); });
}

template <class Change>
HRESULT UserArks::ChangeObjects(ICategory* category, Change change) {
  return Guarded([&] {
    if (Face<CacheEntry> entry = cache_.EntryForCategory(category); entry.p) {
      change(*entry.p);
      changed_ = true;
    }
    return S_OK;
  });
}

HRESULT UserArks::OnPropChange(GUID objectID, GUID propertyID) {
  Guarded([&] {
    const bool rights = propertyID == PropID_AccessRights;
    if (!rights && propertyID != ResTypeID_Icon) return S_OK;
    CacheEntry* entry = cache_.FindEntry(objectID);
    if (!entry) return S_OK;
    if (rights)
      entry->RebuildAccessRights();
    else
      entry->RebuildIconProperties();
    changed_ = true;
    return S_OK;
  });
  return S_OK;
}
