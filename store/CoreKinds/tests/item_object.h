// An object that aggregates several handlers, as a stored object does: an interface it does not
// have itself comes from the first handler that answers it, and every handler is bound to the
// object's property set. The test owns the object; its reference count is only watched.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/com/com.h"
#include "store/interfaces/PelPersist.h"

namespace corekindstest {

class ItemObject final : public IUnknown {
 public:
  static constexpr GUID kItemID = MakeGuid("{17E30B1E-0000-4000-8000-00000000C0DE}");

  // Aggregates each class (in order) and binds it to set as the object id.
  ItemObject(std::initializer_list<CLSID> classes, IPropertySet* set, const GUID& id = kItemID) {
    for (const CLSID& clsid : classes) {
      IUnknown* inner = nullptr;
      EXPECT_EQ(CoCreateInstance(clsid, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                 reinterpret_cast<void**>(&inner)),
                S_OK);
      if (!inner) continue;
      inners_.push_back(inner);
      IPelPersist* persist = nullptr;
      if (SUCCEEDED(
              inner->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)))) {
        EXPECT_EQ(persist->SetObject(set, id), S_OK);
        persist->Release();
      }
    }
  }
  ~ItemObject() {
    for (IUnknown* inner : inners_) {
      IPelPersist* persist = nullptr;
      if (SUCCEEDED(
              inner->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist)))) {
        persist->SetObject(nullptr, GUID_NULL);
        persist->Release();
      }
    }
    for (IUnknown* inner : inners_) inner->Release();
  }

  // The interface through the object; a borrowed pointer, NULL when no handler answers it.
  template <class I>
  I* Get() {
    I* out = nullptr;
    if (FAILED(QueryInterface(IID_OF(I), reinterpret_cast<void**>(&out)))) return nullptr;
    Release();
    return out;
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv = nullptr;
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    for (IUnknown* inner : inners_)
      if (SUCCEEDED(inner->QueryInterface(iid, ppv))) return S_OK;
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }
  ULONG References() const { return refs_; }

 private:
  std::vector<IUnknown*> inners_;
  ULONG refs_ = 1;
};

}  // namespace corekindstest
