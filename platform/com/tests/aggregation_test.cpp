// An object of the test component aggregated into an outer object of the test.
#include <gtest/gtest.h>

#include <atomic>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "platform/com/tests/test_component/test_classes.h"
#include "platform/com/tests/test_registry.h"
#include "testsupport/tamsel_home.h"

// The outer object's own interface.
struct IOuterPart : IUnknown {
  // Pure, so each implementer supplies the tag; the test uses the value to prove that a call
  // reached the outer object.
  virtual HRESULT Tag(LONG* tag) = 0;
};
TAMSEL_INTERFACE(IOuterPart, "{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F30}")

namespace {

using namespace comtest;

// The controlling object: answers IOuterPart itself and hands everything else to its inner
// object's non-delegating unknown.
class Outer final : public IOuterPart {
 public:
  explicit Outer(bool* destroyed) : destroyed_(destroyed) {}

  // Passes this as the controlling unknown. COM allows only IUnknown to be requested when
  // aggregating, and inner_ receives the one unknown that does not forward to this object.
  HRESULT Aggregate() {
    return CoCreateInstance(CLSID_TestNamed, this, CLSCTX_INPROC_SERVER, IID_OF(IUnknown),
                            reinterpret_cast<void**>(&inner_));
  }
  IUnknown* Inner() const { return inner_; }
  ULONG References() const { return refs_; }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // IUnknown has to be answered here. Forwarded, it would yield the inner object's own unknown,
    // and the aggregate would show two identities.
    if (iid == IID_OF(IUnknown) || iid == IID_OF(IOuterPart)) {
      *ppv = static_cast<IOuterPart*>(this);
      AddRef();
      return S_OK;
    }
    // The reference for the returned interface is taken by the inner object, which passes it on to
    // refs_ here. Before Aggregate succeeds, inner_ is null and the answer is E_NOINTERFACE.
    if (inner_) return inner_->QueryInterface(iid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      // An AddRef and Release pair from the inner object during its teardown then goes 1, 2, 1.
      // From 0 it would go 0, 1, 0 and enter this branch again, deleting twice.
      refs_ = 1;  // stable while the inner object goes
      if (inner_) inner_->Release();
      *destroyed_ = true;
      delete this;
    }
    return left;
  }
  HRESULT Tag(LONG* tag) override {
    *tag = 77;
    return S_OK;
  }

 private:
  // Starts at 1 for the creator, whose final Release deletes the object.
  std::atomic<ULONG> refs_{1};
  IUnknown* inner_ = nullptr;
  // Belongs to the test and must outlive this object; it is written just before the delete.
  bool* destroyed_;
};

class Aggregation : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    // CoCreateInstance finds the class by its CLSID, so the component has to be registered before
    // a test body runs.
    ASSERT_EQ(CallEntryPoint(ComponentPath(), "DllRegisterServer"), S_OK);
  }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(Aggregation, InnerObjectSharesTheOuterIdentityAndReferenceCount) {
  bool destroyed = false;
  Outer* outer = new Outer(&destroyed);
  ASSERT_EQ(outer->Aggregate(), S_OK);
  ASSERT_NE(outer->Inner(), nullptr);
  EXPECT_NE(outer->Inner(), static_cast<IUnknown*>(outer));

  INamed* named = nullptr;
  ASSERT_EQ(QueryInterfaceOf(outer, &named), S_OK);
  // One reference from new and one from the query make 2.
  EXPECT_EQ(outer->References(), 2u) << "the inner interface counts on the outer object";
  ASSERT_EQ(named->SetName("clip"), S_OK);
  LPSTR name = nullptr;
  ASSERT_EQ(named->GetName(&name), S_OK);
  EXPECT_STREQ(name, "clip");
  CoTaskMemFree(name);

  // From the inner interface back to the outer object's identity and interfaces.
  IUnknown* identity = nullptr;
  ASSERT_EQ(named->QueryInterface(IID_OF(IUnknown), reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
  identity->Release();
  IOuterPart* part = nullptr;
  ASSERT_EQ(QueryInterfaceOf(named, &part), S_OK);
  LONG tag = 0;
  EXPECT_EQ(part->Tag(&tag), S_OK);
  EXPECT_EQ(tag, 77);
  part->Release();
  // The inner interface returns the outer count: 2 becomes 3, then 2 again.
  EXPECT_EQ(named->AddRef(), 3u);
  EXPECT_EQ(named->Release(), 2u);

  // Leaves the creator's reference, 2 to 1, so the outer object must still exist.
  named->Release();
  EXPECT_FALSE(destroyed);
  outer->Release();
  EXPECT_TRUE(destroyed);
  // Unloads only modules with no live objects, so a leaked inner object would keep the component
  // loaded.
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(ComponentPath())) << "the inner object went with the outer one";
}

TEST_F(Aggregation, SameClassUnaggregatedIsItsOwnIdentity) {
  INamed* named = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_TestNamed, nullptr, CLSCTX_INPROC_SERVER, IID_OF(INamed),
                             reinterpret_cast<void**>(&named)),
            S_OK);
  IUnknown* first = nullptr;
  IUnknown* second = nullptr;
  ASSERT_EQ(named->QueryInterface(IID_OF(IUnknown), reinterpret_cast<void**>(&first)), S_OK);
  INamed* again = nullptr;
  ASSERT_EQ(QueryInterfaceOf(first, &again), S_OK);
  ASSERT_EQ(again->QueryInterface(IID_OF(IUnknown), reinterpret_cast<void**>(&second)), S_OK);
  EXPECT_EQ(first, second);
  EXPECT_EQ(again, named);
  // A non-null start value shows that a failed query clears the pointer.
  void* none = reinterpret_cast<void*>(0x1234);
  EXPECT_EQ(named->QueryInterface(IID_OF(ICounter), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  second->Release();
  again->Release();
  first->Release();
  // Creation and three queries made 4 references; three are back already, so this one reaches 0.
  EXPECT_EQ(named->Release(), 0u);
}

}  // namespace
