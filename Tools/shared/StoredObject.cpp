/*
 * Two routes lead to a Presence: OpenStoredObject creates a PelItem and opens it, while StoreProbe
 * binds the persistence manager once and asks it on each Check. Both test for STG_E_FILENOTFOUND
 * before the general failure test, which would otherwise turn kGone into kUnknown. An item from
 * OpenStoredObject can be passed to ReadObjectName.
 */
#include "Tools/shared/StoredObject.h"

#include "client/CuratorFace.h"
#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/NamingHandlers.h"

Presence OpenStoredObject(const GUID& id, Face<IPelItem>* item) {
  Face<IPelItem> made;
  if (FAILED(CoCreateInstance(CLSID_PelItem, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPelItem),
                              reinterpret_cast<void**>(&made.p))) ||
      !made.p) {
    made.p = nullptr;
    return Presence::kUnknown;
  }
  const HRESULT hr = made->Open(id);
  if (hr == STG_E_FILENOTFOUND) return Presence::kGone;
  if (FAILED(hr)) return Presence::kUnknown;
  // On kGone and kUnknown the caller's item is left as it was.
  if (item) *item = std::move(made);
  return Presence::kThere;
}

std::optional<std::string> ReadObjectName(IPelItem* item) {
  // The name handler is aggregated first, so the query below can find IName.
  if (!item || FAILED(item->AggregateHandler(ArkID_Name, -1, IID_OF(IName)))) return std::nullopt;
  Face<IName> names;
  if (FAILED(item->QueryInterface(IID_OF(IName), reinterpret_cast<void**>(&names.p))) || !names.p) {
    names.p = nullptr;
    return std::nullopt;
  }
  char* text = nullptr;
  if (FAILED(names->ReadName(&text))) return std::nullopt;
  // A null text becomes an empty name, not nullopt; the text is copied before its buffer is freed.
  std::string name = text ? text : "";
  CoTaskMemFree(text);
  return name;
}

StoreProbe::StoreProbe() {
  CuratorFace server;
  FaceQI<ICategory> carrier = server.GetCategoryIDed(guid(ArkID_LocalPersistManager));
  if (carrier.IsEmpty() || FAILED(carrier->QueryInterface(IID_OF(IPersistenceManager),
                                                          reinterpret_cast<void**>(&store_.p))))
    store_.p = nullptr;
}

Presence StoreProbe::Check(const GUID& id) {
  if (store_.IsEmpty()) return Presence::kUnknown;
  Face<IPropertySet> set;
  const HRESULT hr = store_->OpenObject(nullptr, id, &set.p);
  if (hr == STG_E_FILENOTFOUND) return Presence::kGone;
  if (FAILED(hr) || !set.p) {
    set.p = nullptr;
    return Presence::kUnknown;
  }
  return Presence::kThere;
}
