// The item's identity, lifetime, companions and binding: IUnknown, Open, CreateInCategory and
// Commit. The handler search is in PelItemHandlers.cpp, the parents in PelItemParents.cpp.
#include "store/PelItem/PelItem.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "platform/com/module/module_lock.h"
#include "store/interfaces/PelPersist.h"

namespace {

// The record that the persistence manager's calls take as their first argument: 20 zero bytes.
struct ReservedRecord {
  unsigned char bytes[20] = {};
};

}  // namespace

PelItem::PelItem() { ModuleLock(); }

PelItem::~PelItem() {
  try {
    Commit();
    // A handler that is released may still ask the item for more; whatever it adds goes too.
    while (!handlers_.empty()) {
      std::vector<HandlerEntry> entries = std::move(handlers_);
      handlers_.clear();
      for (const HandlerEntry& entry : entries) entry.inner->Release();
    }
  } catch (...) {
  }
  persistence_.Release();
  server_.Release();
  serverCategory_.Release();
  // The last reference on the set lets the persistence manager close the stored object.
  propertySet_.Release();
  aggregatedClasses_.Clear();
  ModuleUnlock();
}

HRESULT PelItem::QueryInterface(REFIID iid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  try {
    if (iid == IID_IUnknown || iid == IID_OF(IPelItem)) {
      *ppv = static_cast<IPelItem*>(this);
    } else if (iid == IID_OF(ICategory) && IsCategory()) {
      *ppv = static_cast<ICategory*>(&categoryPart_);
    } else {
      // The handler's interface comes with its reference.
      *ppv = LookupHandler(iid, -1);
      return *ppv ? S_OK : E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  } catch (...) {
    *ppv = nullptr;
    return E_UNEXPECTED;
  }
}

ULONG PelItem::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG PelItem::Release() {
  LONG left = --refs_;
  if (left != 0) return static_cast<ULONG>(left);
  // Handlers and companions may take and give back references while the item goes.
  refs_ = 1;
  delete this;
  return 0;
}

ICurator* PelItem::Server() {
  if (server_.IsEmpty()) {
    ICurator* made = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_Curator, nullptr, CLSCTX_ALL, IID_OF(ICurator),
                                  reinterpret_cast<void**>(&made));
    if (FAILED(hr) || !made) {
      REPORT_HRESULT(hr);
      return nullptr;
    }
    server_.p = made;
  }
  return server_.p;
}

IPersistenceManager* PelItem::Persistence() {
  if (persistence_.IsEmpty()) {
    ICurator* server = Server();
    if (!server) return nullptr;
    try {
      ICategory* carrier = nullptr;
      if (FAILED(server->GetCategoryIDed(ArkID_LocalPersistManager, &carrier))) carrier = nullptr;
      if (!carrier) return nullptr;
      IPersistenceManager* manager = nullptr;
      HRESULT hr =
          carrier->QueryInterface(IID_OF(IPersistenceManager), reinterpret_cast<void**>(&manager));
      carrier->Release();
      if (FAILED(hr)) manager = nullptr;
      persistence_.p = manager;
    } catch (...) {
      return nullptr;
    }
  }
  return persistence_.p;
}

bool PelItem::IsCategory() {
  if (categoryKnown_) return category_;
  if (objectID_ == GUID_NULL || propertySet_.IsEmpty()) return false;
  categoryKnown_ = true;
  try {
    IProperty* marker = nullptr;
    HRESULT hr = propertySet_->OpenProperty(PropID_CategoryMarker, &marker);
    category_ = SUCCEEDED(hr) && marker;
    if (SUCCEEDED(hr) && marker) marker->Release();
    ICurator* server = category_ ? Server() : nullptr;
    if (server) {
      ICategory* own = nullptr;
      hr = server->GetCategoryIDed(objectID_, &own);
      if (FAILED(hr)) {
        own = nullptr;
        REPORT_HRESULT(hr);
      }
      serverCategory_.Release();
      serverCategory_.p = own;
      if (!own) category_ = false;
    }
  } catch (...) {
    category_ = false;
  }
  return category_;
}

void PelItem::ForgetObjectKind() {
  categoryKnown_ = false;
  category_ = false;
  serverCategory_.Release();
}

void PelItem::BindHandler(IUnknown* inner) {
  IPelPersist* persist = nullptr;
  if (FAILED(inner->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist))) ||
      !persist)
    return;
  persist->SetObject(propertySet_.p, objectID_);
  persist->Release();
}

HRESULT PelItem::BindHandlers() {
  try {
    // By position: binding may aggregate further handlers behind the ones being bound.
    for (size_t i = 0; i < handlers_.size(); ++i) {
      try {
        BindHandler(handlers_[i].inner);
      } catch (...) {
      }
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::GetID(GUID* id) {
  if (!id) return E_INVALIDARG;
  *id = objectID_;
  return S_OK;
}

HRESULT PelItem::GetHomeCategory(GUID* category) {
  if (!category) return E_INVALIDARG;
  *category = homeCategory_;
  return S_OK;
}

HRESULT PelItem::GetPropertySet(IPropertySet** out) {
  if (!out) return E_INVALIDARG;
  try {
    *out = propertySet_.p;
    if (*out) (*out)->AddRef();
    return S_OK;
  } catch (...) {
    *out = nullptr;
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::Reserved(LONG) { return E_NOTIMPL; }

HRESULT PelItem::Open(GUID id) {
  if (id == GUID_NULL || objectID_ != GUID_NULL || !Persistence()) return PEL_E_NOTBINDABLE;
  try {
    ReservedRecord reserved;
    IPropertySet* set = nullptr;
    HRESULT hr = persistence_->OpenObject(&reserved, id, &set);
    if (FAILED(hr) || !set) return FAILED(hr) ? hr : E_UNEXPECTED;
    propertySet_.Release();
    propertySet_.p = set;
    objectID_ = id;
    ForgetObjectKind();
    // Handlers asked for while the item was unbound serve the opened object from now on.
    BindHandlers();
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::CreateInCategory(GUID category, GUID* id) {
  if (!id) return E_INVALIDARG;
  if (*id != GUID_NULL && *id == objectID_) return PEL_S_NOTHINGTODO;
  if (homeCategory_ != GUID_NULL && homeCategory_ != category) return PEL_E_OTHERHOME;
  if (!Persistence()) return PEL_E_NOTBINDABLE;
  try {
    if (objectID_ != GUID_NULL) Commit();
    ICategory* target = nullptr;
    if (FAILED(server_->GetCategoryIDed(category, &target))) target = nullptr;
    if (!target) return PEL_E_NOSUCHCATEGORY;
    Interface<ICategory> home;
    home.p = target;

    ReservedRecord reserved;
    IPropertySet* made = nullptr;
    HRESULT created = persistence_->CreateObject(&reserved, *id, &made);
    if (FAILED(created) || !made) {
      // Nothing was made: the item stays as it was.
      if (SUCCEEDED(created)) created = E_UNEXPECTED;
      return created;
    }
    homeCategory_ = category;
    propertySet_.Release();
    propertySet_.p = made;
    GUID madeID = GUID_NULL;
    made->GetID(&madeID);
    objectID_ = madeID;
    *id = madeID;
    ForgetObjectKind();

    if (FAILED(home->AddObject(objectID_))) {
      // The object belongs nowhere: it leaves the store once the item lets it go.
      HRESULT deleted = persistence_->DeleteObject(&reserved, objectID_);
      if (FAILED(deleted)) REPORT_HRESULT(deleted);
      propertySet_.Release();
      objectID_ = GUID_NULL;
      homeCategory_ = GUID_NULL;
      return PEL_E_REFUSED;
    }
    BindHandlers();
    Commit();
    return created;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT PelItem::Commit() {
  try {
    // By position: a handler's commit may aggregate further handlers behind it.
    for (size_t i = 0; i < handlers_.size(); ++i) {
      try {
        IPelPersist* persist = nullptr;
        if (SUCCEEDED(handlers_[i].inner->QueryInterface(IID_OF(IPelPersist),
                                                         reinterpret_cast<void**>(&persist))) &&
            persist) {
          persist->Commit();
          persist->Release();
        }
      } catch (...) {
      }
    }
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
