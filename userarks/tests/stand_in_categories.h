// Stand-in categories for the cache's tests and benchmark without a server: each answers its GUID,
// name, parent ids, subcategories and objects from lists the test gives (which may name GUIDs of
// no category, or loop), counts how often its objects were listed, and can be made "stuck": its
// enumerators then claim more to come and fail every GetNext without advancing. Owned by the tree;
// their reference counts never free them. A StandInServer answers for the tree as the server
// object (class Curator) of this process.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Common/COM/CoTaskString.h"
#include "curator/interfaces/Category.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/com.h"
#include "platform/com/module/com_object.h"
#include "platform/com/remoting.h"

namespace userarkstest {

class StandInTree;

class StandInIds final : public ComObject<IObjectEnum> {
 public:
  StandInIds(std::vector<GUID> ids, bool stuck) : ids_(std::move(ids)), stuck_(stuck) {}
  HRESULT GetNext(GUID* next) override {
    if (stuck_) return E_FAIL;
    if (at_ >= ids_.size()) return PEL_E_ENDOFENUM;
    *next = ids_[at_++];
    return S_OK;
  }
  HRESULT HasMore() override { return stuck_ || at_ < ids_.size() ? S_OK : S_FALSE; }
  HRESULT HasObject(GUID) override { return E_NOTIMPL; }
  HRESULT PeekAhead(GUID*) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  std::vector<GUID> ids_;
  size_t at_ = 0;
  bool stuck_;
};

class StandInCategory final : public ICategory {
 public:
  StandInCategory(StandInTree& tree, const GUID& id) : tree_(tree), id_(id) {}

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_OF(ICategory)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<ICategory*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT GetID(GUID* out) override {
    if (throws) throw std::runtime_error("stand-in failure");
    *out = id_;
    return S_OK;
  }
  HRESULT GetName(char** out) override {
    *out = CoTaskString(name).CopyToTaskMem();
    return S_OK;
  }
  HRESULT ListDecreed(IObjectEnum** out) override {
    ++objectListings;
    return New(new StandInIds(objects, stuck), out);
  }
  HRESULT ListParentSet(IObjectEnum** out) override {
    return New(new StandInIds(parents, false), out);
  }
  HRESULT ListSubcats(ICategoryEnum** out) override;

  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  HRESULT AddObject(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetObject(GUID) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT CreateSubcat(ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateSubcatIDed(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT AddSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT AddHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT RemoveHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT ListHandlers(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT GetHandlerClsid(IID, LONG, CLSID*) override { return E_NOTIMPL; }
  HRESULT QueryHandler(IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT AggregateHandler(GUID, IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }

  std::string name;
  std::vector<GUID> parents, subcats, objects;
  bool stuck = false;
  bool throws = false;  // GetID throws, as a failure deep inside a call would
  int objectListings = 0;

 private:
  template <class I, class Made>
  static HRESULT New(Made* made, I** out) {
    made->NonDelegatingUnknown()->AddRef();
    HRESULT hr = made->QueryInterface(IID_OF(I), reinterpret_cast<void**>(out));
    made->NonDelegatingUnknown()->Release();
    return hr;
  }

  StandInTree& tree_;
  GUID id_;
};

class StandInTree {
 public:
  void Add(const GUID& id, std::string name, std::vector<GUID> parents, std::vector<GUID> subcats,
           std::vector<GUID> objects) {
    auto category = std::make_unique<StandInCategory>(*this, id);
    category->name = std::move(name);
    category->parents = std::move(parents);
    category->subcats = std::move(subcats);
    category->objects = std::move(objects);
    categories_[id] = std::move(category);
  }
  // The category (no reference needed); NULL for a GUID of none.
  StandInCategory* Get(const GUID& id) {
    auto found = categories_.find(id);
    return found == categories_.end() ? nullptr : found->second.get();
  }
  int ObjectListings(const GUID& id) { return Get(id)->objectListings; }
  size_t Size() const { return categories_.size(); }
  void SetStuck(const GUID& id) { Get(id)->stuck = true; }

 private:
  std::map<GUID, std::unique_ptr<StandInCategory>, GuidLess> categories_;
};

// The subcategories in list order; an id of no category fails GetNext (the position advances).
class StandInCategories final : public ComObject<ICategoryEnum> {
 public:
  StandInCategories(StandInTree& tree, std::vector<GUID> ids, bool stuck)
      : tree_(tree), ids_(std::move(ids)), stuck_(stuck) {}
  HRESULT GetNext(ICategory** out) override {
    *out = nullptr;
    if (stuck_) return E_FAIL;
    if (at_ >= ids_.size()) return PEL_E_ENDOFENUM;
    *out = tree_.Get(ids_[at_++]);
    return *out ? S_OK : E_FAIL;
  }
  HRESULT HasMore() override { return stuck_ || at_ < ids_.size() ? S_OK : S_FALSE; }
  HRESULT HasObject(GUID) override { return E_NOTIMPL; }
  HRESULT PeekAhead(ICategory**) override { return E_NOTIMPL; }
  HRESULT IsFinite() override { return S_OK; }

 private:
  StandInTree& tree_;
  std::vector<GUID> ids_;
  size_t at_ = 0;
  bool stuck_;
};

inline HRESULT StandInCategory::ListSubcats(ICategoryEnum** out) {
  return New(new StandInCategories(tree_, subcats, stuck), out);
}

// The server object of this process while it lives (registered as the class object of Curator):
// finds the tree's categories by GUID, and no others. Lives on the stack of the test.
class StandInServer final : public ICurator, public IClassFactory {
 public:
  explicit StandInServer(StandInTree& tree) : tree_(tree) {
    CoRegisterClassObject(CLSID_Curator, static_cast<IClassFactory*>(this), CLSCTX_INPROC_SERVER,
                          REGCLS_MULTIPLEUSE, &cookie_);
  }
  ~StandInServer() { CoRevokeClassObject(cookie_); }
  StandInServer(const StandInServer&) = delete;
  StandInServer& operator=(const StandInServer&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_OF(ICurator)) {
      *out = static_cast<ICurator*>(this);
    } else if (iid == IID_OF(IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    return S_OK;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }

  HRESULT GetCategoryIDed(GUID id, ICategory** out) override {
    *out = tree_.Get(id);
    return *out ? S_OK : E_INVALIDARG;
  }
  HRESULT GetRootCategory(ICategory** out) override { return GetCategoryIDed(ArkID_Root, out); }
  HRESULT MakeAggregatable(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateBaseCategory(GUID, ICategory**) override { return E_NOTIMPL; }

  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    *out = nullptr;
    return outer ? CLASS_E_NOAGGREGATION : QueryInterface(iid, out);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  StandInTree& tree_;
  DWORD cookie_ = 0;
};

}  // namespace userarkstest
