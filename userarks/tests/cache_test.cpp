// The category cache and its entries over stand-in categories, without a server: the stored
// record, the refusal of damaged images, the enumerators (also once their cache is gone), and the
// walks over lists that fail or loop.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/com/com.h"
#include "testsupport/tamsel_home.h"
#include "userarks/Shelfkeeper/ArkCache.h"
#include "userarks/Shelfkeeper/CacheEntryEnum.h"
#include "userarks/tests/stand_in_categories.h"

namespace userarkstest {
namespace {

constexpr GUID kA = MakeGuid("{00000001-0000-0000-0000-000000000000}");
constexpr GUID kB = MakeGuid("{00000002-0000-0000-0000-000000000000}");
constexpr GUID kC = MakeGuid("{00000003-0000-0000-0000-000000000000}");
constexpr GUID kD = MakeGuid("{00000004-0000-0000-0000-000000000000}");
constexpr GUID kOutside = MakeGuid("{000000FF-0000-0000-0000-000000000000}");

class ArkCacheTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    TamselTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    TamselTest::TearDown();
  }

  static std::vector<GUID> Ids(const IdBagSet& set) { return {set.begin(), set.end()}; }
  // Every GUID the walk answers with an entry; a GUID without an entry as GUID_NULL.
  static std::vector<GUID> Walk(ICacheEntryEnum* walk) {
    std::vector<GUID> ids;
    for (;;) {
      ICacheEntry* next = nullptr;
      HRESULT hr = walk->GetNext(&next);
      if (hr == PEL_E_ENDOFENUM) break;
      GUID id = GUID_NULL;
      if (SUCCEEDED(hr)) {
        next->GetID(&id);
        next->Release();
      }
      ids.push_back(id);
    }
    walk->Release();
    return ids;
  }

  StandInTree tree_;
};

TEST_F(ArkCacheTest, ARecordWrittenAndReadBackKeepsEveryField) {
  ArkCache cache;
  auto* written = new CacheEntry(cache.Link());
  Face<CacheEntry> hold(written);
  const GUID object1 = MakeGuid("{10000000-0000-0000-0000-000000000002}");
  const GUID object2 = MakeGuid("{10000000-0000-0000-0000-000000000001}");
  tree_.Add(kA, "Äpfel & Birnen", {kOutside}, {kB, kC}, {object1, object2});
  tree_.Add(kB, "b", {kA}, {}, {});
  tree_.Add(kC, "c", {kA}, {}, {});
  written->Rebuild(tree_.Get(kA));
  written->Subcats().Insert(kB);
  written->Subcats().Insert(kC);
  written->Subcats().Insert(kB);  // kept once
  RecordWriter out;
  written->Write(out);

  Face<CacheEntry> read(new CacheEntry(cache.Link()));
  RecordReader in(out.Bytes());
  read->Read(in);
  EXPECT_EQ(in.Left(), 0u);
  EXPECT_EQ(read->Name(), "Äpfel & Birnen");
  EXPECT_EQ(read->Id(), kA);
  EXPECT_EQ(Ids(read->Parents()), std::vector<GUID>{kOutside});
  EXPECT_EQ(Ids(read->Subcats()), (std::vector<GUID>{kB, kC}));
  ASSERT_NE(read->Objects(), nullptr);
  EXPECT_EQ(read->Objects()->Ids(), (std::vector<GUID>{object1, object2}));  // the server's order
  EXPECT_EQ(read->HasRights(), written->HasRights());
  EXPECT_EQ(read->Icon(), GUID_NULL);
}

TEST_F(ArkCacheTest, AnEmptyCategoryGivesAnEmptyListAndTheShortestRecord) {
  ArkCache cache;
  tree_.Add(kA, "name", {}, {}, {});
  Face<CacheEntry> entry = cache.EntryForCategory(tree_.Get(kA));
  ASSERT_NE(entry.p, nullptr);
  EXPECT_EQ(entry->HasObjects(), S_FALSE);
  ASSERT_NE(entry->Objects(), nullptr);  // an empty list, not none
  EXPECT_TRUE(entry->Objects()->IsEmpty());
  RecordWriter out;
  entry->Write(out);
  EXPECT_EQ(out.Bytes().size(), 4u + 4 + 4 + 16 + 16 + 1 + 8 + 8 + 4);
  SuggestedRights rights{};
  EXPECT_EQ(entry->GetRights(&rights), S_FALSE);  // no rights: the record is still copied
  EXPECT_EQ(rights.rights, 0);
}

TEST_F(ArkCacheTest, SetsAreOrderedByGuidFieldsThenByTheBytesOfData4) {
  IdBagSet set;
  GUID low = MakeGuid("{00000001-0000-0000-0000-000000000001}");
  GUID high = MakeGuid("{00000001-0000-0000-0001-000000000000}");  // differs in Data4[0]
  EXPECT_TRUE(set.Insert(high));
  EXPECT_TRUE(set.Insert(low));
  EXPECT_FALSE(set.Insert(low));
  EXPECT_EQ(Ids(set), (std::vector<GUID>{low, high}));
}

// Every image that is cut short, counts more than it holds, or has a word that is not understood
// is refused whole: the cache keeps what it held, and nothing is read past the damage.
TEST_F(ArkCacheTest, ADamagedImageIsRefusedWholeAndTheCacheKeepsItsEntries) {
  tree_.Add(kA, "a", {}, {kB}, {kD});
  tree_.Add(kB, "b", {kA}, {}, {});
  ArkCache source;
  source.Rebuild(tree_.Get(kA));
  const std::string good = source.Image();

  ArkCache cache;
  cache.ReadImage(good);
  ASSERT_EQ(cache.Size(), 2u);
  for (size_t cut = 0; cut < good.size(); ++cut) {
    SCOPED_TRACE(cut);
    EXPECT_THROW(cache.ReadImage(good.substr(0, cut)), BrokenCacheRecord);
    EXPECT_EQ(cache.Size(), 2u);
  }
  // Each 32-bit word of the image made huge, negative or one off: refused, or read as a sound
  // image of the same length; never a crash or an allocation of the stated size.
  for (size_t at = 0; at + 4 <= good.size(); ++at) {
    for (LONG value : {LONG{0x7FFFFFFF}, LONG{-1}, LONG{3}}) {
      std::string bytes = good;
      std::memcpy(bytes.data() + at, &value, 4);
      try {
        ArkCache other;
        other.ReadImage(bytes);
      } catch (const BrokenCacheRecord& broken) {
        EXPECT_LE(broken.at, bytes.size());
      }
    }
  }
}

TEST_F(ArkCacheTest, UnknownVersionsAndSetFormatsAreRefused) {
  tree_.Add(kA, "", {}, {}, {});
  ArkCache source;
  source.Rebuild(tree_.Get(kA));
  const std::string good = source.Image();
  // count(4) version(4) name length(4) id(16) icon(16) rights flag(1) parents format(4) ...
  const struct {
    size_t at;
    LONG value;
  } words[] = {{4, 1}, {4, 3}, {45, 0}, {45, 2}, {53, 2}};
  for (const auto& w : words) {
    std::string bytes = good;
    std::memcpy(bytes.data() + w.at, &w.value, 4);
    ArkCache cache;
    EXPECT_THROW(cache.ReadImage(bytes), BrokenCacheRecord) << w.at << " " << w.value;
    EXPECT_TRUE(cache.IsEmpty());
  }
}

TEST_F(ArkCacheTest, ARebuildReadsEveryCategoryOnceThroughSharedChildrenAndLoops) {
  // A diamond (A -> B, C -> D) and a loop in stale lists (D -> A).
  const GUID object = MakeGuid("{20000000-0000-0000-0000-000000000001}");
  tree_.Add(kA, "a", {kOutside, kD}, {kB, kC}, {});
  tree_.Add(kB, "b", {kA}, {kD}, {});
  tree_.Add(kC, "c", {kA}, {kD}, {});
  tree_.Add(kD, "d", {kB, kC}, {kA}, {object, object});
  ArkCache cache;
  cache.SetRoot(kA);
  cache.Rebuild(tree_.Get(kA));
  EXPECT_EQ(cache.Size(), 4u);
  for (const GUID& id : {kA, kB, kC, kD})
    EXPECT_EQ(tree_.ObjectListings(id), 1) << GuidToString(id);
  EXPECT_EQ(cache.FindEntry(kD)->Objects()->Ids(), std::vector<GUID>{object});
  EXPECT_EQ(Ids(cache.FindEntry(kD)->Parents()), (std::vector<GUID>{kB, kC}));

  // B loses its only parent: it goes, D stays under C without B among its parents.
  cache.DropOrphanedSubtree(cache.FindEntry(kB), kA);
  EXPECT_EQ(cache.FindEntry(kB), nullptr);
  ASSERT_NE(cache.FindEntry(kD), nullptr);
  EXPECT_EQ(Ids(cache.FindEntry(kD)->Parents()), std::vector<GUID>{kC});
  // C goes too, and with it D; the walk through the loop back to A ends, and the root stays.
  cache.DropOrphanedSubtree(cache.FindEntry(kC), kA);
  EXPECT_EQ(cache.Size(), 1u);
  ASSERT_NE(cache.FindEntry(kA), nullptr);
  EXPECT_EQ(Ids(cache.FindEntry(kA)->Parents()), std::vector<GUID>{kOutside});
}

TEST_F(ArkCacheTest, AWalkEndsWhenTheEnumeratorFailsWithoutAdvancing) {
  tree_.Add(kA, "a", {}, {kB}, {kC});
  tree_.Add(kB, "b", {kA}, {}, {});
  tree_.SetStuck(kA);  // its enumerators answer HasMore S_OK and fail every GetNext
  ArkCache cache;
  cache.Rebuild(tree_.Get(kA));
  ASSERT_EQ(cache.Size(), 1u);
  EXPECT_TRUE(cache.FindEntry(kA)->Subcats().IsEmpty());
  EXPECT_TRUE(cache.FindEntry(kA)->Objects()->IsEmpty());
}

TEST_F(ArkCacheTest, EnumeratorsWalkTheLiveSetAndAnswerMissingEntriesWithUnexpected) {
  tree_.Add(kA, "a", {}, {kB, kC, kD}, {});
  tree_.Add(kB, "b", {kA}, {}, {});
  tree_.Add(kC, "c", {kA}, {}, {});
  tree_.Add(kD, "d", {kA}, {}, {});
  ArkCache cache;
  cache.Rebuild(tree_.Get(kA));
  CacheEntry* a = cache.FindEntry(kA);
  cache.RemoveEntry(kC);
  ICacheEntryEnum* walk = nullptr;
  ASSERT_EQ(a->ListSubcats(&walk), S_OK);
  ICacheEntry* first = nullptr;
  ASSERT_EQ(walk->GetNext(&first), S_OK);
  first->Release();
  EXPECT_EQ(walk->HasObject(kB), S_OK);  // behind the position
  EXPECT_EQ(walk->HasObject(kOutside), S_FALSE);
  ICacheEntry* missing = nullptr;
  EXPECT_EQ(walk->GetNext(&missing), E_UNEXPECTED);  // C: no entry, the walk advanced
  // The set changes under the walk: D goes, B comes back; the walk goes on after C.
  a->Subcats().Remove(kD);
  EXPECT_EQ(walk->HasMore(), S_FALSE);
  EXPECT_EQ(walk->PeekAhead(&missing), PEL_E_ENDOFENUM);
  EXPECT_EQ(walk->IsFinite(), S_FALSE);
  walk->Release();
  a->Subcats().Insert(kD);
  ASSERT_EQ(a->ListSubcats(&walk), S_OK);
  EXPECT_EQ(Walk(walk), (std::vector<GUID>{kB, GUID_NULL, kD}));
}

// An entry or enumerator that a client still holds when its cache goes answers without touching
// the cache.
TEST_F(ArkCacheTest, EntriesAndEnumeratorsThatOutliveTheirCacheAnswerAFailure) {
  tree_.Add(kA, "a", {}, {kB}, {});
  tree_.Add(kB, "b", {kA}, {}, {});
  ICacheEntry* entry = nullptr;
  ICacheEntryEnum* walk = nullptr;
  {
    ArkCache cache;
    cache.Rebuild(tree_.Get(kA));
    ASSERT_EQ(
        cache.FindEntry(kA)->QueryInterface(IID_OF(ICacheEntry), reinterpret_cast<void**>(&entry)),
        S_OK);
    ASSERT_EQ(entry->ListSubcats(&walk), S_OK);
  }
  ICacheEntry* next = nullptr;
  EXPECT_EQ(walk->HasMore(), S_OK);
  EXPECT_EQ(walk->GetNext(&next), E_FAIL);
  EXPECT_EQ(walk->PeekAhead(&next), E_FAIL);
  EXPECT_EQ(next, nullptr);
  walk->Release();
  ICacheEntryEnum* later = nullptr;
  ASSERT_EQ(entry->ListSubcats(&later), S_OK);
  EXPECT_EQ(later->GetNext(&next), E_FAIL);
  later->Release();
  char* name = nullptr;
  EXPECT_EQ(entry->GetName(&name), S_OK);
  EXPECT_STREQ(name, "a");
  CoTaskMemFree(name);
  entry->Release();
}

}  // namespace
}  // namespace userarkstest
