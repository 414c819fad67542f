// The Shelfkeeper library's class objects and the removed-item handler object, used the way
// categories use them: registered from the library's own entry points and created by CLSID,
// alone or aggregated into an outer object.
#include <gtest/gtest.h>

#include "Common/COM/HandlerClasses.h"
#include "client/StockIds.h"
#include "curator/interfaces/CategoryEvents.h"
#include "curator/interfaces/ForgetHooks.h"
#include "curator/interfaces/TaskControl.h"
#include "store/interfaces/PelPersist.h"
#include "store/testing/aggregating_outer.h"
#include "testsupport/component_library.h"
#include "testsupport/ref.h"
#include "testsupport/tamsel_home.h"
#include "userarks/interfaces/RemovedItems.h"
#include "userarks/interfaces/UIArks.h"

namespace userarkstest {
namespace {

using tamsel::testing::Ref;

// Each test starts with the library registered and COM initialised on its own thread, so the tests
// can go through the registry and COM's lookup by CLSID as well as call the library directly.
class HandlerObjectsTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    TamselTest::SetUp();
    library_ = tamsel::testing::Canonical(SHELFKEEPER_PATH);
    // Registration comes before any creation: CoGetClassObject finds the library through the keys
    // that this entry point writes.
    ASSERT_EQ(tamsel::testing::CallEntryPoint(library_, "DllRegisterServer"), S_OK);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // The reverse of SetUp: COM is closed before the base fixture takes down what it set up first.
    CoUninitialize();
    TamselTest::TearDown();
  }
  std::string library_;
};

TEST_F(HandlerObjectsTest, BothClassesAreRegisteredAsHandlerClassesOfTheLibrary) {
  for (const auto& [clsid, progId] :
       {std::pair{CLSID_UiArkHandler, "Pellin.UiArkHandler"},
        std::pair{CLSID_RemovedItemHandler, "Pellin.RemovedItemHandler"}}) {
    EXPECT_TRUE(IsHandlerClass(clsid)) << progId;
    const std::string key = tamsel::testing::ClassKey(clsid);
    // A null value name reads the key's default value. The path compares equal as text because
    // library_ was made canonical before the library was registered.
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", nullptr), library_);
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(tamsel::testing::ReadText(key + "\\ProgID", nullptr), progId);
    // The mapping is checked in both directions: CLSID to ProgID above, ProgID back to CLSID here.
    EXPECT_EQ(tamsel::testing::ReadText(std::string(progId) + "\\CLSID", nullptr),
              GuidToString(clsid));
  }
}

TEST_F(HandlerObjectsTest, ClassObjectsServeOnlyTheirTwoClasses) {
  using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
  // Calling the export directly bypasses the registry, so the library itself must refuse a CLSID
  // it does not serve. The handle stays open until the last call through getClassObject.
  void* handle = dlopen(library_.c_str(), RTLD_NOW);
  ASSERT_NE(handle, nullptr);
  auto getClassObject = reinterpret_cast<GetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);
  // A non-null start value, so that the null check after the refused call shows that the call
  // cleared the pointer.
  void* factory = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(getClassObject(CLSID_GuidList, IID_OF(IClassFactory), &factory),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(factory, nullptr);
  // Here the class is known but the interface is wrong: IUIArks belongs to the handler object, not
  // to its class object, hence E_NOINTERFACE instead of CLASS_E_CLASSNOTAVAILABLE.
  EXPECT_EQ(getClassObject(CLSID_UiArkHandler, IID_OF(IUIArks), &factory), E_NOINTERFACE);
  EXPECT_EQ(factory, nullptr);
  dlclose(handle);
}

TEST_F(HandlerObjectsTest, FactoriesRefuseAnOuterObjectForAnythingButIUnknown) {
  for (const CLSID& clsid : {CLSID_UiArkHandler, CLSID_RemovedItemHandler}) {
    Ref<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_OF(IClassFactory),
                               reinterpret_cast<void**>(factory.Out())),
              S_OK);
    storetest::AggregatingOuter* outer = new storetest::AggregatingOuter;
    void* made = reinterpret_cast<void*>(0x1);
    // Under COM's aggregation rules an outer object must ask for IID_IUnknown, the one interface
    // whose reference counting stays with the inner object. Any other face delegates to the outer,
    // which would then have no way to own what it holds.
    EXPECT_EQ(factory->CreateInstance(outer, IID_OF(IPelPersist), &made), E_INVALIDARG);
    EXPECT_EQ(made, nullptr);
    outer->Release();
    // An interface the object does not answer: the new object goes again.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IClassFactory), &made), E_NOINTERFACE);
    EXPECT_EQ(made, nullptr);
  }
}

TEST_F(HandlerObjectsTest, TheUiCategoriesHandlerAggregatedAnswersItsInterfacesThroughTheOuter) {
  storetest::AggregatingOuter* outer = new storetest::AggregatingOuter;
  ASSERT_EQ(outer->Aggregate(CLSID_UiArkHandler), S_OK);
  for (const IID& iid :
       {IID_OF(IUIArks), IID_OF(ITaskControl), IID_OF(IPelPersist), IID_OF(ICategoryTreeEvents),
        IID_OF(ICategoryObjectEvents), IID_OF(IObjectPropEvents), IID_OF(IKeepAlive)}) {
    IUnknown* face = nullptr;
    ASSERT_EQ(outer->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK);
    // The face's own IUnknown is the outer object's.
    IUnknown* identity = nullptr;
    // COM identity: asking any face for IID_IUnknown must lead to one and the same pointer. An
    // inner object that answered with its own IUnknown would fail the comparison below.
    ASSERT_EQ(face->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    identity->Release();
    face->Release();
  }
  void* none = reinterpret_cast<void*>(0x1);
  // Cache entries are separate objects, reached through IUIArks::GetCacheEntry, so the handler
  // does not answer their interface itself.
  EXPECT_EQ(outer->QueryInterface(IID_OF(ICacheEntry), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  outer->Release();
}

TEST_F(HandlerObjectsTest, TheRemovedItemHandlerAnswersItsFacesAndChangesNothing) {
  // Created without an outer object this time, so the answers below are the handler's own.
  Ref<IPelPersist> handler(tamsel::testing::Create<IPelPersist>(CLSID_RemovedItemHandler));
  ASSERT_TRUE(handler);
  void* none = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(handler->QueryInterface(IID_OF(IUIArks), &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(handler->SetObject(nullptr, ArkID_VisibleObjects), S_OK);
  EXPECT_EQ(handler->Commit(), S_OK);
  // S_FALSE is a success code too; the exact comparison tells it from the S_OK of Commit.
  EXPECT_EQ(handler->Revert(), S_FALSE);
  Ref<IOrphanControl> hooks;
  ASSERT_EQ(handler->QueryInterface(IID_OF(IOrphanControl), reinterpret_cast<void**>(hooks.Out())),
            S_OK);
  EXPECT_EQ(hooks->ForgetChildArk(ArkID_Favorites, ArkID_MyNewClips), PEL_S_NOTHANDLED);
  for (const IID& iid :
       {IID_OF(IRemovedItemsPurge), IID_OF(IArkOrphanTest), IID_OF(IKeepAlive), IID_IUnknown}) {
    IUnknown* face = nullptr;
    EXPECT_EQ(handler->QueryInterface(iid, reinterpret_cast<void**>(&face)), S_OK);
    // A refused interface fails the expectation without ending the loop, so the pointer can still
    // be null here.
    if (face) face->Release();
  }
}

}  // namespace
}  // namespace userarkstest
