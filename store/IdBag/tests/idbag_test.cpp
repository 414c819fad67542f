// The IdBag class through IIdBag, its registration, aggregation and unloading.
#include <gtest/gtest.h>

#include "store/IdBag/tests/guid_values.h"
#include "store/IdBag/tests/library_fixture.h"
#include "store/interfaces/PellinRegister.h"
#include "store/testing/aggregating_outer.h"

namespace {

using namespace idbagtest;
using namespace tamsel::testing;
using Outer = storetest::AggregatingOuter;

// Gives each test a new, empty bag made through the runtime. A test that releases the bag itself
// must set the pointer to null, or TearDown releases it a second time.
class IdBagTest : public LibraryTest {
 protected:
  void SetUp() override {
    // The base goes first: it registers the library and initializes COM, and creating the bag by
    // CLSID needs both.
    LibraryTest::SetUp();
    bag = Create<IIdBag>(CLSID_IdBag);
    ASSERT_NE(bag, nullptr);
  }
  void TearDown() override {
    // The bag has to go before the base calls CoUninitialize, after which its library may no
    // longer be loaded.
    if (bag) bag->Release();
    LibraryTest::TearDown();
  }
  // Uses a new enumerator each time, so the result is the content at the moment of the call. The
  // enumerator is released because it would otherwise keep the bag alive.
  std::vector<GUID> Listed() {
    IObjectEnum* e = nullptr;
    EXPECT_EQ(bag->ListGuids(&e), S_OK);
    std::vector<GUID> ids = Drain(e);
    e->Release();
    return ids;
  }

  IIdBag* bag = nullptr;
};

TEST_F(IdBagTest, RegistersBothClassesAndAnswersItsPopulationPhase) {
  for (auto [clsid, name] :
       {std::pair{CLSID_IdBag, "IdBag"}, std::pair{CLSID_GuidList, "GuidList"}}) {
    const std::string key = ClassKey(clsid);
    EXPECT_EQ(ReadText(key, nullptr), name);
    EXPECT_EQ(ReadText(key + "\\InProcServer32", nullptr), LibraryPath());
    EXPECT_EQ(ReadText(key + "\\InProcServer32", "ThreadingModel"), "Apartment");
    EXPECT_FALSE(KeyExists(key + "\\ProgID"));
  }
  EXPECT_EQ(CallEntryPoint<LONG>(LibraryPath(), "PellinRegisterInfo", -1), 0x10);
  EXPECT_EQ(CallEntryPoint<LONG>(LibraryPath(), "PellinRegister", -1), 0);

  ASSERT_EQ(CallEntryPoint(LibraryPath(), "DllUnregisterServer"), S_OK);
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_IdBag)));
  EXPECT_FALSE(KeyExists(ClassKey(CLSID_GuidList)));
}

TEST_F(IdBagTest, KeepsAscendingOrderWithoutDuplicates) {
  EXPECT_EQ(bag->IsEmpty(), S_OK);
  EXPECT_EQ(bag->InSet(GUID_NULL), S_FALSE);
  // Deleting an absent GUID and clearing an empty bag both count as success.
  EXPECT_EQ(bag->Delete(G(2)), S_OK);
  EXPECT_EQ(bag->Clear(), S_OK);
  // The second G(2) also answers S_OK, so the result does not tell whether anything was added; the
  // length of 3 after four inserts does.
  for (GUID id : {G(2), G(1), G(2), G(0x100)}) EXPECT_EQ(bag->Insert(id), S_OK);
  LONG length = 0;
  EXPECT_EQ(bag->GetLength(&length), S_OK);
  EXPECT_EQ(length, 3);
  // A null pointer is accepted here, whereas ListGuids answers E_INVALIDARG for one.
  EXPECT_EQ(bag->GetLength(nullptr), S_OK);
  EXPECT_EQ(bag->IsEmpty(), S_FALSE);
  EXPECT_EQ(bag->InSet(G(0x100)), S_OK);
  EXPECT_EQ(Listed(), (std::vector<GUID>{G(1), G(2), G(0x100)}));

  EXPECT_EQ(bag->Delete(G(2)), S_OK);
  EXPECT_EQ(Listed(), (std::vector<GUID>{G(1), G(0x100)}));
  EXPECT_EQ(bag->Clear(), S_OK);
  EXPECT_EQ(bag->IsEmpty(), S_OK);
}

TEST_F(IdBagTest, EnumeratorFollowsTheContractOverTheLiveSet) {
  for (GUID id : {G(1), G(3)}) bag->Insert(id);
  IObjectEnum* e = nullptr;
  EXPECT_EQ(bag->ListGuids(nullptr), E_INVALIDARG);
  ASSERT_EQ(bag->ListGuids(&e), S_OK);
  EXPECT_EQ(e->GetNext(nullptr), E_INVALIDARG);
  EXPECT_EQ(e->PeekAhead(nullptr), E_INVALIDARG);
  EXPECT_EQ(e->HasObject(G(1)), E_NOTIMPL);
  EXPECT_EQ(e->IsFinite(), S_FALSE);

  GUID id{};
  // Peeking does not advance: the GetNext that follows yields the same G(1).
  EXPECT_EQ(e->PeekAhead(&id), S_OK);
  EXPECT_EQ(id, G(1));
  EXPECT_EQ(e->GetNext(&id), S_OK);
  EXPECT_EQ(id, G(1));
  bag->Insert(G(2));  // behind the position: still yielded
  bag->Insert(G(0));  // before it: not
  // The set is now 0, 1, 2 and the last GUID yielded is 1, so the walk has only G(2) left; G(3)
  // went before it was reached.
  bag->Delete(G(3));
  EXPECT_EQ(e->GetNext(&id), S_OK);
  EXPECT_EQ(id, G(2));
  EXPECT_EQ(e->HasMore(), S_FALSE);
  // A marker that must survive both calls at the end of the walk.
  id = G(9);
  EXPECT_EQ(e->GetNext(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(e->PeekAhead(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, G(9));
  EXPECT_EQ(e->HasMore(), S_FALSE);

  IUnknown* unknown = nullptr;
  EXPECT_EQ(e->QueryInterface(IID_OF(IIdBag), reinterpret_cast<void**>(&unknown)), E_NOINTERFACE);
  bag->Release();  // the enumerator keeps the bag
  // Keeps TearDown from releasing the bag again.
  bag = nullptr;
  EXPECT_EQ(e->HasMore(), S_FALSE);
  e->Release();
}

TEST_F(IdBagTest, AggregatedIntoAnOuterObjectAndUnloadedOnceReleased) {
  // The fixture's own bag would keep the library loaded and fail the last check.
  bag->Release();
  bag = nullptr;
  for (CLSID clsid : {CLSID_IdBag, CLSID_GuidList}) {
    // Starts as a non-null value so that the check below proves the failed call cleared it.
    void* refused = reinterpret_cast<void*>(1);
    Outer probe;
    // COM lets an outer object ask only for IUnknown when it aggregates; asking for IIdBag
    // together with an outer must be refused.
    EXPECT_EQ(CoCreateInstance(clsid, &probe, CLSCTX_INPROC_SERVER, IID_OF(IIdBag), &refused),
              E_INVALIDARG);
    EXPECT_EQ(refused, nullptr);

    Outer* outer = new Outer;
    ASSERT_EQ(outer->Aggregate(clsid), S_OK);
    IUnknown* part = nullptr;
    REFIID iid = clsid == CLSID_IdBag ? IID_OF(IIdBag) : IID_OF(IGuidList);
    ASSERT_EQ(outer->QueryInterface(iid, reinterpret_cast<void**>(&part)), S_OK);
    IUnknown* identity = nullptr;
    // The part has to hand out the outer object's IUnknown, since COM tells objects apart by that
    // pointer.
    ASSERT_EQ(part->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, static_cast<IUnknown*>(outer));
    // Every reference taken in the loop is given back, or the library would still be in use at the
    // end.
    identity->Release();
    part->Release();
    outer->Release();
  }
  // Releasing the last object does not unload the library by itself; that waits until
  // CoFreeUnusedLibraries asks whether it can go.
  EXPECT_TRUE(IsLoaded(LibraryPath()));
  CoFreeUnusedLibraries();
  EXPECT_FALSE(IsLoaded(LibraryPath()));
}

}  // namespace
