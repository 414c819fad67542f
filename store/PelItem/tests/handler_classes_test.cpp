// The item creates only handler classes: a class that a category names but whose registration
// does not mark it as a handler class is never loaded.
#include <gtest/gtest.h>

#include <string>

#include "Common/COM/HandlerClasses.h"
#include "curator/interfaces/Curator.h"
#include "curator/interfaces/CuratorIds.h"
#include "platform/com/remoting.h"
#include "store/PelItem/tests/handler_probe.h"
#include "store/interfaces/PelItem.h"
#include "store/testing/store_test_fixture.h"

namespace {

using storetest::Ref;
using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;

constexpr GUID kTypeCategory = MakeGuid("{5A5A0004-0000-4000-8000-00000000C0DE}");

// A type category that names one class for every interface.
struct NamingCategory final : ICategory {
  CLSID named = GUID_NULL;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    *ppv =
        iid == IID_IUnknown || iid == IID_OF(ICategory) ? static_cast<ICategory*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetID(GUID* out) override {
    *out = kTypeCategory;
    return S_OK;
  }
  HRESULT GetHandlerClsid(IID, LONG, CLSID* out) override {
    *out = named;
    return S_OK;
  }
  HRESULT GetName(char**) override { return E_NOTIMPL; }
  HRESULT SetName(const char*) override { return E_NOTIMPL; }
  HRESULT ListDecreed(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT AddObject(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetObject(GUID) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT ListParentSet(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubcats(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT CreateSubcat(ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateSubcatIDed(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT AddSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT AddHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT RemoveHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT ListHandlers(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT QueryHandler(IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT AggregateHandler(GUID, IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }
};

// The server object and its class factory, with the one type category.
struct TypeServer final : ICurator, IClassFactory {
  NamingCategory type;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IClassFactory))
      *ppv = static_cast<IClassFactory*>(this);
    else if (iid == IID_OF(ICurator))
      *ppv = static_cast<ICurator*>(this);
    else
      *ppv = nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT GetCategoryIDed(GUID id, ICategory** out) override {
    *out = id == kTypeCategory ? &type : nullptr;
    return *out ? S_OK : E_INVALIDARG;
  }
  HRESULT GetRootCategory(ICategory** out) override { return GetCategoryIDed(ArkID_Root, out); }
  HRESULT MakeAggregatable(IUnknown*, IUnknown**) override { return E_NOTIMPL; }
  HRESULT CreateBaseCategory(GUID, ICategory**) override { return E_NOTIMPL; }
  HRESULT CreateInstance(IUnknown*, REFIID iid, void** ppv) override {
    return QueryInterface(iid, ppv);
  }
  HRESULT LockServer(BOOL) override { return S_OK; }
};

class HandlerClassesTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    for (const char* path : {PELITEM_LIBRARY_PATH, IDBAG_LIBRARY_PATH, PROBE_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(path), "DllRegisterServer"), S_OK) << path;
    server_.type.named = CLSID_HandlerProbe;
    ASSERT_EQ(CoRegisterClassObject(CLSID_Curator, static_cast<IClassFactory*>(&server_),
                                    CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
  }
  void TearDown() override {
    CoRevokeClassObject(cookie_);
    StoreTest::TearDown();
  }

  TypeServer server_;
  DWORD cookie_ = 0;
};

// The same request before and after the probe class is marked: refused without loading the
// probe's library, then served.
TEST_F(HandlerClassesTest, OnlyAMarkedClassIsLoaded) {
  const std::string probe = Canonical(PROBE_LIBRARY_PATH);
  const std::string refusal = "PelItem::QueryHandler: CLSID " + GuidToString(CLSID_HandlerProbe) +
                              " is not registered as a handler class.";
  ASSERT_FALSE(tamsel::testing::IsLoaded(probe));
  struct Case {
    bool marked;
    HRESULT answer;
  };
  for (const Case& c : {Case{false, E_NOINTERFACE}, Case{true, S_OK}}) {
    if (c.marked) MarkHandlerClass(CLSID_HandlerProbe);
    Ref<IPelItem> item(tamsel::testing::Create<IPelItem>(CLSID_PelItem));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->AggregateHandler(kTypeCategory, -1, IID_OF(IHandlerProbe)), c.answer);
    EXPECT_EQ(tamsel::testing::IsLoaded(probe), c.marked);
    EXPECT_EQ(CountLogged(refusal), 1);
  }
}

}  // namespace
