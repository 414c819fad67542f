// Handlers used the way objects use them: the CoreKinds and IdBag libraries registered from their
// own entry points, each handler created by CLSID through the runtime alone, aggregated into a
// small outer object, and bound to an in-memory property set with IPelPersist::SetObject.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/com/com.h"
#include "store/interfaces/CoreKinds.h"
#include "store/interfaces/TypedHandlers.h"
#include "store/testing/fake_property_set.h"
#include "testsupport/component_library.h"
#include "testsupport/tamsel_home.h"

namespace corekindstest {

using storetest::FakePropertySet;

inline const std::string& CoreKindsPath() {
  static const std::string path = tamsel::testing::Canonical(COREKINDS_LIBRARY_PATH);
  return path;
}

// An object that aggregates one handler: interfaces it does not have itself come from the
// handler's inner unknown, so the pair has one identity and one reference count.
class OuterObject final : public IUnknown {
 public:
  // Creates clsid aggregated; inner() is NULL when that failed (the result is in created()).
  explicit OuterObject(REFCLSID clsid) {
    created_ = CoCreateInstance(clsid, this, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(&inner_));
    if (FAILED(created_)) inner_ = nullptr;
  }
  ~OuterObject() {
    if (inner_) inner_->Release();
  }
  HRESULT created() const { return created_; }
  IUnknown* inner() const { return inner_; }
  ULONG References() const { return refs_; }

  // The handler's interface I through the outer object; NULL when it has none.
  template <class I>
  I* Get() {
    I* out = nullptr;
    if (FAILED(QueryInterface(IID_OF(I), reinterpret_cast<void**>(&out)))) return nullptr;
    Release();  // the test keeps the object alive; hand out a borrowed pointer
    return out;
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    if (inner_) return inner_->QueryInterface(iid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override { return --refs_; }

 private:
  IUnknown* inner_ = nullptr;
  HRESULT created_ = E_FAIL;
  ULONG refs_ = 1;
};

// Registers CoreKinds and IdBag from their own entry points.
inline void RegisterHandlerLibraries() {
  using tamsel::testing::CallEntryPoint;
  ASSERT_EQ(CallEntryPoint(CoreKindsPath(), "DllRegisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(tamsel::testing::Canonical(IDBAG_LIBRARY_PATH), "DllRegisterServer"),
            S_OK);
}

class HandlerTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    RegisterHandlerLibraries();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
};

// A handler of class clsid aggregated into an outer object and bound to `set`.
template <class I>
class Bound {
 public:
  Bound(REFCLSID clsid, IPropertySet* set, const GUID& objectID = kObjectID) : outer_(clsid) {
    EXPECT_EQ(outer_.created(), S_OK);
    handler = outer_.Get<I>();
    persist = outer_.Get<IPelPersist>();
    EXPECT_NE(handler, nullptr);
    EXPECT_NE(persist, nullptr);
    if (persist) {
      EXPECT_EQ(persist->SetObject(set, objectID), S_OK);
    }
  }
  Bound(REFCLSID clsid, FakePropertySet& set) : Bound(clsid, &set) {}
  ~Bound() {
    if (persist) persist->SetObject(nullptr, GUID_NULL);
  }
  I* operator->() const { return handler; }

  static constexpr GUID kObjectID = MakeGuid("{0B1EC700-0000-4000-8000-00000000C0DE}");
  I* handler = nullptr;
  IPelPersist* persist = nullptr;

 private:
  OuterObject outer_;
};

}  // namespace corekindstest
