// A populated database end to end: the stock categories, a tree several levels deep with an object
// in several categories, the same tree after the store is closed and opened again, the cycle
// refusal and the cascade of a forgotten category.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "curator/tests/curator_fixture.h"
#include "store/interfaces/PelPersist.h"

namespace curatortest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Drives categories through their COM interface and reads them back with the fixture's helpers, so
// that links are checked from both ends: a parent's subcategories against a child's parents, a
// category's objects against an object's own record. Where a test reopens the store, it first lets
// an inner scope drop its interface pointers and carries only GUIDs across, which are then looked
// up afresh. Tests that rely on stock categories or on a handler being loaded populate the
// database first; the cycle and cascade tests need nothing but the root.
TEST_F(CuratorTest, PopulatedDatabaseHoldsRootAndTypeCategories) {
  tamsel::testing::PopulationReport report = Populate();
  ASSERT_TRUE(report.ok) << ::testing::PrintToString(report.log);

  Face<ICategory> root = Root();
  ASSERT_TRUE(root.p);
  EXPECT_EQ(NameOf(root), "<root>");
  EXPECT_THAT(Parents(root), IsEmpty());

  struct Expected {
    GUID id;
    const char* name;
    std::vector<GUID> handlers;
  };
  const Expected types[] = {
      {ArkID_Guid, "Guid", {CLSID_GuidHandler}},
      {ArkID_String, "String", {CLSID_StringHandler}},
      {ArkID_NumericHandler, "Numeric Handler", {CLSID_NumericHandler}},
      {ArkID_LocalPersistManager, "Local Persist Manager", {CLSID_PersistenceManager}},
  };
  // Each expected type is only searched for in this list, so further categories under the root, or
  // another order among them, do not fail the test.
  std::vector<GUID> underRoot = Subcats(root);
  for (const Expected& type : types) {
    SCOPED_TRACE(type.name);
    EXPECT_NE(std::find(underRoot.begin(), underRoot.end(), type.id), underRoot.end());
    Face<ICategory> category = Get(type.id);
    ASSERT_TRUE(category.p);
    EXPECT_EQ(NameOf(category), type.name);
    // The whole vector is compared, so a handler installed twice or an extra one fails here.
    EXPECT_EQ(Handlers(category), type.handlers);
    EXPECT_THAT(Parents(category), ElementsAre(ArkID_Root));
  }
}

// A populator that throws TryAgainException is run again within the same population. The throw is
// logged, yet the run still counts as a success: two calls, one log line, and ok stays true.
TEST_F(CuratorTest, PopulationCallsAgainWhoAsksForIt) {
  // The canonical path serves both as the key into report.calls and as part of the expected log
  // text, so the same spelling must be used for all of them.
  std::string probe = tamsel::testing::Canonical(POPULATE_PROBE_PATH);
  ExpectReport("Populating with \"" + probe + "\" threw TryAgainException");
  tamsel::testing::PopulationReport report = tamsel::testing::PopulateDatabase({probe});
  EXPECT_TRUE(report.ok);
  EXPECT_EQ(report.calls[probe], 2);
  EXPECT_THAT(report.log, ElementsAre("Populating with \"" + probe + "\" threw TryAgainException"));
}

// Delta hangs under two parents at different depths, and x lies in three categories, so the
// reopened store has to restore many-to-many links and not just a simple tree.
TEST_F(CuratorTest, TreeNamesMembershipsAndHandlersSurviveReopening) {
  ASSERT_TRUE(Populate().ok);
  // Declared outside the block because these ids are all that is carried over the reopening.
  GUID a, b, c, d, e, x, y;
  {
    Face<ICategory> root = Root();
    Face<ICategory> ca = NewSubcat(root, "Alpha");
    Face<ICategory> cb = NewSubcat(ca, "Beta");
    Face<ICategory> cc = NewSubcat(cb, "Gamma");
    Face<ICategory> cd = NewSubcat(cc, "Delta");
    Face<ICategory> ce = NewSubcat(root, "Epsilon");
    a = IdOf(ca), b = IdOf(cb), c = IdOf(cc), d = IdOf(cd), e = IdOf(ce);
    ASSERT_EQ(ce->AddSubcat(d), S_OK);  // Delta stands under Gamma and Epsilon
    x = NewObject();
    y = NewObject();
    // The order of the holders matters: Beta, Gamma, Epsilon is the order in which x's record is
    // expected to list them after reopening.
    for (ICategory* holder : {cb.p, cc.p, ce.p}) ASSERT_EQ(holder->AddObject(x), S_OK);
    ASSERT_EQ(cd->AddObject(y), S_OK);
    ASSERT_EQ(cb->AddHandler(CLSID_StringHandler), S_OK);
    ASSERT_EQ(cb->AddHandler(CLSID_NumericHandler), S_OK);
  }
  Reopen();

  Face<ICategory> root = Root();
  std::vector<GUID> underRoot = Subcats(root);
  // The root also holds the stock type categories here, so Alpha and Epsilon are looked for one by
  // one instead of comparing the whole list.
  EXPECT_NE(std::find(underRoot.begin(), underRoot.end(), a), underRoot.end());
  EXPECT_NE(std::find(underRoot.begin(), underRoot.end(), e), underRoot.end());
  struct Expected {
    GUID id;
    const char* name;
    std::vector<GUID> subcats, parents, objects;
  };
  // Each row gives id, name, subcategories, parents and objects. Delta's parents read {c, e}
  // because it was created under Gamma and added to Epsilon afterwards; Delta therefore also
  // appears as a subcategory in both of those rows.
  const Expected tree[] = {
      {a, "Alpha", {b}, {ArkID_Root}, {}},
      {b, "Beta", {c}, {a}, {x}},
      {c, "Gamma", {d}, {b}, {x}},
      {d, "Delta", {}, {c, e}, {y}},
      {e, "Epsilon", {d}, {ArkID_Root}, {x}},
  };
  for (const Expected& node : tree) {
    SCOPED_TRACE(node.name);
    Face<ICategory> category = Get(node.id);
    ASSERT_TRUE(category.p);
    EXPECT_EQ(NameOf(category), node.name);
    // These are vector comparisons, so the order of the links has to survive as well as their
    // presence.
    EXPECT_EQ(Subcats(category), node.subcats);
    EXPECT_EQ(Parents(category), node.parents);
    EXPECT_EQ(Objects(category), node.objects);
  }
  // The same memberships seen from the object's side: x names its three holders in the order they
  // took it.
  EXPECT_THAT(RecordOf(x), ElementsAre(b, c, e));
  EXPECT_THAT(RecordOf(y), ElementsAre(d));
  EXPECT_THAT(Handlers(Get(b)), ElementsAre(CLSID_StringHandler, CLSID_NumericHandler));
  // The type categories keep their handlers too.
  EXPECT_THAT(Handlers(Get(ArkID_Guid)), ElementsAre(CLSID_GuidHandler));
}

// A category may not take one of its own ancestors as a subcategory, at whatever distance. With
// root > a > b > c, the three refused calls reach two levels up, one level up and to the root
// itself.
TEST_F(CuratorTest, CycleIsRefused) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> b = NewSubcat(a, "b");
  Face<ICategory> c = NewSubcat(b, "c");
  EXPECT_EQ(c->AddSubcat(IdOf(a)), PEL_E_OWNANCESTOR);
  EXPECT_EQ(c->AddSubcat(IdOf(b)), PEL_E_OWNANCESTOR);
  EXPECT_EQ(c->AddSubcat(ArkID_Root), PEL_E_OWNANCESTOR);
  // A refusal must leave neither half of the link behind: c gained no subcategory, and a did not
  // gain c as a second parent.
  EXPECT_THAT(Subcats(c), IsEmpty());
  EXPECT_THAT(Parents(a), ElementsAre(ArkID_Root));
}

// Forgetting a removes the chain a > b > c. Object x sits only in b, while y sits in c and also in
// "keep", which is outside the chain, so the two objects must end differently.
TEST_F(CuratorTest, ForgottenCategoryCascadesDownwards) {
  GUID a, b, c, keep, x, y;
  {
    // The references taken in this block keep the forgotten categories alive in memory, which lets
    // the test look at them after the cascade.
    Face<ICategory> root = Root();
    Face<ICategory> ca = NewSubcat(root, "a");
    Face<ICategory> cb = NewSubcat(ca, "b");
    Face<ICategory> cc = NewSubcat(cb, "c");
    Face<ICategory> ck = NewSubcat(root, "keep");
    a = IdOf(ca), b = IdOf(cb), c = IdOf(cc), keep = IdOf(ck);
    x = NewObject();
    y = NewObject();
    ASSERT_EQ(cb->AddObject(x), S_OK);
    ASSERT_EQ(cc->AddObject(y), S_OK);
    ASSERT_EQ(ck->AddObject(y), S_OK);
    // Creating the tree fires events too; clearing them here leaves only those of the forget for
    // the count below.
    host_.fired.clear();
    ASSERT_EQ(root->ForgetSubcat(a), S_OK);

    // Looks at the notice for the link that was cut by the call itself, which must be fired
    // exactly once, on the root and about a.
    EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::CategoryForget, a), 1);
    EXPECT_THAT(Subcats(root), ::testing::Not(::testing::Contains(a)));
    // Emptied downwards: each level lost its contents.
    EXPECT_THAT(Parents(ca), IsEmpty());
    EXPECT_THAT(Subcats(ca), IsEmpty());
    EXPECT_THAT(Parents(cb), IsEmpty());
    EXPECT_THAT(Objects(cb), IsEmpty());
    EXPECT_THAT(Parents(cc), IsEmpty());
    // x belonged to b alone and is gone; y lives on in "keep".
    EXPECT_FALSE(ObjectExists(x));
    EXPECT_TRUE(ObjectExists(y));
    // The record held c and keep before the cascade; only the entry of the emptied category was
    // taken out.
    EXPECT_THAT(RecordOf(y), ElementsAre(keep));
  }
  // The emptied categories leave the store with their in-memory objects.
  Reopen();
  EXPECT_FALSE(Get(a).p);
  EXPECT_FALSE(Get(b).p);
  EXPECT_FALSE(Get(c).p);
  // Checks the stored object itself, in addition to the lookup of a as a category.
  EXPECT_FALSE(ObjectExists(a));
  EXPECT_TRUE(Get(keep).p);
}

// The handler is installed on the grandparent alone, so the child's QueryInterface has to climb
// two levels to find the class.
TEST_F(CuratorTest, HandlerOnAncestorAnswersForDescendantByAggregation) {
  ASSERT_TRUE(Populate().ok);
  Face<ICategory> root = Root();
  Face<ICategory> grand = NewSubcat(root, "grandparent");
  Face<ICategory> parent = NewSubcat(grand, "parent");
  Face<ICategory> child = NewSubcat(parent, "child");
  ASSERT_EQ(grand->AddHandler(CLSID_GuidHandler), S_OK);

  Face<IGuidHandler> handler;
  ASSERT_EQ(child->QueryInterface(IID_OF(IGuidHandler), reinterpret_cast<void**>(&handler.p)),
            S_OK);
  // Aggregated: the handler's identity is the child's.
  Face<IUnknown> identity;
  // COM requires one object to give the same IUnknown pointer for every such query, so equal
  // pointers prove that handler and child form a single object.
  ASSERT_EQ(handler->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity.p)), S_OK);
  Face<IUnknown> childIdentity;
  ASSERT_EQ(child->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&childIdentity.p)), S_OK);
  EXPECT_EQ(identity.p, childIdentity.p);

  // Bound to the child's own stored object: what it writes is the child's property.
  const GUID property = MakeGuid("{6C1B7A11-0D0E-4C55-9B1A-3C7D6E5F4A01}");
  const GUID value = MakeGuid("{6C1B7A11-0D0E-4C55-9B1A-3C7D6E5F4A02}");
  ASSERT_EQ(handler->GuidToProp(property, value), S_OK);
  GUID read{};
  Face<IGuidHandler> grandHandler;
  // The grandparent answers with a handler bound to its own object, although both handlers come
  // from the same installed class.
  ASSERT_EQ(grand->QueryInterface(IID_OF(IGuidHandler), reinterpret_cast<void**>(&grandHandler.p)),
            S_OK);
  // The child's value must not show through here; a handler working on the category where it was
  // installed would find the property.
  EXPECT_EQ(grandHandler->GuidFromProp(property, &read), PEL_E_NOSUCHPROPERTY);
  EXPECT_EQ(handler->GuidFromProp(property, &read), S_OK);
  EXPECT_EQ(read, value);
}

}  // namespace
}  // namespace curatortest
