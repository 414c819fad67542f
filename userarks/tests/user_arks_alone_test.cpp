// The UI-categories handler on its own, bound to a property set in memory and told of changes of
// stand-in categories: a stored cache is loaded, reactions only mark it changed, a store that
// fails leaves the change for the next commit, and no reaction lets an exception out.
#include <gtest/gtest.h>

#include "platform/com/com.h"
#include "store/testing/fake_property_set.h"
#include "testsupport/tamsel_home.h"
#include "userarks/Shelfkeeper/UserArks.h"
#include "userarks/tests/stand_in_categories.h"

namespace userarkstest {
namespace {

constexpr GUID kTop = MakeGuid("{00000001-0000-0000-0000-0000000000A0}");
constexpr GUID kChild = MakeGuid("{00000002-0000-0000-0000-0000000000A0}");
constexpr GUID kObject = MakeGuid("{00000003-0000-0000-0000-0000000000A0}");

class UserArksAloneTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    TamselTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    tree_.Add(kTop, "top", {}, {kChild}, {});
    tree_.Add(kChild, "child", {kTop}, {}, {});
    ArkCache stored;
    stored.Rebuild(tree_.Get(kTop));
    Plant(stored.Image());
    handler_ = new UserArks(nullptr);
    handler_->NonDelegatingUnknown()->AddRef();
    ASSERT_EQ(handler_->SetObject(&set_, kTop), S_OK);
  }
  void TearDown() override {
    handler_->NonDelegatingUnknown()->Release();
    CoUninitialize();
    TamselTest::TearDown();
  }

  void Plant(const std::string& image) {
    set_.Put(PropID_ArkCache, std::vector<BYTE>(image.begin(), image.end()));
  }
  std::string Stored() const {
    std::vector<BYTE> bytes = set_.Get(PropID_ArkCache);
    return std::string(bytes.begin(), bytes.end());
  }
  // The stored cache, read back and written out again (a form that does not depend on the order
  // of the records).
  std::string StoredEntryOf(const GUID& id) {
    ArkCache read;
    read.ReadImage(Stored());
    RecordWriter out;
    if (CacheEntry* entry = read.FindEntry(id)) entry->Write(out);
    return out.Bytes();
  }
  std::string LiveEntryOf(const GUID& id) {
    Face<ICacheEntry> entry;
    EXPECT_EQ(handler_->GetCacheEntry(id, &entry.p), S_OK);
    RecordWriter out;
    static_cast<CacheEntry*>(entry.p)->Write(out);
    return out.Bytes();
  }

  StandInTree tree_;
  storetest::FakePropertySet set_{kTop};
  storetest::FakePropertySet other_{kChild};
  UserArks* handler_ = nullptr;
};

TEST_F(UserArksAloneTest, AStoreThatFailsLeavesTheChangeForTheNextCommit) {
  ASSERT_EQ(handler_->HasCategory(kChild), S_OK);  // loaded, not rebuilt
  const std::string before = Stored();
  ASSERT_EQ(handler_->OnObjectAdd(tree_.Get(kChild), kObject), S_OK);
  EXPECT_EQ(Stored(), before);  // a reaction writes nothing

  set_.failWrites = true;
  EXPECT_EQ(handler_->Commit(), E_FAIL);
  set_.failWrites = false;
  set_.openOrCreateFailure = STG_E_ACCESSDENIED;
  EXPECT_EQ(handler_->Commit(), E_FAIL);
  set_.openOrCreateFailure = S_OK;
  EXPECT_EQ(handler_->Commit(), S_OK);
  EXPECT_EQ(StoredEntryOf(kChild), LiveEntryOf(kChild));
  EXPECT_NE(Stored(), before);
}

// A failure deep inside a reaction is answered, never thrown out of the sink method.
TEST_F(UserArksAloneTest, AFailureInsideAReactionIsAnsweredNotThrown) {
  tree_.Get(kChild)->throws = true;
  EXPECT_EQ(handler_->OnNameChange(tree_.Get(kChild), "child", "new"), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnCategoryAdd(tree_.Get(kChild), kObject), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnCategoryForget(tree_.Get(kChild), kObject), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnObjectAdd(tree_.Get(kChild), kObject), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnObjectDel(tree_.Get(kChild), kObject), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnNameChange(nullptr, "a", "b"), E_UNEXPECTED);
  EXPECT_EQ(handler_->OnObjectAdd(nullptr, kObject), S_OK);
  set_.failWrites = true;
  EXPECT_EQ(handler_->OnPropChange(kChild, PropID_ArkCache), S_OK);
  // The cache is as it was.
  EXPECT_EQ(StoredEntryOf(kChild), LiveEntryOf(kChild));
}

// Binding to another category stores what changed for the first one and loads the other's cache.
TEST_F(UserArksAloneTest, BindingToAnotherCategoryStoresTheChangesOfTheFirst) {
  ASSERT_EQ(handler_->OnNameChange(tree_.Get(kChild), "child", "renamed"), S_OK);
  ArkCache stored;
  stored.Rebuild(tree_.Get(kChild));
  const std::string image = stored.Image();
  other_.Put(PropID_ArkCache, std::vector<BYTE>(image.begin(), image.end()));
  ASSERT_EQ(handler_->SetObject(&other_, kChild), S_OK);
  EXPECT_EQ(handler_->HasCategory(kTop), S_FALSE);
  Face<ICacheEntry> entry;
  ASSERT_EQ(handler_->GetRootEntry(&entry.p), S_OK);
  ArkCache first;
  first.ReadImage(Stored());
  ASSERT_NE(first.FindEntry(kChild), nullptr);
  EXPECT_EQ(first.FindEntry(kChild)->Name(), "renamed");
}

}  // namespace
}  // namespace userarkstest
