// A server object of the test's own, registered as the Curator class in this process: categories
// that record what is done to them, kept in a table by id.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/remoting.h"

namespace corekindstest {

// A category that records what is done to it; owned by the server, never freed by Release.
struct FakeCategory final : ICategory {
  GUID id{};
  std::string name;
  std::vector<CLSID> handlerCalls;  // every AddHandler, in order
  // A refused handler is still recorded in handlerCalls, so a test can tell a refusal from a call
  // that was not made.
  bool refuseHandlers = false;
  // Ids asked for through CreateSubcatIDed, in order; a repeated id appears again.
  std::vector<GUID> subcats;
  // Set by FakeServer::Make. A category built without it cannot create children, because calling
  // an empty std::function throws.
  std::function<FakeCategory*(GUID)> makeChild;

  // Borrowed: no reference is taken, so the test keeps it alive while the category may be asked.
  IUnknown* handler = nullptr;  // answers the interfaces the category has not
  CLSID handlerClass = GUID_NULL;  // GetHandlerClsid's answer for every interface, when set

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(ICategory)) {
      *ppv = static_cast<ICategory*>(this);
      return S_OK;
    }
    // ICategory and IUnknown are answered above, so the handler cannot replace the category's own
    // identity.
    if (handler) return handler->QueryInterface(iid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed answers, not a count: they cannot show a missing or an extra Release.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetID(GUID* out) override {
    *out = id;
    return S_OK;
  }
  HRESULT GetName(char**) override { return E_NOTIMPL; }
  HRESULT SetName(const char* text) override {
    // A std::string must not be assigned from a null pointer.
    name = text ? text : "";
    return S_OK;
  }
  HRESULT ListDecreed(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT AddObject(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetObject(GUID) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT ListParentSet(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubcats(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT CreateSubcat(ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateSubcatIDed(GUID child, ICategory** out) override {
    subcats.push_back(child);
    *out = makeChild(child);
    return S_OK;
  }
  HRESULT AddSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT AddHandler(CLSID handler) override {
    handlerCalls.push_back(handler);
    return refuseHandlers ? E_UNEXPECTED : S_OK;
  }
  HRESULT RemoveHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT ListHandlers(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT GetHandlerClsid(IID, LONG, CLSID* out) override {
    // GUID_NULL means that no class was set. The interface and the number asked for play no part
    // in the answer.
    if (handlerClass == GUID_NULL) return E_NOTIMPL;
    *out = handlerClass;
    return S_OK;
  }
  HRESULT QueryHandler(IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT AggregateHandler(GUID, IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }
};

// The root category's event reflector: records every reported property change.
struct FakeReflector final : IEventReflector {
  // Kept in order and with repeats, so the size is the number of reports.
  std::vector<std::pair<GUID, GUID>> changes;  // (object, property)
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IEventReflector)) {
      *ppv = static_cast<IEventReflector*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT PropChanged(GUID objectID, GUID propertyID) override {
    changes.emplace_back(objectID, propertyID);
    return S_OK;
  }
};

// The server object and its class factory in one.
struct FakeServer final : ICurator, IClassFactory {
  // The comparator's type is a function pointer, so it has to be passed in; a default-constructed
  // map would call a null one.
  std::map<GUID, std::unique_ptr<FakeCategory>, bool (*)(const GUID&, const GUID&)> categories{
      [](const GUID& a, const GUID& b) { return CompareGuids(a, b) < 0; }};
  // Turning this off makes only GetRootCategory fail. Leaving it on is not enough: the root must
  // also have been made with Make(ArkID_Root), or the answer is E_INVALIDARG.
  bool hasRoot = true;

  // An id that is already in the table gets a fresh category and the old one is freed, so pointers
  // to it become invalid. Adding other ids leaves existing pointers valid, as each category has
  // its own allocation.
  FakeCategory* Make(const GUID& id) {
    auto& slot = categories[id];
    slot = std::make_unique<FakeCategory>();
    slot->id = id;
    // Captures the server's address, so the server must stay where it is once it has categories.
    slot->makeChild = [this](GUID child) { return Make(child); };
    return slot.get();
  }
  FakeCategory* Find(const GUID& id) {
    auto it = categories.find(id);
    return it == categories.end() ? nullptr : it->second.get();
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    // Both bases contain an IUnknown, so the cast has to choose one. It goes through IClassFactory
    // each time, which keeps the object's identity the same for all callers.
    if (iid == IID_IUnknown || iid == IID_OF(IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    if (iid == IID_OF(ICurator)) {
      *ppv = static_cast<ICurator*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetCategoryIDed(GUID id, ICategory** out) override {
    FakeCategory* found = Find(id);
    // The caller's pointer is not set for an unknown id, unlike in GetRootCategory, which clears
    // it first.
    if (!found) return E_INVALIDARG;
    *out = found;
    return S_OK;
  }
  HRESULT GetRootCategory(ICategory** out) override {
    *out = nullptr;
    if (!hasRoot) return E_UNEXPECTED;
    return GetCategoryIDed(ArkID_Root, out);
  }
  HRESULT MakeAggregatable(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateBaseCategory(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** ppv) override {
    // Gives out this same object each time, so what the code under test does to "its" server is
    // what the test sees in the table.
    return QueryInterface(iid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

// Serves `server` as the Curator class of this process while it lives.
class ServedCurator {
 public:
  // Registers the address of server, which must therefore outlive this object: declare the server
  // first. REGCLS_MULTIPLEUSE keeps the registration good for more than one request.
  explicit ServedCurator(FakeServer& server) {
    result = CoRegisterClassObject(CLSID_Curator, static_cast<IClassFactory*>(&server),
                                   CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_);
  }
  ~ServedCurator() {
    // The cookie means something only after a successful registration. Revoking it frees the class
    // id for the next test's server.
    if (SUCCEEDED(result)) CoRevokeClassObject(cookie_);
  }
  // The outcome of the registration; a constructor cannot return it, so a test checks it here.
  HRESULT result;

 private:
  DWORD cookie_ = 0;
};

}  // namespace corekindstest
