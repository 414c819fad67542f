// The orphanage of the removed-item handler with a server object in this process: categories cut
// from the user's tree are kept in Removed Items, what is forgotten there is purged (clipping
// folder discarded, names unmapped, unlinked everywhere), failed purges keep their items, and the
// judgements rest on the server's lists rather than on the category cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "client/StringToGuidMapFace.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/files.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/CoreKinds.h"
#include "testsupport/test_class_object.h"
#include "userarks/interfaces/RemovedItems.h"
#include "userarks/tests/user_arks_fixture.h"

namespace userarkstest {
namespace {

namespace fs = std::filesystem;

constexpr CLSID CLSID_FakeFolder = MakeGuid("{F01DE000-5A3C-4E21-9B77-0C1D2E3F4A5B}");

// A clipping's folder control: the folder of an object is <root>/<object id>; discarding removes
// it, unless it holds a file named "refuse" (then the discard fails and the folder stays).
class FakeFolder final : public Aggregatable<IWebFolderControl, IPelPersist> {
 public:
  FakeFolder(IUnknown* outer, const std::string& root) : Aggregatable(outer), root_(root) {}
  HRESULT SetObject(IPropertySet*, GUID id) override {
    id_ = id;
    return S_OK;
  }
  HRESULT Commit() override { return S_OK; }
  HRESULT Revert() override { return S_FALSE; }
  HRESULT DropLocalCopy() override { return S_OK; }
  HRESULT DiscardFolder() override {
    const fs::path folder = fs::path(root_) / GuidToString(id_);
    std::error_code error;
    if (fs::exists(folder / "refuse", error)) return E_FAIL;
    fs::remove_all(folder, error);
    return error ? E_FAIL : S_OK;
  }
  HRESULT Reload() override { return S_OK; }
  HRESULT SetDeleteWithObject(BOOL) override { return S_OK; }

 private:
  std::string root_;
  GUID id_ = GUID_NULL;
};

class OrphanageTest : public UserArksTest {
 protected:
  void SetUp() override {
    UserArksTest::SetUp();
    folders_ = home() + "/clips";
    factory_ = std::make_unique<tamsel::testing::TestClassObject<FakeFolder>>(
        [this](IUnknown* outer) { return new FakeFolder(outer, folders_); });
    ASSERT_EQ(CoRegisterClassObject(CLSID_FakeFolder, factory_.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie_),
              S_OK);
    MarkHandlerClass(CLSID_FakeFolder);
    Face<ICategory> clippings = NewSubcat(Root(), "Clippings");
    ASSERT_EQ(clippings->AddHandler(CLSID_FakeFolder), S_OK);
    clippings_ = IdOf(clippings);
  }
  void TearDown() override {
    UserArksTest::TearDown();
    CoRevokeClassObject(cookie_);
  }

  GUID NewCategory(const GUID& parent, const char* name) {
    return IdOf(NewSubcat(Get(parent), name));
  }
  // A clipping in the categories: an object of "Clippings" with a folder, a name and a path in
  // the indexes. `refusing`: its folder cannot be discarded.
  GUID NewClip(std::initializer_list<GUID> in, bool refusing = false) {
    const GUID id = IdOf(NewObjectIn(clippings_));
    for (const GUID& category : in) EXPECT_EQ(Get(category)->AddObject(id), S_OK);
    const std::string folder = Folder(id);
    EXPECT_TRUE(CreateDirectories(folder));
    EXPECT_TRUE(WriteFileAtomically(folder + "/index.htm", "<p>clip</p>"));
    if (refusing) {
      EXPECT_TRUE(WriteFileAtomically(folder + "/refuse", ""));
    }
    StringToGuidMapFace names(ArkID_NamedObjects);
    StringToGuidMapFace paths(ArkID_UNCToObjMap);
    EXPECT_TRUE(names.IsBound() && paths.IsBound());
    names.Map()->Map(Label(id).c_str(), id);
    paths.Map()->Map(folder.c_str(), id);
    return id;
  }
  std::string Folder(const GUID& id) const { return folders_ + "/" + GuidToString(id); }
  static std::string Label(const GUID& id) { return "clip " + GuidToString(id); }
  // Whether the clipping and what belongs to it are all there, or all gone.
  bool ClipKept(const GUID& id) {
    return ObjectExists(id) && IsDirectory(Folder(id)) &&
           StringToGuidMapFace(ArkID_NamedObjects).FindFirst(Label(id).c_str()) == id &&
           StringToGuidMapFace(ArkID_UNCToObjMap).FindFirst(Folder(id).c_str()) == id;
  }
  bool ClipPurged(const GUID& id) {
    return !ObjectExists(id) && !IsDirectory(Folder(id)) &&
           StringToGuidMapFace(ArkID_NamedObjects).FindFirst(Label(id).c_str()) == GUID_NULL &&
           StringToGuidMapFace(ArkID_UNCToObjMap).FindFirst(Folder(id).c_str()) == GUID_NULL;
  }
  std::vector<GUID> Subcats(const GUID& id) { return CuratorTest::Subcats(Get(id)); }
  std::vector<GUID> Objects(const GUID& id) { return CuratorTest::Objects(Get(id)); }
  std::vector<GUID> Parents(const GUID& id) {
    Face<ICategory> category = Get(id);
    return category.p ? CuratorTest::Parents(category) : std::vector<GUID>{};
  }
  static bool Has(const std::vector<GUID>& ids, const GUID& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
  template <class I>
  Face<I> Removed() {
    return QueryFace<I>(Get(ArkID_RemovedItems));
  }

  std::string folders_;
  std::unique_ptr<tamsel::testing::TestClassObject<FakeFolder>> factory_;
  DWORD cookie_ = 0;
  GUID clippings_ = GUID_NULL;
};

TEST_F(OrphanageTest, ACategoryCutFromTheTreeIsKeptInRemovedItems) {
  const GUID both = NewCategory(ArkID_Favorites, "both");
  ASSERT_EQ(Get(ArkID_MyNewClips)->AddSubcat(both), S_OK);
  const GUID below = NewCategory(both, "below");
  const GUID clip = NewClip({both});

  // One of two parents in the tree: nothing moves.
  ASSERT_EQ(Get(ArkID_Favorites)->ForgetSubcat(both), S_OK);
  EXPECT_EQ(Parents(both), std::vector<GUID>{ArkID_MyNewClips});
  EXPECT_TRUE(Subcats(ArkID_RemovedItems).empty());

  // The last one: kept in Removed Items with what it holds.
  ASSERT_EQ(Get(ArkID_MyNewClips)->ForgetSubcat(both), S_OK);
  EXPECT_EQ(Parents(both), std::vector<GUID>{ArkID_RemovedItems});
  EXPECT_EQ(Subcats(both), std::vector<GUID>{below});
  EXPECT_TRUE(ClipKept(clip));

  // A category outside the tree, tested on request; one inside stays where it is.
  Face<IArkOrphanTest> test = Removed<IArkOrphanTest>();
  ASSERT_NE(test.p, nullptr);
  const GUID outside = NewCategory(ArkID_Root, "outside");
  EXPECT_EQ(test->TestArkInclusion(outside), S_OK);
  EXPECT_TRUE(Has(Subcats(ArkID_RemovedItems), outside));
  EXPECT_EQ(test->TestArkInclusion(below), S_FALSE);

  // The Bit Bucket's children are never judged.
  ASSERT_EQ(Get(ArkID_BitBucket)->AddSubcat(below), S_OK);
  ASSERT_EQ(Get(ArkID_BitBucket)->ForgetSubcat(below), S_OK);
  EXPECT_EQ(Parents(below), std::vector<GUID>{both});
}

TEST_F(OrphanageTest, ForgottenFromRemovedItemsACategoryIsPurgedWithWhatQualifies) {
  const GUID gone = NewCategory(ArkID_Favorites, "gone");
  const GUID sub = NewCategory(gone, "sub");
  const GUID clip = NewClip({gone});
  const GUID deep = NewClip({sub});
  const GUID shared = NewClip({gone, ArkID_MyNewClips});
  ASSERT_EQ(Get(ArkID_Favorites)->ForgetSubcat(gone), S_OK);
  ASSERT_EQ(Parents(gone), std::vector<GUID>{ArkID_RemovedItems});

  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetSubcat(gone), S_OK);
  EXPECT_TRUE(Parents(gone).empty());
  EXPECT_TRUE(Parents(sub).empty());
  EXPECT_TRUE(ClipPurged(clip));
  EXPECT_TRUE(ClipPurged(deep));
  // Also in a category of the tree: left there, with its folder.
  EXPECT_TRUE(ClipKept(shared));
  EXPECT_EQ(RecordOf(shared), (std::vector<GUID>{clippings_, ArkID_MyNewClips}));
  EXPECT_TRUE(Subcats(ArkID_RemovedItems).empty());
  EXPECT_TRUE(Subcats(ArkID_BitBucket).empty());
  EXPECT_TRUE(Objects(ArkID_BitBucket).empty());
}

TEST_F(OrphanageTest, ForgottenObjectsArePurgedOnlyInTheRemovedArea) {
  const GUID kept = NewCategory(ArkID_RemovedItems, "kept");
  const GUID chain = NewCategory(kept, "chain");
  struct Case {
    const char* what;
    std::vector<GUID> in;  // the first is where it is forgotten from
    bool purged;
  } const cases[] = {
      {"only in Removed Items", {ArkID_RemovedItems}, true},
      {"on a chain of single parents to Removed Items", {chain}, true},
      {"also in a category of the tree", {ArkID_RemovedItems, ArkID_Favorites}, false},
      {"in a category of the tree", {ArkID_Favorites, ArkID_MyNewClips}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID clip = NewClip({});
    for (const GUID& category : c.in) ASSERT_EQ(Get(category)->AddObject(clip), S_OK);
    EXPECT_EQ(Get(c.in.front())->ForgetObject(clip), S_OK);
    EXPECT_EQ(c.purged ? ClipPurged(clip) : ClipKept(clip), true);
    // Never moved into Removed Items.
    EXPECT_FALSE(Has(Objects(ArkID_RemovedItems), clip));
  }
}

// Regression: an object forgotten from its only category in the user's tree was left in no
// category of the tree, out of the user's sight while the store still held it.
TEST_F(OrphanageTest, AnObjectTakenFromItsLastCategoryInTheTreeIsKeptInRemovedItems) {
  const GUID outside = NewCategory(ArkID_Root, "outside");
  struct Case {
    const char* what;
    std::vector<GUID> in;  // the first is where it is forgotten from
    bool kept;             // linked into Removed Items
  } const cases[] = {
      {"only in a category of the tree", {ArkID_Favorites}, true},
      {"also in a category outside the tree", {ArkID_Favorites, outside}, true},
      {"in two categories of the tree", {ArkID_Favorites, ArkID_MyNewClips}, false},
      {"from a category outside the tree", {outside, ArkID_Favorites}, false},
      {"never in the tree", {outside}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GUID clip = NewClip({});
    for (const GUID& category : c.in) ASSERT_EQ(Get(category)->AddObject(clip), S_OK);
    EXPECT_EQ(Get(c.in.front())->ForgetObject(clip), S_OK);
    EXPECT_TRUE(ClipKept(clip));
    EXPECT_EQ(Has(Objects(ArkID_RemovedItems), clip), c.kept);
    EXPECT_FALSE(Has(Objects(c.in.front()), clip));
  }
  // From there it is purged as before.
  const GUID gone = NewClip({ArkID_Favorites});
  ASSERT_EQ(Get(ArkID_Favorites)->ForgetObject(gone), S_OK);
  ASSERT_TRUE(Has(Objects(ArkID_RemovedItems), gone));
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetObject(gone), S_OK);
  EXPECT_TRUE(ClipPurged(gone));
  // The purge's own forgets move nothing back.
  EXPECT_FALSE(Has(Objects(ArkID_RemovedItems), gone));
}

TEST_F(OrphanageTest, PurgesOnRequestTakeWhatQualifies) {
  Face<IRemovedItemsPurge> purge = Removed<IRemovedItemsPurge>();
  ASSERT_NE(purge.p, nullptr);
  EXPECT_EQ(purge->PurgeRemovedItems(), S_OK);  // nothing there
  const GUID a = NewClip({ArkID_RemovedItems});
  const GUID b = NewClip({ArkID_RemovedItems});
  EXPECT_EQ(purge->PurgeRemovedItems(), S_OK);
  EXPECT_TRUE(ClipPurged(a));
  EXPECT_TRUE(ClipPurged(b));

  const GUID removed = NewClip({ArkID_RemovedItems});
  const GUID visible = NewClip({ArkID_Favorites});
  Face<IIdBag> set;
  set.p = PelServices::CoCreateA<IIdBag>(CLSID_IdBag);
  ASSERT_NE(set.p, nullptr);
  set->Insert(removed);
  set->Insert(visible);
  EXPECT_EQ(purge->PurgeObjects(set), S_FALSE);
  EXPECT_TRUE(ClipPurged(removed));
  EXPECT_TRUE(ClipKept(visible));
  EXPECT_EQ(purge->PurgeObjects(nullptr), E_INVALIDARG);
}

// Regression: a purge that failed part-way answered success, after the folder was gone and with
// the item half unlinked. The failure is answered and the item keeps its folder and its names.
TEST_F(OrphanageTest, APurgeThatFailsHalfWayKeepsTheItemAndItsFolder) {
  ExpectReport("The purge of");
  // On request: it stays in Removed Items.
  const GUID refusing = NewClip({ArkID_RemovedItems}, true);
  EXPECT_EQ(Removed<IRemovedItemsPurge>()->PurgeRemovedItems(), E_FAIL);
  EXPECT_TRUE(ClipKept(refusing));
  EXPECT_EQ(RecordOf(refusing), (std::vector<GUID>{clippings_, ArkID_RemovedItems}));
  EXPECT_TRUE(Objects(ArkID_BitBucket).empty());

  // Forgotten: the server removes its link, and the item is kept out of the tree in the Bit
  // Bucket, with its folder. A category whose contents could not all be purged is kept the same.
  ExpectReport("A COM interface method returned 0x80004005");
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetObject(refusing), S_OK);
  EXPECT_TRUE(ClipKept(refusing));
  std::vector<GUID> record = RecordOf(refusing);
  std::sort(record.begin(), record.end(), GuidLess());
  std::vector<GUID> kept{clippings_, ArkID_BitBucket};
  std::sort(kept.begin(), kept.end(), GuidLess());
  EXPECT_EQ(record, kept);

  const GUID holder = NewCategory(ArkID_RemovedItems, "holder");
  const GUID good = NewClip({holder});
  const GUID bad = NewClip({holder}, true);
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetSubcat(holder), S_OK);
  EXPECT_TRUE(ClipPurged(good));
  EXPECT_TRUE(ClipKept(bad));
  EXPECT_EQ(Parents(holder), std::vector<GUID>{ArkID_BitBucket});
  EXPECT_EQ(Objects(holder), std::vector<GUID>{bad});
}

// Regression: the purge judged by the category cache, which did not know a category made since it
// was loaded (nor a link made since): an object in such a category was purged with the rest.
TEST_F(OrphanageTest, WhatTheCacheDoesNotKnowIsJudgedByTheServer) {
  Face<IUIArks> handler = Handler();  // loaded now, not started
  const GUID fresh = NewCategory(ArkID_Favorites, "fresh");
  ASSERT_EQ(handler->HasCategory(fresh), S_FALSE);
  const GUID clip = NewClip({ArkID_RemovedItems, fresh});
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetObject(clip), S_OK);
  EXPECT_TRUE(ClipKept(clip));

  const GUID linked = NewCategory(ArkID_RemovedItems, "linked since");
  ASSERT_EQ(Get(ArkID_MyNewClips)->AddSubcat(linked), S_OK);
  ASSERT_EQ(Get(ArkID_RemovedItems)->ForgetSubcat(linked), S_OK);
  EXPECT_EQ(Parents(linked), std::vector<GUID>{ArkID_MyNewClips});
}

// Regression: without the Bit Bucket, the purge's own forgets came back into the hooks and purged
// again, for ever. The purge stops with a failure; the server's forget goes on.
TEST_F(OrphanageTest, AMissingBitBucketStopsThePurge) {
  const GUID clip = NewClip({ArkID_RemovedItems});
  EndServer();
  {
    Face<IPersistenceManager> store;
    ASSERT_EQ(CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(IPersistenceManager), reinterpret_cast<void**>(&store.p)),
              S_OK);
    ASSERT_EQ(store->DeleteObject(nullptr, ArkID_BitBucket), S_OK);
  }
  NewServer();
  ExpectReport("Failed \"iBitBucket\".");
  ExpectReport("A COM interface method returned 0x80004005");
  EXPECT_EQ(Get(ArkID_RemovedItems)->ForgetObject(clip), S_OK);
  EXPECT_EQ(CountLogged("Failed \"iBitBucket\"."), 1);
  EXPECT_TRUE(IsDirectory(Folder(clip)));
}

// Regression: the walks up the parents followed a stored parent list that loops for ever.
TEST_F(OrphanageTest, AParentListThatLoopsEndsTheWalk) {
  const GUID a = NewCategory(ArkID_VisibleObjects, "a");
  const GUID b = NewCategory(a, "b");
  const GUID clip = NewClip({b});
  EndServer();
  WriteProperty(a, PropID_CategoryParents, CountedGuids({ArkID_VisibleObjects, b}));
  WriteProperty(b, PropID_CategorySubcats, CountedGuids({a}));
  NewServer();
  // b lies outside the user's tree: the object has no parent there, and is purged.
  EXPECT_EQ(Get(b)->ForgetObject(clip), S_OK);
  EXPECT_TRUE(ClipPurged(clip));
}

}  // namespace
}  // namespace userarkstest
