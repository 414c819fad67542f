// The objects of a category: the category's object list and, on each object, its own record of
// the categories that hold it. An object whose last record goes leaves the store.
#include "Common/ReportMacros.h"
#include "curator/Category.h"
#include "curator/Curator.h"
#include "curator/MemberRecord.h"
#include "curator/interfaces/CuratorIds.h"
#include "curator/interfaces/ForgetHooks.h"
#include "platform/com/com.h"

namespace curator {

HRESULT Category::ListDecreed(IObjectEnum** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  try {
    // A list that could not be read is not an empty one.
    if (FAILED(Objects().readStatus)) return Objects().readStatus;
    return Required(Objects())->ListGuids(out);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("Category(%s)::ListDecreed: caught an unnamed exception while listing GUIDs.",
                  GuidToString(id_).c_str());
  }
  return E_UNEXPECTED;
}

void Category::RecordMembership(const GUID& objectID) {
  try {
    MemberRecord object(curator_.PersistenceManager(), objectID);
    HRESULT hr = object.Open();
    if (FAILED(hr)) {
      REPORT_HRESULT(hr);
      return;
    }
    // Listed here, the object is reached: stored from the next commit point on.
    curator_.SetReached(objectID, true);
    Face<IGuidList> record;
    hr = object.Read(&record.p);
    if (FAILED(hr)) {
      // Writing over a record that could not be read would lose the object's other memberships.
      REPORT_HRESULT(hr);
      return;
    }
    if (record->InSet(id_) == S_OK) return;
    hr = record->AddTail(id_);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    hr = object.Write(record.p);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "Category(%s): caught an unnamed exception while ensuring that the GUID is in the "
        "object's parent list.",
        GuidToString(id_).c_str());
  }
}

HRESULT Category::DropMembership(const GUID& objectID) {
  try {
    MemberRecord object(curator_.PersistenceManager(), objectID);
    HRESULT hr = object.Open();
    // An id that names no stored object has no record to drop.
    if (hr == STG_E_FILENOTFOUND) return S_OK;
    if (FAILED(hr)) return hr;
    Face<IGuidList> record;
    hr = object.Read(&record.p);
    if (FAILED(hr)) return hr;
    // Only the removal of this category's own entry can leave the object without categories.
    if (record->InSet(id_) != S_OK) return S_OK;
    hr = record->DeleteGuid(id_);
    if (FAILED(hr)) return hr;
    hr = object.Write(record.p);
    if (FAILED(hr)) return hr;
    LONG left = 0;
    hr = record->GetLength(&left);
    if (FAILED(hr)) return hr;
    // A category leaves the store only with its own in-memory object.
    if (left != 0 || object.IsCategory()) return S_OK;
    record.Release();
    object.Close();
    if (IPersistenceManager* store = curator_.PersistenceManager()) {
      hr = store->DeleteObject(nullptr, objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT(
        "Category(%s): caught an unnamed exception while ensuring that the GUID is not in the "
        "object's parent list.",
        GuidToString(id_).c_str());
  }
  return E_UNEXPECTED;
}

HRESULT Category::AddObject(GUID objectID) {
  try {
    if (objectID == GUID_NULL) return E_INVALIDARG;
    if (FAILED(Objects().readStatus)) return Objects().readStatus;
    IGuidList* objects = Required(Objects());
    if (objects->InSet(objectID) == S_OK) return S_OK;
    try {
      HRESULT hr = objects->AddTail(objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      SaveChange();
      RecordMembership(objectID);
    } catch (...) {
      objects->DeleteGuid(objectID);
      throw;
    }
    Notify({ChangeKind::ObjectAdd, id_, objectID, GUID_NULL, {}, {}});
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught adding an object.");
  }
  return E_UNEXPECTED;
}

void Category::TellForgetNotify(const GUID& objectID) {
  MemberRecord object(curator_.PersistenceManager(), objectID);
  if (FAILED(object.Open())) return;
  CLSID clsid = GUID_NULL;
  std::vector<GUID> path;
  if (FAILED(GetHandlerClsidWalk(IID_OF(IForgetNotify), -1, &clsid, path)) || clsid == GUID_NULL)
    return;
  Face<IUnknown> handler;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                                IID_IUnknown, reinterpret_cast<void**>(&handler.p));
  if (FAILED(hr) || !handler.p) {
    handler.p = nullptr;
    REPORT_COM_FAILURE("PelItem(%s) AggregateHandler<%s>(%s,%ld) returned 0x%08lx.",
                       GuidToString(objectID).c_str(), GuidToString(IID_OF(IForgetNotify)).c_str(),
                       GuidToString(id_).c_str(), -1L,
                       static_cast<unsigned long>(static_cast<DWORD>(hr)));
    return;
  }
  Face<IPelPersist> binding;
  if (SUCCEEDED(handler->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&binding.p))))
    binding->SetObject(object.Set(), objectID);
  else
    binding.p = nullptr;
  Face<IForgetNotify> notify;
  if (FAILED(handler->QueryInterface(IID_OF(IForgetNotify), reinterpret_cast<void**>(&notify.p)))) {
    notify.p = nullptr;
    return;
  }
  hr = notify->ObjectForgotten(static_cast<ICategory*>(this));
  if (FAILED(hr)) REPORT_HRESULT(hr);
}

HRESULT Category::ForgetObject(GUID objectID) {
  IOrphanControl* hook = nullptr;
  try {
    // The root is never a member object; forgetting it as one would delete it.
    if (objectID == ArkID_Root) return E_INVALIDARG;
    if (FAILED(Objects().readStatus)) return Objects().readStatus;
    IGuidList* objects = Required(Objects());
    if (objects->InSet(objectID) != S_OK) {
      // Not ours to forget: neither the object nor the hooks hear of it. Only a record naming this
      // category one-sidedly is mended.
      HRESULT hr = DropMembership(objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      return E_INVALIDARG;
    }
    TellForgetNotify(objectID);

    hook = FindForgetHook();
    bool drop = true;
    if (hook) {
      HRESULT hr = hook->ForgetArkForObject(id_, objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      drop = hr != PEL_S_SKIPSTEP;
    }
    if (drop) {
      // An object whose file or record cannot be read is still unlinked here; its file is never
      // deleted (DropMembership deletes only what it could read).
      HRESULT hr = DropMembership(objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
    }
    bool removeHere = true;
    if (hook) {
      HRESULT hr = hook->ForgetObject(id_, objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      hook->Release();
      hook = nullptr;
      removeHere = hr != PEL_S_SKIPSTEP;
    }
    if (removeHere) {
      HRESULT hr = objects->DeleteGuid(objectID);
      if (FAILED(hr)) REPORT_HRESULT(hr);
      Save();
    }
    Notify({ChangeKind::ObjectDel, id_, objectID, GUID_NULL, {}, {}});
    return S_OK;
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught forgetting an object.");
  }
  if (hook) hook->Release();
  return E_UNEXPECTED;
}

HRESULT Category::RecheckObjects() {
  try {
    for (const GUID& objectID : Ids(Objects())) {
      if (objectID == GUID_NULL) continue;
      IPersistenceManager* store = curator_.PersistenceManager();
      if (!store) break;
      Face<IPropertySet> set;
      if (FAILED(store->OpenObject(nullptr, objectID, &set.p))) set.p = nullptr;
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

}  // namespace curator
