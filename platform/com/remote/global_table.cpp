// The global interface table: one per process. An entry keeps a reference to its object (a
// registration with this process's export table, or the proxy itself); fetching it in another
// apartment makes a proxy from that reference without asking the registering thread.
#include <mutex>
#include <unordered_map>

#include "platform/com/builtin_class_object.h"
#include "platform/com/component_categories.h"
#include "platform/com/remote/builtin_classes.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/proxy_manager.h"
#include "platform/com/remote/router.h"

namespace tamsel::remote {
namespace {

// The proxy pointer alone tells the two kinds apart. When it is set, oid and apartment keep their
// defaults and mean nothing; when it is null, they name the export that holds the reference.
struct GlobalEntry {
  IID iid{};
  uint64_t oid = 0;              // the exported object
  ApartmentId apartment = kMta;  // its apartment
  IUnknown* proxy = nullptr;     // or a proxy, usable from every apartment
};

class GlobalInterfaceTable final : public IGlobalInterfaceTable {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_OF(IGlobalInterfaceTable)) {
      *ppv = static_cast<IGlobalInterfaceTable*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // The table is created once and never deleted, so the counts are constants and no Release can
  // destroy it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT RegisterInterfaceInGlobal(IUnknown* unk, REFIID riid, DWORD* cookie) override {
    if (!unk || !cookie) return E_INVALIDARG;
    *cookie = 0;
    if (!CurrentThreadInApartment()) return CO_E_NOTINITIALIZED;
    IUnknown* itf = nullptr;
    HRESULT hr = unk->QueryInterface(riid, reinterpret_cast<void**>(&itf));
    if (FAILED(hr)) return hr;
    GlobalEntry e;
    e.iid = riid;
    // For a proxy, the reference that QueryInterface gave moves into the entry. For a local object
    // the export registration does the holding, so that reference is released whether or not
    // Export succeeded.
    if (Proxies().Find(itf)) {
      e.proxy = itf;  // keeps the reference
    } else {
      hr = Exports().Export(itf, SelfEndpoint(), 1, &e.oid);
      itf->Release();
      if (FAILED(hr)) return hr;
      e.apartment = CurrentApartment();
    }
    // Taken only after QueryInterface and Export, so the object's own code never runs under the
    // table's lock.
    std::lock_guard<std::mutex> lock(mutex_);
    *cookie = nextCookie_++;
    entries_[*cookie] = e;
    return S_OK;
  }

  HRESULT RevokeInterfaceFromGlobal(DWORD cookie) override {
    GlobalEntry e;
    {
      // The entry leaves the table under the lock, but its reference is dropped after it: a
      // Release can run code that calls back into the table, and this mutex is not recursive. A
      // second revoke of the same cookie finds nothing, so the reference is given up once.
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(cookie);
      if (it == entries_.end()) return E_INVALIDARG;
      e = it->second;
      entries_.erase(it);
    }
    if (e.proxy)
      e.proxy->Release();
    else
      Exports().Release(e.oid, SelfEndpoint(), 1);
    return S_OK;
  }

  HRESULT GetInterfaceFromGlobal(DWORD cookie, REFIID riid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    GlobalEntry e;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      auto it = entries_.find(cookie);
      if (it == entries_.end()) return E_INVALIDARG;
      e = it->second;
      // Taken under the lock, because a revoke on another thread may drop the entry's reference as
      // soon as the lock is free. It keeps the proxy alive through the QueryInterface below.
      if (e.proxy) e.proxy->AddRef();
    }
    if (e.proxy) {
      HRESULT hr = e.proxy->QueryInterface(riid, ppv);
      e.proxy->Release();
      return hr;
    }
    // In the registering apartment the caller gets the object itself. A thread in no apartment
    // goes on to the proxy path.
    if (CurrentThreadInApartment() && CurrentApartment() == e.apartment)
      return Exports().Object(e.oid, riid, ppv);
    // The reference is added to the export first, and only then counted by the proxy manager, so
    // the manager never counts one that was refused.
    HRESULT hr = Exports().AddRefs(e.oid, SelfEndpoint(), 1);
    if (FAILED(hr)) return hr;
    ProxyManager* m = Proxies().Get(SelfEndpoint(), e.oid);
    m->AddRemoteReferences(1);
    hr = m->InterfaceFor(riid, riid == e.iid, ppv);
    m->Release();
    return hr;
  }

 private:
  std::mutex mutex_;
  DWORD nextCookie_ = 1;
  std::unordered_map<DWORD, GlobalEntry> entries_;
};

// On the heap and never deleted, so callers that run during static destruction still find it.
GlobalInterfaceTable& TheTable() {
  static GlobalInterfaceTable* table = new GlobalInterfaceTable;
  return *table;
}

}  // namespace

HRESULT GetBuiltinClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  *ppv = nullptr;
  if (clsid == CLSID_StdComponentCategoriesMgr) return GetComponentCategoriesClassObject(riid, ppv);
  if (clsid != CLSID_StdGlobalInterfaceTable) return REGDB_E_CLASSNOTREG;
  // Hands out the one table each time, so a cookie registered through one instance is valid
  // through another. The out pointer was cleared above unchecked and must not be null.
  static BuiltinClassObject factory([]() -> IUnknown* { return &TheTable(); });
  return factory.QueryInterface(riid, ppv);
}

}  // namespace tamsel::remote
