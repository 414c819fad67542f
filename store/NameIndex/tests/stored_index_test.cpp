// The index in one property of the bound object's set: saving, loading, committing and reverting,
// the stored form, and stored images that cannot be read, which are never written over.
#include <gtest/gtest.h>

#include "Common/COM/Face.h"
#include "Common/btree/tests/tree_test_support.h"
#include "store/NameIndex/tests/name_index_fixture.h"
#include "store/testing/fake_property_set.h"

namespace {

using namespace nameindextest;
using btreetest::Image;
using storetest::FakePropertySet;
using storetest::NewPropertySet;

const GUID kObject = MakeGuid("{44055C70-8CDD-4EC3-BD62-331F7C9B37D4}");
const GUID kOtherObject = MakeGuid("{E78E7D5A-9250-4625-BC34-3A99F00427C8}");

class StoredIndexTest : public NameIndexTest {
 protected:
  void SetUp() override {
    NameIndexTest::SetUp();
    set = NewPropertySet(kObject);
  }
  void TearDown() override {
    set->Release();
    NameIndexTest::TearDown();
  }

  // A new index bound to `set`; *bound receives SetObject's answer.
  IStringToGuidMap* BoundIndex(HRESULT* bound = nullptr) {
    IStringToGuidMap* index = NewIndex();
    HRESULT hr = PersistOf(index)->SetObject(set, kObject);
    if (bound)
      *bound = hr;
    else
      EXPECT_EQ(hr, S_OK);
    return index;
  }

  // Names that make both trees several levels deep; some objects bear several names.
  static void MapMany(IStringToGuidMap* index, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "/home/user/clips/" + std::to_string(i * 7919 % 1000) + ".html";
      index->Map(name.c_str(), G(static_cast<uint32_t>(i % 97 + 1)));
    }
  }

  FakePropertySet* set = nullptr;
};

// The stored form of the index that maps "n" to A: the object tree, then the name tree.
Image OneMapping() {
  return Image()
      .Node(1, 0)
      .Id(A)
      .Id(A)
      .U32(1)
      .Text("n")  // object tree: A <- n
      .Node(1, 0)
      .Text("n")
      .Text("n")
      .U32(1)
      .U32(1)
      .Id(A);  // name tree: n -> A
}

TEST_F(StoredIndexTest, SavedAndLoadedAcrossAFreshObject) {
  IStringToGuidMap* index = BoundIndex();
  EXPECT_FALSE(set->Has(kObject)) << "binding writes nothing";
  MapMany(index, 600);
  index->Map("", B);
  index->Map("twice", B);
  index->Map("twice", B);
  const std::string saved = Dump(index);
  ASSERT_EQ(PersistOf(index)->Commit(), S_OK);
  EXPECT_TRUE(set->Has(kObject)) << "the property's ID is the bound object's";
  index->Release();

  IStringToGuidMap* reopened = BoundIndex();
  EXPECT_EQ(Dump(reopened), saved);
  EXPECT_EQ(IdsOf(reopened, "twice"), "B");
  EXPECT_EQ(NamesOf(reopened, B).substr(0, 8), "twice tw");

  // Changes not committed are saved when the index goes.
  reopened->UnmapAll(B);
  reopened->Map("late", C);
  const std::string changed = Dump(reopened);
  reopened->Release();
  IStringToGuidMap* third = BoundIndex();
  EXPECT_EQ(Dump(third), changed);
  third->Release();
}

TEST_F(StoredIndexTest, StoredFormIsTheObjectTreeThenTheNameTree) {
  IStringToGuidMap* index = BoundIndex();
  index->Map("n", A);
  ASSERT_EQ(PersistOf(index)->Commit(), S_OK);
  EXPECT_EQ(set->Get(kObject), OneMapping().bytes);

  // Saving over a longer image leaves its tail, which loading never reaches.
  index->Unmap("n", A);
  ASSERT_EQ(PersistOf(index)->Commit(), S_OK);
  std::vector<BYTE> expected = Image().Node(0, 0).Node(0, 0).bytes;
  const std::vector<BYTE> stored = set->Get(kObject);
  ASSERT_EQ(stored.size(), OneMapping().bytes.size());
  EXPECT_EQ(std::vector<BYTE>(stored.begin(), stored.begin() + 12), expected);
  index->Release();
  IStringToGuidMap* reopened = BoundIndex();
  EXPECT_EQ(Dump(reopened), " | ");
  reopened->Release();

  // An image written by hand, with bytes behind it.
  set->Put(kObject, OneMapping().Pad(40).bytes);
  reopened = BoundIndex();
  EXPECT_EQ(Dump(reopened), "n -> A | A <- n");
  reopened->Release();
}

TEST_F(StoredIndexTest, CommitAndRevertAnswers) {
  IStringToGuidMap* unbound = NewIndex();
  IPelPersist* persist = PersistOf(unbound);
  EXPECT_EQ(persist->Commit(), S_OK) << "nothing to save";
  unbound->Map("n", A);
  EXPECT_EQ(persist->Commit(), E_FAIL) << "changed but never bound";
  EXPECT_EQ(persist->Revert(), S_OK);
  EXPECT_EQ(Dump(unbound), " | ");

  // Binding to an object that has no index keeps the content, and saves it there.
  unbound->Map("kept", B);
  EXPECT_EQ(persist->SetObject(set, kObject), S_OK);
  EXPECT_EQ(Dump(unbound), "kept -> B | B <- kept");
  EXPECT_EQ(persist->Commit(), S_OK);
  EXPECT_EQ(persist->Commit(), S_OK);

  // Revert restores the last saved state exactly, however deep the trees.
  MapMany(unbound, 400);
  ASSERT_EQ(persist->Commit(), S_OK);
  const std::string saved = Dump(unbound);
  unbound->UnmapAll(G(5));
  MapMany(unbound, 900);
  unbound->Map("unsaved", D);
  ASSERT_NE(Dump(unbound), saved);
  EXPECT_EQ(persist->Revert(), S_OK);
  EXPECT_EQ(Dump(unbound), saved);
  unbound->Release();
}

// While commits are held (a server batch of many objects, each of whose stores commits the
// index), a commit writes nothing: the image waits for the index's next commit after the holds.
TEST_F(StoredIndexTest, HeldCommitsWriteNothingAndTheNextCommitWritesTheImage) {
  IStringToGuidMap* index = BoundIndex();
  IPelPersist* persist = PersistOf(index);
  Face<IIndexCommitHold> hold;
  ASSERT_EQ(index->QueryInterface(IID_OF(IIndexCommitHold), reinterpret_cast<void**>(&hold.p)),
            S_OK);
  EXPECT_EQ(hold->ReleaseCommits(), E_UNEXPECTED) << "no hold";
  ASSERT_EQ(hold->HoldCommits(), S_OK);
  ASSERT_EQ(hold->HoldCommits(), S_OK);
  index->Map("n", A);
  EXPECT_EQ(persist->Commit(), S_OK);
  EXPECT_FALSE(set->Has(kObject)) << "held";
  EXPECT_EQ(hold->ReleaseCommits(), S_OK);
  EXPECT_EQ(persist->Commit(), S_OK);
  EXPECT_FALSE(set->Has(kObject)) << "held once more";
  EXPECT_EQ(hold->ReleaseCommits(), S_OK);
  EXPECT_FALSE(set->Has(kObject)) << "the release writes nothing";
  EXPECT_EQ(persist->Commit(), S_OK);
  ASSERT_TRUE(set->Has(kObject)) << "written at the next commit";
  // What was written is what a revert returns to.
  index->Map("unsaved", B);
  EXPECT_EQ(persist->Revert(), S_OK);
  EXPECT_EQ(Dump(index), "n -> A | A <- n");
  hold.Release();
  index->Release();
}

// Each image is put in the property of an index that already holds something: the load fails
// with a status, the content stays, and neither Commit, Revert nor the release of the index
// writes over the stored image.
TEST_F(StoredIndexTest, HostileStoredIndexFailsAndIsNeverWrittenOver) {
  std::vector<BYTE> truncated = OneMapping().bytes;
  truncated.resize(truncated.size() - 3);
  Image deep;  // a chain of inner nodes, each with one entry
  for (uint32_t i = 0; i < 5000; ++i) deep.Node(1, 2).ObjectEntry(i + 1);
  const struct {
    const char* what;
    std::vector<BYTE> image;
  } cases[] = {
      {"ends inside the name tree", truncated},
      {"ends after the object tree", Image().Node(1, 0).ObjectEntry(1).bytes},
      {"a node of another degree", Image().Node(0, 0).Node(0, 0, 4).bytes},
      {"an entry count beyond the image", Image().Node(0x7FFF, 0).ObjectEntry(1).bytes},
      {"a count with its top bit set", Image().Node(0x8001, 0).bytes},
      {"children that do not match the entries", Image().Node(1, 3).ObjectEntry(1).bytes},
      {"nested deeper than its entries allow", deep.bytes},
      {"keys out of order", Image().Node(2, 0).ObjectEntry(2).ObjectEntry(1).Node(0, 0).bytes},
      {"a key that differs from its record", Image().Node(1, 0).Id(A).Id(B).U32(0).bytes},
      {"a name set of another version",
       Image().Node(0, 0).Node(1, 0).Text("n").Text("n").U32(2).U32(0).bytes},
      {"a string longer than the image", Image().Node(0, 0).Node(1, 0).U32(0x7FFFFFF0).bytes},
      {"noise", std::vector<BYTE>(64, 0xFF)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set->Put(kObject, c.image);
    IStringToGuidMap* index = NewIndex();
    IPelPersist* persist = PersistOf(index);
    index->Map("kept", D);
    HRESULT loaded = persist->SetObject(set, kObject);
    EXPECT_TRUE(FAILED(loaded)) << std::hex << loaded;
    EXPECT_EQ(Dump(index), "kept -> D | D <- kept");

    index->Map("more", A);
    EXPECT_EQ(persist->Commit(), E_FAIL);
    EXPECT_TRUE(FAILED(persist->Revert()));
    EXPECT_EQ(Dump(index), " | ");
    index->Map("after revert", A);
    index->Release();
    EXPECT_EQ(set->Get(kObject), c.image);

    // The same image fails a fresh index too; an object without an index binds again.
    IStringToGuidMap* fresh = BoundIndex(&loaded);
    EXPECT_TRUE(FAILED(loaded));
    EXPECT_EQ(PersistOf(fresh)->SetObject(set, kOtherObject), S_OK);
    fresh->Map("saved elsewhere", A);
    EXPECT_EQ(PersistOf(fresh)->Commit(), S_OK);
    fresh->Release();
    EXPECT_EQ(set->Get(kObject), c.image);
    EXPECT_TRUE(set->Has(kOtherObject));
    set->DeleteProperty(kOtherObject);
  }
}

TEST_F(StoredIndexTest, AFailedSaveLeavesTheIndexUnsaved) {
  IStringToGuidMap* index = BoundIndex();
  IPelPersist* persist = PersistOf(index);
  index->Map("n", A);

  set->openOrCreateFailure = STG_E_ACCESSDENIED;
  EXPECT_EQ(persist->Commit(), E_FAIL) << "no property to write is no save";
  set->openOrCreateFailure = S_OK;
  set->writeBudget = 8;
  EXPECT_EQ(persist->Commit(), E_FAIL);
  set->writeBudget = ~0ull;
  EXPECT_EQ(persist->Commit(), S_OK);
  EXPECT_EQ(set->Get(kObject), OneMapping().bytes);
  index->Release();
}

}  // namespace
