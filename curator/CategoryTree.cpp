// The category tree: subcategory and parent lists, linking and unlinking, the cycle check and the
// emptying of a category left without parents.
#include <algorithm>

#include "Common/ReportMacros.h"
#include "client/CategoryEnum.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/ForgetHooks.h"

namespace curator {

namespace {
// The extra reference keeps the enumerator alive during QueryInterface. Once it is released, the
// reference in `out` is the one the caller owns.
HRESULT MakeEnum(Curator& curator, IGuidList* list, ICategoryEnum** out) {
  auto* enumerator = new CategoryEnum(&curator, list);
  enumerator->AddRef();
  HRESULT hr = enumerator->QueryInterface(IID_OF(ICategoryEnum), reinterpret_cast<void**>(out));
  enumerator->Release();
  return hr;
}
}  // namespace

HRESULT Category::ListParents(ICategoryEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    // A failed read is returned as an error, so the caller does not mistake it for a category
    // without parents.
    if (FAILED(Parents().readStatus)) return Parents().readStatus;
    return MakeEnum(curator_, Required(Parents()), out);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "Category(%s)::ListParents: caught an unnamed exception while setting up an "
        "enumeration.",
        GuidToString(id_).c_str());
  }
  return E_UNEXPECTED;
}

// `out` must not be null. It is cleared first, so a caller that ignores the status sees no ids
// left from an earlier call.
HRESULT Category::ParentIds(std::vector<GUID>* out) const {
  out->clear();
  if (FAILED(Parents().readStatus)) return Parents().readStatus;
  try {
    *out = Ids(Parents());
    return S_OK;
  } catch (HRESULT hr) {
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Category::ListParentSet(IObjectEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    if (FAILED(Parents().readStatus)) return Parents().readStatus;
    return Required(Parents())->ListGuids(out);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("Category(%s)::ListParentSet: caught an unnamed exception while listing GUIDs.",
                  GuidToString(id_).c_str());
  }
  return E_UNEXPECTED;
}

HRESULT Category::ListSubcats(ICategoryEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    if (FAILED(Subcats().readStatus)) return Subcats().readStatus;
    return MakeEnum(curator_, Required(Subcats()), out);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught listing subcats.");
  }
  return E_UNEXPECTED;
}

// Writes the link on both sides, this category's subcategory list and the child's parent list,
// adding just the side that is missing. A half-stored link is thus completed by linking again.
// Cycles and readStatus are not checked here; AddSubcat does that before calling.
void Category::LinkChild(Category& child) {
  bool changed = false;
  IGuidList* subcats = Required(Subcats());
  if (subcats->InSet(child.id_) != S_OK) {
    try {
      HRESULT hr = subcats->AddTail(child.id_);
      if (FAILED(hr)) throw hr;
      Save();
      changed = true;
    } catch (...) {
      // The entry is taken out again so that the list in memory does not keep a link whose save
      // failed.
      subcats->DeleteGuid(child.id_);
      throw;
    }
  }
  IGuidList* parents = child.Required(child.Parents());
  if (parents->InSet(id_) != S_OK) {
    try {
      HRESULT hr = parents->AddTail(id_);
      if (FAILED(hr)) throw hr;
      child.Save();
      changed = true;
    } catch (...) {
      parents->DeleteGuid(id_);
      throw;
    }
  }
  // Reached through this category: stored from the next commit point on.
  curator_.SetReached(child.id_, true);
  // When both entries were already there, `changed` is still false and the sinks hear nothing.
  if (changed) Notify({ChangeKind::CategoryAdd, id_, child.id_, GUID_NULL, {}, {}});
}

// S_OK means the id was not found above this category; a failure means it was found or could not
// be ruled out. The category's own id starts in the visited set, so a stored loop leading back
// here is not walked again.
HRESULT Category::HasAncestor(const GUID& id) {
  GuidSet visited{id_};
  return HasAncestorWalk(id, visited);
}

// Climbs depth first through the parent lists. With A the parent of B, adding A below B asks B for
// ancestor A, finds it in B's parents and returns PEL_E_OWNANCESTOR.
HRESULT Category::HasAncestorWalk(const GUID& id, GuidSet& visited) {
  try {
    // Parents that could not be read cannot be cleared of the cycle.
    if (FAILED(Parents().readStatus)) return E_UNEXPECTED;
    for (const GUID& parentID : Ids(Parents())) {
      if (parentID == id) return PEL_E_OWNANCESTOR;
      if (parentID == GUID_NULL) continue;
      // Each ancestor is walked once, so stored lists that loop end the walk.
      if (!visited.insert(parentID).second) continue;
      Category* parent = curator_.FindCategory(parentID);
      if (!parent) continue;
      // The walk catches its own exceptions, so the Release below is reached on every outcome. An
      // unreadable list further up also counts as a cycle.
      HRESULT hr = parent->HasAncestorWalk(id, visited);
      parent->Release();
      if (FAILED(hr)) return PEL_E_OWNANCESTOR;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Category::AddSubcat(GUID childID) {
  try {
    if (childID == id_) return E_INVALIDARG;
    // The root stands above every category.
    if (childID == ArkID_Root) return PEL_E_OWNANCESTOR;
    if (FAILED(HasAncestor(childID))) return PEL_E_OWNANCESTOR;
    if (FAILED(Subcats().readStatus)) return Subcats().readStatus;
    Category* child = curator_.FindCategory(childID);
    if (!child) return E_INVALIDARG;
    // The status is kept in a local so that the child can be released before it is returned.
    HRESULT refused = child->Parents().readStatus;
    if (SUCCEEDED(refused)) {
      try {
        LinkChild(*child);
      } catch (...) {
        child->Release();
        throw;
      }
    }
    child->Release();
    if (FAILED(refused)) return refused;
    Save();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding a subcat.");
  }
  return E_UNEXPECTED;
}

// On success the caller owns the reference in `out`. A null `out` without an exception means that
// Make gave no object.
void Category::CreateChild(const GUID& id, IPropertySet* set, Category** out) {
  *out = nullptr;
  Category* child = Make(curator_, id, set);
  if (!child) return;
  child->AddRef();
  {
    // Live before it is announced, so that a lookup of the new id finds this object.
    CriticalSectionLock lock(curator_.CategoryLock());
    curator_.AddLiveCategory(child);
  }
  try {
    LinkChild(*child);
  } catch (...) {
    child->Release();
    throw;
  }
  *out = child;
}

// GUID_NULL asks for a fresh id. The HRESULTs thrown below end in the catch-all, so the caller
// gets E_UNEXPECTED and not the original code.
HRESULT Category::CreateStoredSubcat(const GUID& id, ICategory** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    if (FAILED(Subcats().readStatus)) return Subcats().readStatus;
    IPersistenceManager* store = curator_.PersistenceManager();
    if (!store) throw PEL_E_NOSTORAGEMANAGER;
    // The new category's id is chosen here, so that the stored object can always be removed
    // again when it cannot be made a category.
    GUID newID = id;
    if (newID == GUID_NULL) {
      HRESULT hr = CoCreateGuid(&newID);
      if (FAILED(hr)) throw hr;
    }
    Face<IPropertySet> set;
    HRESULT hr = store->CreateObject(nullptr, newID, &set.p);
    if (FAILED(hr) || !set.p) {
      set.p = nullptr;
      // A store that reports success but gives no set is treated as E_FAIL.
      throw FAILED(hr) ? hr : E_FAIL;
    }
    Face<IProperty> marker;
    hr = set->CreateProperty(PropID_CategoryMarker, &marker.p);
    if (FAILED(hr)) {
      marker.p = nullptr;
      // The new object is no category: it does not stay in the store.
      set.Release();
      store->DeleteObject(nullptr, newID);
      throw hr;
    }
    marker.Release();
    Category* child = nullptr;
    CreateChild(newID, set.p, &child);
    if (!child) return E_OUTOFMEMORY;
    *out = child;
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught creating a subcat.");
  }
  return E_UNEXPECTED;
}

HRESULT Category::CreateSubcat(ICategory** out) { return CreateStoredSubcat(GUID_NULL, out); }

// A GUID_NULL passed here is not refused; it gets a new id, as in CreateSubcat.
HRESULT Category::CreateSubcatIDed(GUID id, ICategory** out) { return CreateStoredSubcat(id, out); }

// Unlinks both sides in turn, this category's list first and then the child's parent list. A hook
// can take over either step by returning PEL_S_SKIPSTEP. The reference from FindCategory keeps the
// child alive while RemoveParent may be emptying it.
HRESULT Category::ForgetSubcat(GUID childID) {
  Category* child = nullptr;
  try {
    // The root is nobody's subcategory: forgetting it would empty the whole database.
    if (childID == ArkID_Root) {
      REPORT_FAILURE("Category(%s)::ForgetSubcat: the root category cannot be forgotten.",
                     GuidToString(id_).c_str());
      return E_INVALIDARG;
    }
    if (FAILED(Subcats().readStatus)) return Subcats().readStatus;
    child = curator_.FindCategory(childID);
    // A child whose parents are not known cannot be told whether it keeps one.
    if (child && FAILED(child->Parents().readStatus)) {
      HRESULT refused = child->Parents().readStatus;
      child->Release();
      return refused;
    }

    bool unlinkHere = true;
    if (IOrphanControl* hook = FindForgetHook()) {
      HRESULT hr = hook->ForgetChildArk(id_, childID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      hook->Release();
      // Only PEL_S_SKIPSTEP skips the step. A hook that fails is reported and the entry is still
      // removed here.
      unlinkHere = hr != PEL_S_SKIPSTEP;
    }
    if (unlinkHere && Required(Subcats())->InSet(childID) == S_OK) {
      HRESULT hr = Subcats().list->DeleteGuid(childID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      Save();
    }
    // An id with no category behind it is refused only now, after any leftover entry for it has
    // been handled above.
    if (!child) return E_INVALIDARG;

    bool dropParent = true;
    // This time the child's own hook is asked, since the list about to change is the child's.
    if (IOrphanControl* hook = child->FindForgetHook()) {
      HRESULT hr = hook->ForgetParentArk(id_, childID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      hook->Release();
      dropParent = hr != PEL_S_SKIPSTEP;
    }
    if (dropParent) {
      HRESULT hr = child->RemoveParent(id_);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    // Sent after RemoveParent, so when the child is emptied, the notifications for what it held
    // come before this one.
    Notify({ChangeKind::CategoryForget, id_, childID, GUID_NULL, {}, {}});
    child->Release();
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught forgetting a subcat.");
  }
  if (child) child->Release();
  return E_UNEXPECTED;
}

// Removes one parent and, if it was the last, empties the category. For a child under A and B,
// dropping A leaves one parent and returns at once; dropping B leaves none, so its subcategories
// and objects are forgotten too. ForgetSubcat calls this method on each child, which carries the
// emptying down the tree.
HRESULT Category::RemoveParent(const GUID& parentID) {
  // The root has no parents to lose.
  if (id_ == ArkID_Root) return S_OK;
  if (FAILED(Parents().readStatus)) return Parents().readStatus;
  IGuidList* parents = Required(Parents());
  HRESULT hr = parents->DeleteGuid(parentID);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  Save();
  LONG left = 0;
  hr = parents->GetLength(&left);
  // An unknown count must not pass for zero, as that would empty a category that may still have
  // parents.
  if (FAILED(hr)) return hr;
  if (left > 0) return S_OK;
  // Nothing reaches the category any more: commit points store it as gone while its in-memory
  // object waits to be destroyed (or linked again).
  curator_.SetReached(id_, false);
  // Stored lists that loop can lead back here during the emptying; the outer call finishes the
  // work.
  if (emptying_) return S_OK;

  // No parent is left: the category forgets what it holds, downwards.
  emptying_ = true;
  try {
    for (const GUID& sub : Ids(Subcats())) {
      hr = ForgetSubcat(sub);
      // A failure is reported and the loop goes on, so one bad entry does not keep the rest from
      // being forgotten.
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    for (const GUID& object : Ids(Objects())) {
      hr = ForgetObject(object);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
  } catch (...) {
    // Left set, the flag would make a later loss of the last parent return before emptying
    // anything.
    emptying_ = false;
    throw;
  }
  emptying_ = false;
  return S_OK;
}

// Hands out the category's own list with a reference added, not a copy. Edits made through it
// change this category directly and are not saved until something calls Save, as MarkSubcatsDirty
// does.
HRESULT Category::GetSubcatList(IGuidList** out) {
  if (!out) return E_INVALIDARG;
  try {
    *out = Required(Subcats());
    (*out)->AddRef();
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT Category::MarkSubcatsDirty() {
  try {
    // Marked before Save, because a list edited from outside may not count as changed.
    Required(Subcats())->SetDirty(1);
    Save();
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Refills the existing list object, so pointers given out by GetSubcatList stay valid. Only this
// side changes: the children's parent lists are not touched, no cycle check runs and no
// notification is sent.
HRESULT Category::ReplaceSubcats(IGuidList* newList) {
  try {
    IGuidList* subcats = Required(Subcats());
    subcats->Clear();
    if (newList) {
      subcats->AddList(0, newList);
      MarkSubcatsDirty();
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace curator
