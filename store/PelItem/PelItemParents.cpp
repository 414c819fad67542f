// The item's parent categories: a category object's are its server category's; any other
// object's are the ids recorded in its own PropID_Parents, read through its GuidHandler.
#include "client/PelServices.h"
#include "client/CategoryEnum.h"
#include "curator/interfaces/CuratorIds.h"
#include "store/PelItem/PelItem.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/TypedHandlers.h"

IGuidList* PelItem::NewGuidList() { return PelServices::CoCreateA<IGuidList>(CLSID_GuidList); }

// NULL means that the parents could not be read, an empty list that there are none. The caller
// owns the reference returned.
IGuidList* PelItem::ReadParentList() {
  Interface<IGuidList> list;
  list.p = NewGuidList();
  if (list.IsEmpty()) return nullptr;
  try {
    if (IsCategory()) {
      IObjectEnum* listed = nullptr;
      if (FAILED(serverCategory_->ListParentSet(&listed)) || !listed) return nullptr;
      Interface<IObjectEnum> parents;
      parents.p = listed;
      list->AddFromEnum(0, listed);
    } else {
      // The handler class is taken from a fixed type category. Asking the object's parents for it
      // would lead back here, since AskCategoriesForClsid needs this list to find them.
      if (FAILED(AggregateHandler(ArkID_Guid, 0, IID_OF(IGuidHandler)))) return nullptr;
      Interface<IGuidHandler> guids;
      // AggregateHandler hands out no interface, so it is fetched here with a reference of its
      // own.
      guids.p = static_cast<IGuidHandler*>(FindAggregated(IID_OF(IGuidHandler)));
      // A record that cannot be read gives no list rather than an empty one.
      if (guids.IsEmpty() || FAILED(guids->ReadList(PropID_Parents, &list.p))) return nullptr;
    }
  } catch (...) {
    return nullptr;
  }
  IGuidList* out = list.p;
  // Detached from the holder, which would otherwise release the list on return.
  list.p = nullptr;
  return out;
}

ICategoryEnum* PelItem::MakeParentEnum() {
  if (IsCategory()) {
    ICategoryEnum* parents = nullptr;
    if (FAILED(serverCategory_->ListParents(&parents))) parents = nullptr;
    return parents;
  }
  Interface<IGuidList> list;
  list.p = ReadParentList();
  if (list.IsEmpty()) return nullptr;
  ICategoryEnum* parents = new CategoryEnum(Server(), list.p);
  // Held across the query. After the Release below, the reference taken for `out` keeps the
  // enumerator; if the query failed, nothing here does.
  parents->AddRef();
  ICategoryEnum* out = nullptr;
  if (FAILED(parents->QueryInterface(IID_OF(ICategoryEnum), reinterpret_cast<void**>(&out))))
    out = nullptr;
  parents->Release();
  return out;
}

HRESULT PelItem::ListParents(ICategoryEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    *out = MakeParentEnum();
    // A missing enumerator is a failure here, unlike a missing list in GetParentList.
    return *out ? S_OK : E_FAIL;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::GetParentList(IGuidList** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    *out = ReadParentList();
    // S_OK even when the parents could not be read: callers must test *out for NULL.
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}
