// The handlers of a category: the handler list, the search up the parents, aggregation into the
// category that was asked, and the answers of each search method.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "curator/tests/curator_fixture.h"

namespace curatortest {
namespace {

using ::testing::ElementsAre;

class HandlerTest : public CuratorTest {
 protected:
  void SetUp() override {
    CuratorTest::SetUp();
    ASSERT_TRUE(Populate().ok);
  }
  template <class I>
  static HRESULT Query(ICategory* category, Face<I>& into) {
    into.Release();
    HRESULT hr = category->QueryInterface(IID_OF(I), reinterpret_cast<void**>(&into.p));
    if (FAILED(hr)) into.p = nullptr;
    return hr;
  }
};

TEST_F(HandlerTest, AHandlerListHoldsEachClassOnce) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  EXPECT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  EXPECT_EQ(a->AddHandler(CLSID_StringHandler), S_OK);
  EXPECT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  EXPECT_THAT(Handlers(a), ElementsAre(CLSID_GuidHandler, CLSID_StringHandler));
  EXPECT_EQ(a->RemoveHandler(CLSID_GuidHandler), S_OK);
  EXPECT_THAT(Handlers(a), ElementsAre(CLSID_StringHandler));
}

// Regression: AddHandler refused a class not (yet) registered as a handler class, so a handler
// could not be installed before its component registered. Any class is stored; only a marked one
// is ever loaded, and an unmarked one is skipped with a report.
TEST_F(HandlerTest, AnyClassIsInstalledButOnlyHandlerClassesAreLoaded) {
  ExpectReport("is not registered as a handler class.");
  ASSERT_TRUE(tamsel::testing::KeyExists(tamsel::testing::ClassKey(CLSID_GuidList)));
  Face<ICategory> a = NewSubcat(Root(), "a");
  EXPECT_EQ(a->AddHandler(CLSID_GuidList), S_OK);
  EXPECT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  EXPECT_THAT(Handlers(a), ElementsAre(CLSID_GuidList, CLSID_GuidHandler));
  // GuidList serves IGuidList, but is no handler class: it is passed over.
  Face<IGuidList> list;
  EXPECT_EQ(Query(a.p, list), E_NOINTERFACE);
  Face<IGuidHandler> handler;
  EXPECT_EQ(Query(a.p, handler), S_OK);
  EXPECT_GE(CountLogged("CLSID " + GuidToString(CLSID_GuidList) + " is not registered"), 1);
}

// Regression: a search that found nothing was remembered for the life of the in-memory category,
// so a handler installed afterwards (on the category or an ancestor) was not found until the
// category was loaded anew.
TEST_F(HandlerTest, AFailedSearchIsForgottenWhenAHandlerIsInstalled) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  Face<ICategory> child = NewSubcat(a, "child");
  Face<IGuidHandler> handler;
  EXPECT_EQ(Query(a.p, handler), E_NOINTERFACE);
  EXPECT_EQ(Query(child.p, handler), E_NOINTERFACE);
  ASSERT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  EXPECT_EQ(Query(a.p, handler), S_OK);
  EXPECT_EQ(Query(child.p, handler), S_OK);
  // A type category answers too.
  Face<ICategory> b = NewSubcat(Root(), "b");
  Face<IUnknown> found;
  EXPECT_EQ(b->AggregateHandler(ArkID_Guid, IID_OF(IGuidHandler), -1, &found.p), S_OK);
  EXPECT_TRUE(found.p);
}

TEST_F(HandlerTest, SearchDepthCountsParentLevels) {
  Face<ICategory> grand = NewSubcat(Root(), "grand");
  Face<ICategory> parent = NewSubcat(grand, "parent");
  Face<ICategory> child = NewSubcat(parent, "child");
  ASSERT_EQ(grand->AddHandler(CLSID_GuidHandler), S_OK);
  struct Case {
    const char* what;
    ICategory* asked;
    LONG depth;
    HRESULT expected;
  };
  const Case cases[] = {
      {"child alone", child, 0, E_FAIL},
      {"child and parent", child, 1, E_FAIL},
      {"parent and grand", parent, 1, S_OK},
      {"child up to grand", child, 2, S_OK},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    Face<IUnknown> found;
    EXPECT_EQ(test.asked->QueryHandler(IID_OF(IGuidHandler), test.depth, &found.p), test.expected);
    EXPECT_EQ(found.p != nullptr, test.expected == S_OK);
  }
  Face<IUnknown> none;
  EXPECT_EQ(child->AggregateHandler(ArkID_String, IID_OF(IObjectRecheck), -1, &none.p),
            E_NOINTERFACE);
}

TEST_F(HandlerTest, GetHandlerClsidPassesOverClassesThatCannotBeMade) {
  ExpectReport("Category::GetHandlerClsid: failed to CoCreate CLSID");
  Face<ICategory> a = NewSubcat(Root(), "a");
  const CLSID missing = MakeGuid("{7E1F3A55-6B2C-4D8E-9F01-A2B3C4D5E6F7}");
  MarkHandlerClass(missing);
  ASSERT_EQ(a->AddHandler(missing), S_OK);
  ASSERT_EQ(a->AddHandler(CLSID_StringHandler), S_OK);
  ASSERT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(a->GetHandlerClsid(IID_OF(IGuidHandler), 0, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_GuidHandler);
  EXPECT_EQ(CountLogged("failed to CoCreate CLSID " + GuidToString(missing)), 1);
  Face<ICategory> child = NewSubcat(a, "child");
  clsid = GUID_NULL;
  EXPECT_EQ(child->GetHandlerClsid(IID_OF(IStringHandler), 0, &clsid), E_NOINTERFACE);
  EXPECT_EQ(child->GetHandlerClsid(IID_OF(IStringHandler), -1, &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_StringHandler);
}

TEST_F(HandlerTest, AggregatedHandlerIsMadeOnceAndInfrastructureIsNeverSearched) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  ASSERT_EQ(a->AddHandler(CLSID_GuidHandler), S_OK);
  Face<IGuidHandler> first, second;
  ASSERT_EQ(Query(a.p, first), S_OK);
  ASSERT_EQ(Query(a.p, second), S_OK);
  EXPECT_EQ(first.p, second.p);
  for (const IID& infrastructure : {MakeGuid("{00000003-0000-0000-C000-000000000046}"),
                                    MakeGuid("{00000019-0000-0000-C000-000000000046}")}) {
    Face<IUnknown> found;
    EXPECT_EQ(a->QueryHandler(infrastructure, -1, &found.p), E_FAIL);
  }
  EXPECT_EQ(a->Reserved(0), E_NOTIMPL);
}

}  // namespace
}  // namespace curatortest
