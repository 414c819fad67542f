// The objects of a category: membership on both sides, deletion of an object that belongs nowhere
// any more, and records that cannot be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "curator/tests/curator_fixture.h"

namespace curatortest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(CuratorTest, AddObjectTwiceRecordsOnceAndAnnouncesOnce) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  ASSERT_EQ(a->AddObject(object), S_OK);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::ObjectAdd, object), 1);
  EXPECT_THAT(Objects(a), ElementsAre(object));
  EXPECT_THAT(RecordOf(object), ElementsAre(IdOf(a)));
  EXPECT_EQ(a->AddObject(GUID_NULL), E_INVALIDARG);
}

TEST_F(CuratorTest, ObjectForgottenByItsOnlyCategoryLeavesTheStore) {
  Face<ICategory> a = NewSubcat(Root(), "a");
  GUID object = NewObject();
  ASSERT_EQ(a->AddObject(object), S_OK);
  ASSERT_EQ(a->ForgetObject(object), S_OK);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::ObjectAdd, object), 1);
  EXPECT_EQ(host_.Count(IdOf(a), ChangeKind::ObjectDel, object), 1);
  EXPECT_THAT(Objects(a), IsEmpty());
  EXPECT_FALSE(ObjectExists(object));
}

TEST_F(CuratorTest, ObjectStillHeldElsewhereIsNeverDeleted) {
  Face<ICategory> root = Root();
  Face<ICategory> a = NewSubcat(root, "a");
  Face<ICategory> b = NewSubcat(root, "b");
  Face<ICategory> stranger = NewSubcat(root, "stranger");

  // In two categories, forgotten by one.
  GUID both = NewObject();
  ASSERT_EQ(a->AddObject(both), S_OK);
  ASSERT_EQ(b->AddObject(both), S_OK);
  ASSERT_EQ(a->ForgetObject(both), S_OK);
  EXPECT_TRUE(ObjectExists(both));
  EXPECT_THAT(RecordOf(both), ElementsAre(IdOf(b)));

  // Listed by b, but its own record lost b: a category that never held it cannot delete it.
  GUID unrecorded = NewObject();
  ASSERT_EQ(b->AddObject(unrecorded), S_OK);
  WriteProperty(unrecorded, PropID_Parents, "");
  host_.fired.clear();
  EXPECT_EQ(stranger->ForgetObject(unrecorded), E_INVALIDARG);
  EXPECT_EQ(host_.Count(IdOf(stranger), ChangeKind::ObjectDel, unrecorded), 0);
  EXPECT_TRUE(ObjectExists(unrecorded));
  EXPECT_THAT(Objects(b), Contains(unrecorded));

  // A category filed as a member object leaves the store only as a category.
  ASSERT_EQ(b->AddObject(IdOf(a)), S_OK);
  ASSERT_EQ(b->ForgetObject(IdOf(a)), S_OK);
  EXPECT_TRUE(ObjectExists(IdOf(a)));
  EXPECT_THAT(Parents(a), ElementsAre(ArkID_Root));
}

// Regression: a forget was refused when the object could not be read, so an object with a damaged
// file could never be removed from its category. It is unlinked; its file is left alone.
TEST_F(CuratorTest, ObjectWithADamagedFileIsUnlinkedButNeverDeleted) {
  ExpectReport("A COM interface method returned");
  ExpectReport("RootWrapper::OpenObjectFor");
  GUID a, object;
  {
    Face<ICategory> ca = NewSubcat(Root(), "a");
    a = IdOf(ca);
    object = NewObject();
    ASSERT_EQ(ca->AddObject(object), S_OK);
  }
  EndServer();
  {
    std::ofstream damaged(ObjectPath(object), std::ios::binary | std::ios::trunc);
    damaged << std::string(1024, 'x');
  }
  NewServer();
  Face<ICategory> ca = Get(a);
  EXPECT_EQ(ca->ForgetObject(object), S_OK);
  EXPECT_EQ(host_.Count(a, ChangeKind::ObjectDel, object), 1);
  EXPECT_THAT(Objects(ca), IsEmpty());
  EXPECT_EQ(FileBytes(ObjectPath(object)), std::string(1024, 'x'));
  ca.Release();
  Reopen();
  EXPECT_THAT(Objects(Get(a)), IsEmpty());
  EXPECT_EQ(FileBytes(ObjectPath(object)), std::string(1024, 'x'));
}

TEST_F(CuratorTest, UnreadableCategoryListsAreFailuresNotEmptiness) {
  ExpectReport("A COM interface method returned");
  ExpectReport("numRead == sizeof(GUID)");
  GUID a, child, object;
  {
    Face<ICategory> ca = NewSubcat(Root(), "a");
    Face<ICategory> cc = NewSubcat(Root(), "child");
    a = IdOf(ca), child = IdOf(cc);
    object = NewObject();
    ASSERT_EQ(ca->AddObject(object), S_OK);
  }
  EndServer();
  // Counts that promise more GUIDs than the records hold.
  std::string cut = CountedGuids({object});
  cut[0] = 3;
  WriteProperty(a, PropID_CategoryObjects, cut);
  std::string cutParents = CountedGuids({ArkID_Root});
  cutParents[0] = 2;
  WriteProperty(child, PropID_CategoryParents, cutParents);
  NewServer();
  {
    Face<ICategory> ca = Get(a);
    IObjectEnum* objects = nullptr;
    EXPECT_TRUE(FAILED(ca->ListDecreed(&objects)));
    EXPECT_TRUE(FAILED(ca->AddObject(NewObject())));
    EXPECT_TRUE(FAILED(ca->ForgetObject(object)));
    EXPECT_TRUE(ObjectExists(object));

    // The child's parents are not known: forgetting it is refused, and it is not emptied.
    EXPECT_TRUE(FAILED(Root()->ForgetSubcat(child)));
    EXPECT_THAT(Subcats(Root()), Contains(child));
    IObjectEnum* parents = nullptr;
    EXPECT_TRUE(FAILED(Get(child)->ListParentSet(&parents)));
  }
  Reopen();
  EXPECT_TRUE(ObjectExists(a));
  EXPECT_TRUE(ObjectExists(child));
  EXPECT_TRUE(ObjectExists(object));
}

}  // namespace
}  // namespace curatortest
