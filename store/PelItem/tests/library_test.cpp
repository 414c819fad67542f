// The PelItem library through its entry points, and the item without a server object or with a
// server object of the test's own whose categories refuse what the item asks of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "store/CoreKinds/tests/fake_server.h"
#include "store/interfaces/PelItem.h"
#include "store/interfaces/PellinRegister.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/testing/store_test_fixture.h"

namespace {

using storetest::Ref;
using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using tamsel::testing::ClassKey;

// The path is resolved once, on the first call. The registration test compares the InprocServer32
// text with this same string, so both sides use the canonical form.
const std::string& PelItemPath() {
  static const std::string path = Canonical(PELITEM_LIBRARY_PATH);
  return path;
}

// These GUIDs name nothing until a test makes something under them. RefusingServerTest makes a
// category for kSomeCategory but none for kSomeObject, which also serves as a non-null filler for
// out-parameters.
constexpr GUID kSomeObject = MakeGuid("{5A5A0001-0000-4000-8000-00000000C0DE}");
constexpr GUID kSomeCategory = MakeGuid("{5A5A0002-0000-4000-8000-00000000C0DE}");

class LibraryTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(CallEntryPoint(PelItemPath(), "DllRegisterServer"), S_OK);
    ASSERT_EQ(CallEntryPoint(Canonical(IDBAG_LIBRARY_PATH), "DllRegisterServer"), S_OK);
  }
  static Ref<IPelItem> NewItem() {
    // Starting from E_FAIL makes the check below fail if the creation never writes a result. The
    // check does not stop the test, so the returned reference can be empty and callers assert it
    // themselves.
    HRESULT hr = E_FAIL;
    Ref<IPelItem> item(tamsel::testing::Create<IPelItem>(CLSID_PelItem, CLSCTX_INPROC_SERVER, &hr));
    EXPECT_EQ(hr, S_OK);
    return item;
  }
};

TEST_F(LibraryTest, RegistrationWritesTheClassKeyAndUnregistrationRemovesIt) {
  const std::string key = ClassKey(CLSID_PelItem);
  // A null value name reads the key's default value, which holds the class's name here and the
  // library's path in the InprocServer32 subkey.
  EXPECT_EQ(tamsel::testing::ReadText(key, nullptr), "Pellin.PelItem");
  EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", nullptr), PelItemPath());
  EXPECT_EQ(tamsel::testing::ReadText(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(CallEntryPoint(PelItemPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(tamsel::testing::KeyExists(key));
}

TEST_F(LibraryTest, PopulationEntryPointsJoinTheHandlerPhaseAndInstallNothing) {
  // Both population entry points are called as returning a LONG, not the HRESULT of the
  // registration ones: the first answers with a phase, the second with 0.
  EXPECT_EQ(CallEntryPoint<LONG>(PelItemPath(), "PellinRegisterInfo", 0), kPellinPhaseHandlers);
  EXPECT_EQ(CallEntryPoint<LONG>(PelItemPath(), "PellinRegister", -1), 0);
}

TEST_F(LibraryTest, ClassObjectMakesItemsOnlyAndNeverAggregated) {
  HMODULE module = LoadLibrary(PelItemPath().c_str());
  ASSERT_NE(module, nullptr);
  auto getClassObject =
      reinterpret_cast<DllGetClassObjectFn>(GetProcAddress(module, "DllGetClassObject"));
  ASSERT_NE(getClassObject, nullptr);

  // Out-pointers start at the invalid address 1, so the later null check proves that the failing
  // call cleared them and did not merely leave them alone.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(getClassObject(CLSID_GuidList, IID_OF(IClassFactory), &none),
            CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(CountLogged("PelItem DllGetClassObject: asked for CLSID " +
                        GuidToString(CLSID_GuidList) + "."),
            1);

  IClassFactory* factory = nullptr;
  ASSERT_EQ(
      getClassObject(CLSID_PelItem, IID_OF(IClassFactory), reinterpret_cast<void**>(&factory)),
      S_OK);
  void* made = reinterpret_cast<void*>(1);
  // Any non-null outer object would do, and the factory is at hand. The request is for
  // IID_IUnknown, the one interface COM lets an aggregating caller ask for, so the refusal can
  // only concern the aggregation.
  EXPECT_EQ(factory->CreateInstance(factory, IID_IUnknown, &made), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(made, nullptr);
  made = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_OF(IGuidList), &made), E_NOINTERFACE);
  EXPECT_EQ(made, nullptr);
  // The factory's code lives in the module, so it must be released before the library is freed.
  factory->Release();
  FreeLibrary(module);
}

TEST_F(LibraryTest, TheLibraryStaysLoadedWhileAnItemLives) {
  Ref<IPelItem> item = NewItem();
  ASSERT_TRUE(item);
  // This second load gives the test its own reference to the module, so that canUnloadNow can
  // still be called once the item is gone.
  HMODULE module = LoadLibrary(PelItemPath().c_str());
  auto canUnloadNow =
      reinterpret_cast<DllCanUnloadNowFn>(GetProcAddress(module, "DllCanUnloadNow"));
  ASSERT_NE(canUnloadNow, nullptr);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  // Dropping the only item is the single change between the two answers, which ties S_FALSE to the
  // living item.
  item.Reset();
  EXPECT_EQ(canUnloadNow(), S_OK);
  FreeLibrary(module);
}

// Without a server object nothing can be bound or found, and every method says so. (The
// library's registration names it as the server object's handler; without that the server object
// cannot be made at all.)
TEST_F(LibraryTest, AnItemWithoutAServerBindsNothingAndFindsNothing) {
  // The key goes before the item is made, so the item has no moment at which it could reach a
  // server object.
  ASSERT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, ClassKey(CLSID_Curator).c_str()), ERROR_SUCCESS);
  Ref<IPelItem> item = NewItem();
  ASSERT_TRUE(item);
  GUID id = kSomeObject;
  // The plain getters succeed on an unbound item and answer with GUID_NULL or a null set. The
  // non-null fillers show that the values were really written.
  EXPECT_EQ(item->GetID(&id), S_OK);
  EXPECT_EQ(id, GUID_NULL);
  GUID home = kSomeObject;
  EXPECT_EQ(item->GetHomeCategory(&home), S_OK);
  EXPECT_EQ(home, GUID_NULL);
  IPropertySet* set = reinterpret_cast<IPropertySet*>(1);
  EXPECT_EQ(item->GetPropertySet(&set), S_OK);
  EXPECT_EQ(set, nullptr);

  EXPECT_EQ(item->Open(kSomeObject), PEL_E_NOTBINDABLE);
  EXPECT_EQ(item->Open(GUID_NULL), PEL_E_NOTBINDABLE);
  GUID wanted = GUID_NULL;
  EXPECT_EQ(item->CreateInCategory(kSomeCategory, &wanted), PEL_E_NOTBINDABLE);
  // This is the one call here whose result names the missing server; the binding calls above
  // answer PEL_E_NOTBINDABLE instead.
  EXPECT_EQ(item->AggregateHandler(kSomeCategory, -1, IID_OF(IGuidList)), PEL_E_NOCURATOR);
  CLSID clsid = kSomeObject;
  EXPECT_EQ(item->GetHandlerClsid(IID_OF(IGuidList), -1, &clsid), E_NOINTERFACE);
  EXPECT_EQ(clsid, GUID_NULL);
  IUnknown* found = reinterpret_cast<IUnknown*>(1);
  // A depthwise search that finds nothing still answers S_OK, so a caller must test the pointer.
  // GetHandlerClsid reports the same outcome as E_NOINTERFACE.
  EXPECT_EQ(item->AggregateDepthwise(IID_OF(IGuidList), -1, &found), S_OK);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(item->AggregateDepthwise(IID_OF(IGuidList), -1, nullptr), E_INVALIDARG);
  ICategoryEnum* parents = reinterpret_cast<ICategoryEnum*>(1);
  // The two parent queries differ without a server: ListParents fails, while GetParentList
  // succeeds with a null list. Both clear the out-pointer.
  EXPECT_EQ(item->ListParents(&parents), E_FAIL);
  EXPECT_EQ(parents, nullptr);
  IGuidList* parentList = reinterpret_cast<IGuidList*>(1);
  EXPECT_EQ(item->GetParentList(&parentList), S_OK);
  EXPECT_EQ(parentList, nullptr);
  ICategory* category = reinterpret_cast<ICategory*>(1);
  EXPECT_EQ(item->QueryInterface(IID_OF(ICategory), reinterpret_cast<void**>(&category)),
            E_NOINTERFACE);
  EXPECT_EQ(category, nullptr);
  EXPECT_EQ(item->Commit(), S_OK);
  EXPECT_EQ(item->Reserved(0), E_NOTIMPL);
}

// Regression: null out-pointers used to be written through.
TEST_F(LibraryTest, NullOutPointersAreRefused) {
  Ref<IPelItem> item = NewItem();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetID(nullptr), E_INVALIDARG);
  EXPECT_EQ(item->GetHomeCategory(nullptr), E_INVALIDARG);
  EXPECT_EQ(item->GetHandlerClsid(IID_OF(IGuidList), -1, nullptr), E_INVALIDARG);
  EXPECT_EQ(item->CreateInCategory(kSomeCategory, nullptr), E_INVALIDARG);
  EXPECT_EQ(item->GetPropertySet(nullptr), E_INVALIDARG);
  // QueryInterface follows the COM convention of E_POINTER, unlike the item's own methods, which
  // answer E_INVALIDARG.
  EXPECT_EQ(item->QueryInterface(IID_OF(IPelItem), nullptr), E_POINTER);
}

// A server object whose categories refuse new objects; the store behind it is real.
class RefusingServerTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The database comes before the persistence manager that works on it, and the server's
    // categories are filled in before the server is served, so an item never meets a half-built
    // one.
    MakeDatabase();
    ASSERT_EQ(CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(IPersistenceManager), reinterpret_cast<void**>(store_.Out())),
              S_OK);
    server_.Make(ArkID_LocalPersistManager)->handler = store_.get();
    server_.Make(kSomeCategory);  // AddObject answers E_NOTIMPL
    served_ = std::make_unique<corekindstest::ServedCurator>(server_);
    ASSERT_EQ(served_->result, S_OK);
  }
  void TearDown() override {
    // Teardown runs backwards: the served object goes before the store that its category hands
    // out, and both before the base fixture ends.
    served_.reset();
    store_.Reset();
    LibraryTest::TearDown();
  }
  // A stored object made directly in the store.
  GUID NewStoredObject() {
    Ref<IPropertySet> set;
    // GUID_NULL leaves the choice of GUID to the store, so it is read back from the set. If
    // creation fails, the caller gets GUID_NULL.
    EXPECT_EQ(store_->CreateObject(nullptr, GUID_NULL, set.Out()), S_OK);
    GUID id = GUID_NULL;
    if (set) set->GetID(&id);
    return id;
  }

  Ref<IPersistenceManager> store_;
  corekindstest::FakeServer server_;
  std::unique_ptr<corekindstest::ServedCurator> served_;
};

TEST_F(RefusingServerTest, ARefusedObjectLeavesTheItemUnbound) {
  Ref<IPelItem> item = NewItem();
  ASSERT_TRUE(item);
  GUID missing = kSomeObject;
  // No category was made under kSomeObject, so the lookup itself fails. kSomeCategory below does
  // exist and turns the object down, which gives PEL_E_REFUSED instead.
  EXPECT_EQ(item->CreateInCategory(kSomeObject, &missing), PEL_E_NOSUCHCATEGORY);
  GUID id = GUID_NULL;
  EXPECT_EQ(item->CreateInCategory(kSomeCategory, &id), PEL_E_REFUSED);
  // The caller receives the new GUID even on refusal, which shows that the object was made before
  // the category was asked to take it.
  EXPECT_NE(id, GUID_NULL);
  GUID now = kSomeObject, home = kSomeObject;
  item->GetID(&now);
  item->GetHomeCategory(&home);
  EXPECT_EQ(now, GUID_NULL);
  EXPECT_EQ(home, GUID_NULL);
  Ref<IPropertySet> set;
  EXPECT_EQ(item->GetPropertySet(set.Out()), S_OK);
  EXPECT_FALSE(set);
  // Unbound again: it can be opened.
  EXPECT_EQ(item->Open(NewStoredObject()), S_OK);
}

// Regression: the object made for a category that refused it stayed in the store, reached by
// nothing.
TEST_F(RefusingServerTest, ARefusedObjectDoesNotStayInTheStore) {
  Ref<IPelItem> item = NewItem();
  ASSERT_TRUE(item);
  GUID id = GUID_NULL;
  ASSERT_EQ(item->CreateInCategory(kSomeCategory, &id), PEL_E_REFUSED);
  ASSERT_NE(id, GUID_NULL);
  Ref<IPropertySet> set;
  // The GUID handed back is the only lead to the discarded object. It is tried through the store
  // and then as a file on disk, since a failed open alone would not prove that the file is gone.
  EXPECT_EQ(store_->OpenObject(nullptr, id, set.Out()), STG_E_FILENOTFOUND);
  EXPECT_NE(access(ObjectPath(id).c_str(), F_OK), 0);
}

// Regression: a creation that the store refused used to drop the item's binding and claim the
// category as its home; the item now stays bound to its object and keeps no home.
TEST_F(RefusingServerTest, AFailedCreationLeavesTheItemAsItWas) {
  GUID bound = NewStoredObject();
  // The second object exists only to occupy a GUID. Asking for that GUID makes the store refuse
  // the creation, and the result is the store's error, not the PEL_E_REFUSED that this category
  // would cause.
  GUID taken = NewStoredObject();
  Ref<IPelItem> item = NewItem();
  ASSERT_EQ(item->Open(bound), S_OK);
  GUID wanted = taken;
  EXPECT_EQ(item->CreateInCategory(kSomeCategory, &wanted), STG_E_FILEALREADYEXISTS);
  // Each filler is the opposite of the expected value: now starts null and must become bound,
  // while home starts non-null and must become GUID_NULL, because opening an object gives the item
  // no home.
  GUID now = GUID_NULL, home = kSomeObject, setID = GUID_NULL;
  item->GetID(&now);
  item->GetHomeCategory(&home);
  EXPECT_EQ(now, bound);
  EXPECT_EQ(home, GUID_NULL);
  Ref<IPropertySet> set;
  ASSERT_EQ(item->GetPropertySet(set.Out()), S_OK);
  ASSERT_TRUE(set);
  // The set is checked apart from the item's GUID, because an item could report the right GUID
  // while holding another object's set.
  set->GetID(&setID);
  EXPECT_EQ(setID, bound);
}

}  // namespace
