// The item against the real server object in this process, over a database populated by the
// store libraries and CoreKinds: binding, handlers found through the object's categories or a
// named type category, the ICategory part, commits and parents.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "curator/tests/curator_fixture.h"
#include "platform/base/taskmem.h"
#include "store/PelItem/tests/handler_probe.h"
#include "store/interfaces/PelItem.h"

namespace curatortest {
namespace {

using tamsel::testing::CallEntryPoint;
using tamsel::testing::Canonical;
using ::testing::ElementsAre;

constexpr GUID kWantedID = MakeGuid("{3C0FFEE0-0000-4000-8000-00000000C0DE}");
constexpr GUID kNoSuchID = MakeGuid("{3C0FFEE1-0000-4000-8000-00000000C0DE}");
constexpr GUID kNoteProp = MakeGuid("{3C0FFEE2-0000-4000-8000-00000000C0DE}");

class ItemTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    for (const char* path : {PELITEM_LIBRARY_PATH, PROBE_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(path), "DllRegisterServer"), S_OK) << path;
    MarkHandlerClass(CLSID_HandlerProbe);
    ASSERT_TRUE(Populate().ok);
  }

  template <class I>
  static HRESULT Query(IUnknown* from, Face<I>& into) {
    into.Release();
    HRESULT hr = from->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&into.p));
    if (FAILED(hr)) into.p = nullptr;
    return hr;
  }
  // Handlers of the probe class made aggregated, and its commits, in this process so far.
  static std::pair<LONG, LONG> ProbeCounts() {
    Face<IHandlerProbe> alone;
    EXPECT_EQ(CoCreateInstance(CLSID_HandlerProbe, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(IHandlerProbe), reinterpret_cast<void**>(&alone.p)),
              S_OK);
    LONG aggregated = -1, commits = -1;
    if (alone.p) alone->GetCounts(&aggregated, &commits);
    return {aggregated, commits};
  }
  static std::pair<GUID, LONG> BindingOf(IHandlerProbe* probe) {
    GUID id = kNoSuchID;
    LONG hasSet = -1;
    probe->GetBinding(&id, &hasSet);
    return {id, hasSet};
  }
  // The GUIDs of a list, in order.
  static std::vector<GUID> Ids(IGuidList* list) {
    IObjectEnum* e = nullptr;
    return list && SUCCEEDED(list->ListGuids(&e)) ? Drain(e) : std::vector<GUID>{};
  }
};

TEST_F(ItemTest, CreateInCategoryFilesANewObjectAndBindsTheItem) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  Face<IPelItem> item = NewItem();
  GUID id = GUID_NULL;
  ASSERT_EQ(item->CreateInCategory(IdOf(a), &id), S_OK);
  ASSERT_NE(id, GUID_NULL);
  GUID home = GUID_NULL;
  item->GetHomeCategory(&home);
  EXPECT_EQ(IdOf(item), id);
  EXPECT_EQ(home, IdOf(a));
  EXPECT_THAT(Objects(a), ElementsAre(id));
  EXPECT_THAT(RecordOf(id), ElementsAre(IdOf(a)));

  // The item's own GUID: nothing to do; another category than its home: refused.
  GUID same = id;
  EXPECT_EQ(item->CreateInCategory(IdOf(a), &same), PEL_S_NOTHINGTODO);
  EXPECT_EQ(same, id);
  GUID other = GUID_NULL;
  EXPECT_EQ(item->CreateInCategory(IdOf(b), &other), PEL_E_OTHERHOME);
  EXPECT_THAT(Objects(a), ElementsAre(id));
  EXPECT_TRUE(Objects(b).empty());
  EXPECT_EQ(item->Open(id), PEL_E_NOTBINDABLE);

  // A GUID asked for is the new object's; a category that does not exist takes none.
  Face<IPelItem> wanted = NewItem();
  GUID given = kWantedID;
  EXPECT_EQ(wanted->CreateInCategory(IdOf(b), &given), S_OK);
  EXPECT_EQ(given, kWantedID);
  EXPECT_THAT(Objects(b), ElementsAre(kWantedID));
  Face<IPelItem> nowhere = NewItem();
  GUID none = GUID_NULL;
  EXPECT_EQ(nowhere->CreateInCategory(kNoSuchID, &none), PEL_E_NOSUCHCATEGORY);
  EXPECT_EQ(IdOf(nowhere), GUID_NULL);
}

TEST_F(ItemTest, OpenBindsAnUnboundItemOnce) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  GUID id = IdOf(NewObjectIn(a));
  Face<IPelItem> item = NewItem();
  EXPECT_EQ(item->Open(GUID_NULL), PEL_E_NOTBINDABLE);
  EXPECT_EQ(item->Open(kNoSuchID), STG_E_FILENOTFOUND);
  EXPECT_EQ(IdOf(item), GUID_NULL);
  ASSERT_EQ(item->Open(id), S_OK);
  EXPECT_EQ(IdOf(item), id);
  Face<IPropertySet> set;
  ASSERT_EQ(item->GetPropertySet(&set.p), S_OK);
  ASSERT_TRUE(set.p);
  GUID setID = GUID_NULL;
  set->GetID(&setID);
  EXPECT_EQ(setID, id);
  EXPECT_EQ(item->Open(id), PEL_E_NOTBINDABLE);
}

TEST_F(ItemTest, HandlerOfAnAncestorIsAggregatedOnceAndBoundToTheObject) {
  Face<ICategory> grand = NewSubcat(Root(), "grand");
  Face<ICategory> parent = NewSubcat(grand, "parent");
  Face<ICategory> child = NewSubcat(parent, "child");
  ASSERT_EQ(grand->AddHandler(CLSID_HandlerProbe), S_OK);
  Face<IPelItem> item = NewObjectIn(child);
  LONG before = ProbeCounts().first;

  // The marshalling machinery's interfaces never lead to a handler.
  Face<IUnknown> marshal;
  EXPECT_EQ(item->QueryInterface(IID_IMarshalForTests, reinterpret_cast<void**>(&marshal.p)),
            E_NOINTERFACE);
  marshal.p = nullptr;
  CLSID clsid = kNoSuchID;
  EXPECT_EQ(item->GetHandlerClsid(IID_IMarshalForTests, -1, &clsid), E_NOINTERFACE);
  EXPECT_EQ(clsid, GUID_NULL);
  EXPECT_EQ(ProbeCounts().first, before);

  Face<IHandlerProbe> probe;
  ASSERT_EQ(Query(item, probe), S_OK);
  EXPECT_EQ(BindingOf(probe), std::make_pair(IdOf(item), LONG{1}));
  // Asking the item for its own interface while being made gave the handler none.
  HRESULT selfQuery = S_OK;
  probe->GetSelfQuery(&selfQuery);
  EXPECT_EQ(selfQuery, E_NOINTERFACE);
  Face<IHandlerProbe> again;
  ASSERT_EQ(Query(item, again), S_OK);
  EXPECT_EQ(again.p, probe.p);
  EXPECT_EQ(ProbeCounts().first, before + 1);
  // The handler's interfaces lead back to the item.
  Face<IPelItem> back;
  ASSERT_EQ(Query(probe, back), S_OK);
  EXPECT_EQ(back.p, item.p);
  EXPECT_EQ(item->GetHandlerClsid(IID_OF(IHandlerProbe), -1, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_HandlerProbe);
}

TEST_F(ItemTest, ATypeCategoryNamesTheHandler) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<IPelItem> item = NewObjectIn(a);
  EXPECT_EQ(item->AggregateHandler(ArkID_String, -1, IID_OF(IHandlerProbe)), E_NOINTERFACE);
  EXPECT_EQ(item->AggregateHandler(kNoSuchID, -1, IID_OF(IGuidHandler)), E_NOINTERFACE);
  ASSERT_EQ(item->AggregateHandler(ArkID_Guid, -1, IID_OF(IGuidHandler)), S_OK);
  Face<IGuidHandler> guids;
  ASSERT_EQ(Query(item, guids), S_OK);
  // Bound to the object: it reads the object's own record of its categories.
  Face<IGuidList> parents;
  ASSERT_EQ(guids->ReadList(PropID_Parents, &parents.p), S_OK);
  EXPECT_THAT(Ids(parents), ElementsAre(IdOf(a)));
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(item->GetHandlerClsid(IID_OF(IGuidHandler), 0, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_GuidHandler);
}

TEST_F(ItemTest, DepthwiseSearchClimbsOneLevelOfParentsPerStep) {
  Face<ICategory> upper = NewSubcat(Root(), "upper");
  Face<ICategory> lower = NewSubcat(upper, "lower");
  ASSERT_EQ(upper->AddHandler(CLSID_HandlerProbe), S_OK);
  GUID id = IdOf(NewObjectIn(lower));
  struct Case {
    LONG depth;
    bool found;
  };
  for (const Case& test : {Case{0, false}, Case{1, true}, Case{-1, true}}) {
    SCOPED_TRACE(test.depth);
    Face<IPelItem> item = Opened(id);
    Face<IUnknown> found;
    EXPECT_EQ(item->AggregateDepthwise(IID_OF(IHandlerProbe), test.depth, &found.p), S_OK);
    EXPECT_EQ(found.p != nullptr, test.found);
    if (found.p) {
      EXPECT_EQ(BindingOf(reinterpret_cast<IHandlerProbe*>(found.p)).first, id);
    }
  }
  Face<IPelItem> item = Opened(id);
  EXPECT_EQ(item->AggregateDepthwise(IID_OF(IHandlerProbe), -1, nullptr), E_INVALIDARG);
}

TEST_F(ItemTest, ACategoryObjectAnswersICategoryForwardedToTheServer) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<IPelItem> plain = NewObjectIn(a);
  Face<ICategory> refused;
  EXPECT_EQ(Query(plain, refused), E_NOINTERFACE);

  ASSERT_EQ(a->AddHandler(CLSID_HandlerProbe), S_OK);
  Face<IPelItem> item = Opened(IdOf(a));
  Face<ICategory> asCategory;
  ASSERT_EQ(Query(item, asCategory), S_OK);
  GUID id = GUID_NULL;
  EXPECT_EQ(asCategory->GetID(&id), S_OK);
  EXPECT_EQ(id, IdOf(a));
  char* name = nullptr;
  ASSERT_EQ(asCategory->GetName(&name), S_OK);
  EXPECT_STREQ(name, "a");
  CoTaskMemFree(name);
  EXPECT_EQ(asCategory->SetName("renamed"), S_OK);
  EXPECT_EQ(NameOf(a), "renamed");
  EXPECT_EQ(asCategory->Reserved(0), E_NOTIMPL);
  // The category's own handlers serve it, and its parents are the server category's.
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(asCategory->GetHandlerClsid(IID_OF(IHandlerProbe), 0, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_HandlerProbe);
  Face<IGuidList> parents;
  ASSERT_EQ(item->GetParentList(&parents.p), S_OK);
  EXPECT_THAT(Ids(parents), ElementsAre(ArkID_Root));
  ICategoryEnum* listed = nullptr;
  ASSERT_EQ(item->ListParents(&listed), S_OK);
  EXPECT_THAT(Drain(listed), ElementsAre(ArkID_Root));

  // Regression: bound to a new plain object, the item used to go on answering as the category.
  asCategory.Release();
  GUID fresh = GUID_NULL;
  ASSERT_EQ(item->CreateInCategory(IdOf(a), &fresh), S_OK);
  EXPECT_EQ(Query(item, asCategory), E_NOINTERFACE);
  parents.Release();
  ASSERT_EQ(item->GetParentList(&parents.p), S_OK);
  EXPECT_THAT(Ids(parents), ElementsAre(IdOf(a)));
}

TEST_F(ItemTest, ParentsAreEveryCategoryThatHoldsTheObject) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> b = NewSubcat(Root(), "b");
  Face<IPelItem> item = NewObjectIn(a);
  ASSERT_EQ(b->AddObject(IdOf(item)), S_OK);
  Face<IGuidList> parents;
  ASSERT_EQ(item->GetParentList(&parents.p), S_OK);
  EXPECT_THAT(Ids(parents), ElementsAre(IdOf(a), IdOf(b)));
  ICategoryEnum* listed = nullptr;
  ASSERT_EQ(item->ListParents(&listed), S_OK);
  EXPECT_THAT(Drain(listed), ElementsAre(IdOf(a), IdOf(b)));
  EXPECT_EQ(item->GetParentList(nullptr), E_INVALIDARG);
  EXPECT_EQ(item->ListParents(nullptr), E_INVALIDARG);

  // An unbound item has no record to read: no list, rather than an empty one.
  Face<IPelItem> unbound = NewItem();
  IGuidList* none = reinterpret_cast<IGuidList*>(1);
  EXPECT_EQ(unbound->GetParentList(&none), S_OK);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ItemTest, CommitReachesEveryHandlerAndTheValuesOutliveTheServer) {
  GUID id = GUID_NULL;
  {
    Face<ICategory> a = NewSubcat(Root(), "a");
    ASSERT_EQ(a->AddHandler(CLSID_HandlerProbe), S_OK);
    Face<IPelItem> item = NewObjectIn(a);
    id = IdOf(item);
    Face<IHandlerProbe> probe;
    ASSERT_EQ(Query(item, probe), S_OK);
    ASSERT_EQ(item->AggregateHandler(ArkID_String, -1, IID_OF(IStringHandler)), S_OK);
    Face<IStringHandler> text;
    ASSERT_EQ(Query(item, text), S_OK);
    char note[] = "kept";
    ASSERT_EQ(text->StrToProp(kNoteProp, note), S_OK);
    LONG commits = ProbeCounts().second;
    EXPECT_EQ(item->Commit(), S_OK);
    EXPECT_EQ(ProbeCounts().second, commits + 1);
    probe.Release();
    text.Release();
    item.Release();
    // The last release commits once more.
    EXPECT_EQ(ProbeCounts().second, commits + 2);
  }
  Reopen();
  Face<IPelItem> item = Opened(id);
  ASSERT_EQ(item->AggregateHandler(ArkID_String, -1, IID_OF(IStringHandler)), S_OK);
  Face<IStringHandler> text;
  ASSERT_EQ(Query(item, text), S_OK);
  char* read = nullptr;
  ASSERT_EQ(text->StrFromProp(kNoteProp, &read), S_OK);
  EXPECT_STREQ(read, "kept");
  CoTaskMemFree(read);
}

// A handler aggregated while the item is unbound serves the object the item is bound to next,
// whether by creation or (a regression: it used to stay unbound) by opening.
TEST_F(ItemTest, HandlersAggregatedBeforeBindingServeTheBoundObject) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> probes = NewSubcat(Root(), "probes");
  ASSERT_EQ(probes->AddHandler(CLSID_HandlerProbe), S_OK);
  GUID existing = IdOf(NewObjectIn(a));
  for (bool byOpening : {false, true}) {
    SCOPED_TRACE(byOpening ? "opened" : "created");
    Face<IPelItem> item = NewItem();
    ASSERT_EQ(item->AggregateHandler(IdOf(probes), -1, IID_OF(IHandlerProbe)), S_OK);
    Face<IHandlerProbe> probe;
    ASSERT_EQ(Query(item, probe), S_OK);
    EXPECT_EQ(BindingOf(probe), std::make_pair(GUID_NULL, LONG{0}));
    GUID id = existing;
    if (byOpening) {
      ASSERT_EQ(item->Open(existing), S_OK);
    } else {
      id = GUID_NULL;
      ASSERT_EQ(item->CreateInCategory(IdOf(a), &id), S_OK);
    }
    EXPECT_EQ(BindingOf(probe), std::make_pair(id, LONG{1}));
  }
}

// A stored handler list may name any class: one that is registered but not as a handler class is
// passed over by the server's searches and never loaded, in the server or by an item.
TEST_F(ItemTest, AStoredClassThatIsNoHandlerClassIsNeverLoaded) {
  ExpectReport("CLSID " + GuidToString(CLSID_HandlerProbe) +
               " is not registered as a handler class.");
  const std::string probeLibrary = Canonical(PROBE_LIBRARY_PATH);
  ASSERT_EQ(CallEntryPoint(probeLibrary, "DllUnregisterServer"), S_OK);
  ASSERT_EQ(CallEntryPoint(probeLibrary, "DllRegisterServer"), S_OK);
  Face<ICategory> a = NewSubcat(Root(), "a");
  const GUID aID = IdOf(a);
  const GUID object = IdOf(NewObjectIn(a));
  a.Release();
  EndServer();
  WriteProperty(aID, PropID_CategoryHandlers, CountedGuids({CLSID_HandlerProbe}));
  NewServer();

  a = Get(aID);
  ASSERT_THAT(Handlers(a), ElementsAre(CLSID_HandlerProbe));
  CLSID clsid = kNoSuchID;
  EXPECT_EQ(a->GetHandlerClsid(IID_OF(IHandlerProbe), -1, &clsid), E_NOINTERFACE);
  Face<IHandlerProbe> probe;
  EXPECT_EQ(Query(a, probe), E_NOINTERFACE);
  EXPECT_EQ(Query(Opened(object), probe), E_NOINTERFACE);
  EXPECT_FALSE(tamsel::testing::IsLoaded(probeLibrary));
  EXPECT_GE(CountLogged("Category::AggregateClsid: CLSID " + GuidToString(CLSID_HandlerProbe)), 1);
}

}  // namespace
}  // namespace curatortest
