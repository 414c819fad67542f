// The category tree: linking, unlinking, the cycle check, the enumerator, the refusal to lose the
// root, and stored lists that loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "curator/tests/curator_fixture.h"

namespace curatortest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

TEST_F(CuratorTest, AddSubcatAnswers) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> b = NewSubcat(a, "b");
  Face<ICategory> c = NewSubcat(b, "c");
  Face<ICategory> other = NewSubcat(root, "other");
  const GUID unknown = MakeGuid("{0D8E3A6B-7F0C-4E2A-9C41-6B2F5E7D8A90}");
  struct Case {
    const char* what;
    ICategory* parent;
    GUID child;
    HRESULT expected;
    int events;
  };
  const Case cases[] = {
      {"its own id", c, IdOf(c), E_INVALIDARG, 0},
      {"its parent", c, IdOf(b), PEL_E_OWNANCESTOR, 0},
      {"an ancestor", c, IdOf(a), PEL_E_OWNANCESTOR, 0},
      {"the root", other, ArkID_Root, PEL_E_OWNANCESTOR, 0},
      {"no category", c, unknown, E_INVALIDARG, 0},
      {"a subcategory already", b, IdOf(c), S_OK, 0},
      {"a second parent", other, IdOf(c), S_OK, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    host_.fired.clear();
    EXPECT_EQ(test.parent->AddSubcat(test.child), test.expected);
    EXPECT_EQ(host_.Count(IdOf(test.parent), ChangeKind::CategoryAdd, test.child), test.events);
  }
  EXPECT_THAT(Subcats(b), ElementsAre(IdOf(c)));
  EXPECT_THAT(Parents(c), ElementsAre(IdOf(b), IdOf(other)));
  EXPECT_THAT(Subcats(c), IsEmpty());
}

TEST_F(CuratorTest, CategoryUnderTwoParentsLivesUntilItsLastParentForgetsIt) {
  Face<ICategory> root = Root();
  Face<ICategory> left = NewSubcat(root, "left");
  Face<ICategory> right = NewSubcat(root, "right");
  Face<ICategory> shared = NewSubcat(left, "shared");
  Face<ICategory> inner = NewSubcat(shared, "inner");
  ASSERT_EQ(right->AddSubcat(IdOf(shared)), S_OK);
  GUID object = NewObject();
  ASSERT_EQ(shared->AddObject(object), S_OK);

  ASSERT_EQ(left->ForgetSubcat(IdOf(shared)), S_OK);
  EXPECT_THAT(Parents(shared), ElementsAre(IdOf(right)));
  EXPECT_THAT(Subcats(shared), ElementsAre(IdOf(inner)));
  EXPECT_THAT(Objects(shared), ElementsAre(object));

  ASSERT_EQ(right->ForgetSubcat(IdOf(shared)), S_OK);
  EXPECT_THAT(Parents(shared), IsEmpty());
  EXPECT_THAT(Subcats(shared), IsEmpty());
  EXPECT_THAT(Objects(shared), IsEmpty());
  EXPECT_THAT(Parents(inner), IsEmpty());
  EXPECT_FALSE(ObjectExists(object));
}

TEST_F(CuratorTest, ForgetSubcatOfACategoryNotListedStillUnlinksItsParentRecord) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> b = NewSubcat(root, "b");
  host_.fired.clear();
  // b is not a's subcategory: a's list is untouched, b keeps its parent, the event still fires.
  EXPECT_EQ(a->ForgetSubcat(IdOf(b)), S_OK);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::CategoryForget, IdOf(b)), 1);
  EXPECT_THAT(Parents(b), ElementsAre(ArkID_Root));
  // An id that names no category: E_INVALIDARG, and no event.
  const GUID unknown = MakeGuid("{4A7C9E21-3B5D-4F60-8172-93A4B5C6D7E8}");
  EXPECT_EQ(a->ForgetSubcat(unknown), E_INVALIDARG);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::CategoryForget, unknown), 0);
}

TEST_F(CuratorTest, NewSubcategoriesAreAnnouncedUpTheTree) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  host_.fired.clear();
  Face<ICategory> first = NewSubcat(a, "first");
  Face<ICategory> second = NewSubcat(a, "second");
  ASSERT_NE(IdOf(first), IdOf(second));
  for (ICategory* child : {first.p, second.p}) {
    EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::CategoryAdd, IdOf(child)), 1);
    EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::CategoryAdd, IdOf(child)), 1);
  }
  EXPECT_THAT(Subcats(a), ElementsAre(IdOf(first), IdOf(second)));
}

TEST_F(CuratorTest, ChangeOfACategoryUnderTwoParentsReachesTheGrandparentOncePerPath) {
  Face<ICategory> root = Root();
  Face<ICategory> grand = NewSubcat(root, "grand");
  Face<ICategory> left = NewSubcat(grand, "left");
  Face<ICategory> right = NewSubcat(grand, "right");
  Face<ICategory> child = NewSubcat(left, "child");
  ASSERT_EQ(right->AddSubcat(IdOf(child)), S_OK);
  host_.fired.clear();
  GUID object = NewObject();
  ASSERT_EQ(child->AddObject(object), S_OK);
  EXPECT_EQ(host_.Count(IdOf(child), ChangeKind::ObjectAdd, object), 1);
  EXPECT_EQ(host_.Count(IdOf(left), ChangeKind::ObjectAdd, object), 1);
  EXPECT_EQ(host_.Count(IdOf(grand), ChangeKind::ObjectAdd, object), 2);
  EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::ObjectAdd, object), 2);
}

TEST_F(CuratorTest, ReplaceSubcatsReordersInPlace) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> one = NewSubcat(a, "one");
  Face<ICategory> two = NewSubcat(a, "two");
  Face<ISubcatOrder> order;
  ASSERT_EQ(a->QueryInterface(IID_OF(ISubcatOrder), reinterpret_cast<void**>(&order.p)), S_OK);
  Face<IGuidList> reordered;
  ASSERT_EQ(CoCreateInstance(CLSID_GuidList, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IGuidList),
                             reinterpret_cast<void**>(&reordered.p)),
            S_OK);
  reordered->AddTail(IdOf(two));
  reordered->AddTail(IdOf(one));
  host_.fired.clear();
  ASSERT_EQ(order->ReplaceSubcats(reordered), S_OK);
  EXPECT_THAT(Subcats(a), ElementsAre(IdOf(two), IdOf(one)));
  EXPECT_THAT(Parents(one), ElementsAre(IdOf(a)));
  EXPECT_THAT(host_.fired, IsEmpty());
  GUID aID = IdOf(a), oneID = IdOf(one), twoID = IdOf(two);
  for (Face<ICategory>* held : {&one, &two, &a, &root}) held->Release();
  order.Release();
  Reopen();
  EXPECT_THAT(Subcats(Get(aID)), ElementsAre(twoID, oneID));
}

TEST_F(CuratorTest, CategoryEnumSeesTheLiveListAndCountsPastTheEnd) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> one = NewSubcat(a, "one");
  Face<ICategoryEnum> subcats;
  ASSERT_EQ(a->ListSubcats(&subcats.p), S_OK);
  Face<ICategory> next;
  ASSERT_EQ(subcats->GetNext(&next.p), S_OK);
  EXPECT_EQ(IdOf(next), IdOf(one));
  next.Release();
  EXPECT_EQ(subcats->HasMore(), S_FALSE);
  Face<ICategory> two = NewSubcat(a, "two");
  EXPECT_EQ(subcats->HasMore(), S_OK);
  EXPECT_EQ(subcats->HasObject(IdOf(two)), S_OK);
  ASSERT_EQ(subcats->GetNext(&next.p), S_OK);
  EXPECT_EQ(IdOf(next), IdOf(two));
  next.Release();
  EXPECT_EQ(subcats->GetNext(&next.p), PEL_E_ENDOFENUM);
  // The position moved on: a third child is past it.
  Face<ICategory> three = NewSubcat(a, "three");
  EXPECT_EQ(subcats->HasMore(), S_FALSE);
  EXPECT_EQ(subcats->IsFinite(), S_OK);

  Face<ICategoryEnum> parents;
  ASSERT_EQ(root->ListParents(&parents.p), S_OK);
  EXPECT_EQ(parents->HasMore(), S_FALSE);
}

TEST_F(CuratorTest, RootCannotBeForgotten) {
  ExpectReport("the root category cannot be forgotten");
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  GUID object = NewObject();
  ASSERT_EQ(root->AddObject(object), S_OK);
  EXPECT_TRUE(FAILED(a->ForgetSubcat(ArkID_Root)));
  EXPECT_TRUE(FAILED(root->ForgetSubcat(ArkID_Root)));
  EXPECT_TRUE(FAILED(a->ForgetObject(ArkID_Root)));
  EXPECT_TRUE(FAILED(root->ForgetObject(ArkID_Root)));
  // Nothing was emptied.
  EXPECT_THAT(Subcats(root), Contains(IdOf(a)));
  EXPECT_THAT(Objects(root), ElementsAre(object));
  EXPECT_THAT(Parents(a), ElementsAre(ArkID_Root));
  GUID aID = IdOf(a);
  a.Release();
  root.Release();
  Reopen();
  EXPECT_TRUE(ObjectExists(ArkID_Root));
  EXPECT_THAT(Subcats(Root()), Contains(aID));
  EXPECT_TRUE(ObjectExists(object));
}

TEST_F(CuratorTest, LoopsInStoredListsDoNotSendWalksRoundForever) {
  GUID a, b;
  {
    Face<ICategory> root = Root();
    Face<ICategory> ca = NewSubcat(root, "a");
    Face<ICategory> cb = NewSubcat(ca, "b");
    a = IdOf(ca), b = IdOf(cb);
  }
  EndServer();
  // A damaged store: b also holds a, and a also stands under b.
  WriteProperty(a, PropID_CategoryParents, CountedGuids({ArkID_Root, b}));
  WriteProperty(b, PropID_CategorySubcats, CountedGuids({a}));
  NewServer();

  Face<ICategory> cb = Get(b);
  ASSERT_TRUE(cb.p);
  ASSERT_THAT(Parents(Get(a)), ElementsAre(ArkID_Root, b));
  ASSERT_THAT(Subcats(cb), ElementsAre(a));
  // The cycle check climbs a -> b -> a, all the way for an id that is no ancestor.
  Face<ICategory> c = NewSubcat(cb, "c");
  EXPECT_EQ(c->AddSubcat(a), PEL_E_OWNANCESTOR);
  Face<ICategory> d = NewSubcat(Root(), "d");
  EXPECT_EQ(c->AddSubcat(IdOf(d)), S_OK);
  d.Release();
  // Announcements climb the parents; each path is followed once.
  host_.fired.clear();
  ASSERT_EQ(cb->SetName("renamed"), S_OK);
  EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::NameChange, GUID_NULL), 1);
  // The handler search climbs without limit.
  IUnknown* none = nullptr;
  const IID unserved = MakeGuid("{5B7D9F13-2C4E-4A68-8E0A-1C3E5A7C9E02}");
  EXPECT_EQ(c->QueryInterface(unserved, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
  CLSID clsid = GUID_NULL;
  EXPECT_EQ(cb->GetHandlerClsid(unserved, -1, &clsid), E_NOINTERFACE);
  // Emptying a category whose subcategories lead back to it ends: a loses its last parent, empties
  // b, which leads back to a.
  c.Release();
  EXPECT_EQ(Root()->ForgetSubcat(a), S_OK);
  EXPECT_EQ(cb->ForgetSubcat(a), S_OK);
  EXPECT_THAT(Parents(cb), IsEmpty());
  EXPECT_THAT(Subcats(cb), IsEmpty());
  EXPECT_THAT(Parents(Get(a)), IsEmpty());
}

// Regression: a category whose first subcategory, first object or name was being created when
// the server died was left with an empty stream for that list or name, which read as an unreadable
// list: the category refused to list or change it for good.
TEST_F(CuratorTest, EmptyListStreamsLeftByACrashAreEmptyLists) {
  ExpectReport("Failed \"!ourName.IsEmpty()\".");
  ExpectReport("A COM interface method returned");
  GUID a, torn;
  {
    Face<ICategory> ca = NewSubcat(Root(), "a");
    Face<ICategory> ct = NewSubcat(Root(), "torn");
    a = IdOf(ca), torn = IdOf(ct);
  }
  EndServer();
  // As the crash left them: the streams exist, their bytes never reached the file.
  for (const GUID& list : {PropID_CategorySubcats, PropID_CategoryObjects, PropID_Name})
    WriteProperty(a, list, "");
  // A stream that is not a count and whole GUIDs is damaged, not empty.
  WriteProperty(torn, PropID_CategorySubcats, CountedGuids({a}).substr(0, 11));
  NewServer();

  Face<ICategory> ca = Get(a);
  ASSERT_TRUE(ca.p);
  EXPECT_EQ(NameOf(ca), "");
  ICategoryEnum* subcats = nullptr;
  ASSERT_EQ(ca->ListSubcats(&subcats), S_OK);
  EXPECT_THAT(Drain(subcats), IsEmpty());
  IObjectEnum* objects = nullptr;
  ASSERT_EQ(ca->ListDecreed(&objects), S_OK);
  EXPECT_THAT(Drain(objects), IsEmpty());
  Face<ICategory> child = NewSubcat(ca, "child");
  ASSERT_TRUE(child.p);
  const GUID childID = IdOf(child);
  const GUID object = NewObject();
  EXPECT_EQ(ca->AddObject(object), S_OK);
  ASSERT_EQ(ca->SetName("a again"), S_OK);
  child.Release();
  ca.Release();
  Reopen();
  EXPECT_THAT(Subcats(Get(a)), ElementsAre(childID));
  EXPECT_THAT(Objects(Get(a)), ElementsAre(object));
  EXPECT_EQ(NameOf(Get(a)), "a again");

  ICategoryEnum* refused = nullptr;
  EXPECT_EQ(Get(torn)->ListSubcats(&refused), STG_E_DOCFILECORRUPT);
}

// Regression: a new subcategory whose set could not tell its id was left in the store as an
// object without the category marker. The category now names the object itself before making it,
// so the object is always the category's or removed.
TEST_F(CuratorTest, NewSubcategoriesLeaveNoUnmarkedObjectInTheStore) {
  auto files = [this] {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Folder()))
      names.insert(entry.path().filename().string());
    return names;
  };
  EndServer();
  NewServer();
  const std::set<std::string> before = files();
  std::set<std::string> made;
  for (int i = 0; i < 2; ++i) {
    Face<ICategory> child;
    ASSERT_EQ(Root()->CreateSubcat(&child.p), S_OK);
    ASSERT_NE(IdOf(child), GUID_NULL);
    made.insert(GuidToString(IdOf(child)) + ".lin");
  }
  Reopen();
  std::set<std::string> added;
  for (const std::string& name : files())
    if (!before.count(name)) added.insert(name);
  EXPECT_EQ(added, made);
  for (const std::string& name : made) {
    GUID id{};
    ASSERT_TRUE(ParseGuid(name.substr(0, 38), id));
    EXPECT_TRUE(Get(id).p) << name;
  }
}

// A category that left memory (released, then out of the cache) comes back from what it left
// with, and a change below it is announced on it without loading it.
TEST_F(CuratorTest, ACategoryThatLeftMemoryComesBackWholeAndHearsChangesBelowIt) {
  Face<ICategory> root = Root();
  GUID aID, bID, cID;
  const GUID object = NewObject();
  {
    Face<ICategory> a = NewSubcat(root, "a");
    Face<ICategory> b = NewSubcat(a, "b");
    Face<ICategory> c = NewSubcat(a, "c");
    ASSERT_EQ(b->AddObject(object), S_OK);
    aID = IdOf(a), bID = IdOf(b), cID = IdOf(c);
  }
  auto leaveMemory = [&] { curator_->ReleasedCache().EvictOlderThan(-1); };
  leaveMemory();
  ASSERT_FALSE(curator_->IsLive(aID));

  host_.fired.clear();
  {
    Face<ICategory> b = Get(bID);
    ASSERT_TRUE(b.p);
    EXPECT_EQ(NameOf(b), "b");
    EXPECT_THAT(Objects(b), ElementsAre(object));
    EXPECT_THAT(Parents(b), ElementsAre(aID));
    const GUID second = NewObject();
    ASSERT_EQ(b->AddObject(second), S_OK);
    EXPECT_EQ(host_.Count(aID, ChangeKind::ObjectAdd, second), 1);
    EXPECT_EQ(host_.Count(ArkID_Root, ChangeKind::ObjectAdd, second), 1);
    // a was passed by its remembered parents, not loaded (it would be cached on release now).
    EXPECT_FALSE(curator_->IsLive(aID));
    EXPECT_EQ(curator_->ReleasedCache().Count(), 0u);
    EXPECT_EQ(b->SetName("renamed"), S_OK);
  }
  leaveMemory();
  // Forgotten by its only parent while out of memory, c is deleted, and no longer found.
  ASSERT_EQ(Get(aID)->ForgetSubcat(cID), S_OK);
  leaveMemory();
  EXPECT_FALSE(Get(cID).p);

  root.Release();
  Reopen();
  EXPECT_EQ(NameOf(Get(bID)), "renamed");
  EXPECT_THAT(Subcats(Get(aID)), ElementsAre(bID));
  EXPECT_FALSE(Get(cID).p);
}

}  // namespace
}  // namespace curatortest
