// Random inserts, removals and lookups against the standard ordered containers, with the tree's
// invariants checked as it changes and its stored form read back after every batch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common/btree/tests/tree_test_support.h"

namespace {

using btreetest::CheckInvariants;
using btreetest::InOrder;
using btreetest::IntRecord;
using btreetest::IntTree;

// Each test applies the same random operations to a tree and to a standard ordered container and
// stops at the first difference. RunAgainstMap holds the loop for unique keys and takes the
// building of keys and records from a case struct, so the object and name trees share it. The tag,
// a running number kept inside the record, shows that a key still leads to its latest record. The
// multiset test has its own loop and compares keys, their order and the number of live records
// instead.
constexpr int kOperations = 300000;
constexpr int kBatch = 10000;
constexpr int kCheckEvery = 500;
constexpr int kKeySpace = 4000;

// Object tree: keys differ in every GUID field, so the field-wise order matters.
struct GuidCase {
  using Tree = GuidTree;
  using Key = GUID;
  using Record = ObjectRecord;
  using Less = GuidLess;
  // The fields are the digits of k in a mixed radix of 5, 7 and 3, with the rest in Data4, so
  // different k give different GUIDs: 3999 becomes 4, 1, 0 and 38. The rest fits its byte while
  // kKeySpace is at most 26880.
  static GUID KeyOf(int k) {
    return btreetest::MakeId(static_cast<uint32_t>(k % 5), static_cast<uint16_t>(k / 5 % 7),
                             static_cast<uint16_t>(k / 35 % 3), static_cast<uint8_t>(k / 105));
  }
  // The tag is stored as the record's only name, so it goes through the stored form too and TagOf
  // can read it from the front.
  static FacePtr<ObjectRecord> Make(const GUID& key, int tag) {
    FacePtr<ObjectRecord> record(new ObjectRecord(key));
    record->AddName(std::to_string(tag));
    return record;
  }
  static int TagOf(const ObjectRecord& record) { return std::stoi(record.Names().front()); }
};

// Name tree: decimal keys (many are prefixes of others), some behind "a" or "A".
struct NameCase {
  using Tree = NameTree;
  using Key = StringKey;
  using Record = NameRecord;
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const {
      return std::lexicographical_compare(
          a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
          });
    }
  };
  // The number is part of the key, so no two k collide: 12 gives "a12", 13 gives "A13", and 14
  // gives "14", a prefix of the key for 140.
  static StringKey KeyOf(int k) {
    static const char* const kPrefixes[] = {"a", "A", ""};
    return StringKey(kPrefixes[k % 3] + std::to_string(k));
  }
  static FacePtr<NameRecord> Make(const StringKey& key, int tag) {
    return FacePtr<NameRecord>(new NameRecord(key, btreetest::MakeId(static_cast<uint32_t>(tag))));
  }
  static int TagOf(const NameRecord& record) {
    return static_cast<int>(record.Ids().front().Data1);
  }
};

// The ASSERT macros return from this function only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well.
template <class C>
void ExpectSameContentAndRoundTrip(const typename C::Tree& tree,
                                   const std::map<typename C::Key, int, typename C::Less>& model) {
  std::vector<std::pair<typename C::Key, typename C::Record*>> walked;
  InOrder(tree, walked);
  ASSERT_EQ(walked.size(), model.size());
  size_t i = 0;
  for (const auto& [key, tag] : model) {
    ASSERT_TRUE(walked[i].first == key) << i;
    ASSERT_EQ(C::TagOf(*walked[i].second), tag) << i;
    ++i;
  }

  const std::vector<BYTE> bytes = btreetest::StoredBytes(tree);
  typename C::Tree loaded;
  ASSERT_EQ(btreetest::LoadBytes(loaded, bytes), S_OK);
  ASSERT_EQ(btreetest::StoredBytes(loaded), bytes) << "the shape survives the round trip";
  ValMap<typename C::Key, typename C::Record*> collected;
  loaded.Collect(collected);
  // With the counts equal, a hit for every model key below rules out extra keys in the loaded
  // tree.
  ASSERT_EQ(collected.GetCount(), static_cast<int>(model.size()));
  for (const auto& [key, tag] : model) {
    typename C::Record* record = nullptr;
    ASSERT_TRUE(collected.Lookup(key, record));
    ASSERT_EQ(C::TagOf(*record), tag);
  }
}

// Unique keys, as the index keeps them: it looks a key up before it inserts it.
template <class C>
void RunAgainstMap(uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> keys(0, kKeySpace - 1);
  std::uniform_int_distribution<int> rolls(0, 99);
  typename C::Tree tree;
  std::map<typename C::Key, int, typename C::Less> model;
  int nextTag = 1;

  for (int op = 1; op <= kOperations; ++op) {
    const typename C::Key key = C::KeyOf(keys(rng));
    typename C::Record* found = tree.Find(key);
    auto it = model.find(key);
    ASSERT_EQ(found != nullptr, it != model.end()) << "operation " << op;
    if (found) {
      ASSERT_EQ(C::TagOf(*found), it->second) << "operation " << op;
    }
    const int roll = rolls(rng);
    // Half the rolls insert and 40 in 100 remove, but inserts act only on absent keys and removals
    // only on present ones. The size therefore settles where 0.5 times the absent share equals 0.4
    // times the present share: 5/9 of the 4000 keys, some 2200 entries.
    if (roll < 50) {
      if (!found) {
        tree.Insert(key, C::Make(key, nextTag));
        // The tag moves on with each insert, so a key inserted again after its removal would
        // expose a stale record.
        model[key] = nextTag++;
      }
    } else if (roll < 90) {
      // Absent keys are passed too, because a removal that finds nothing can still merge nodes.
      tree.Remove(key);
      model.erase(key);
    }
    if (op % kCheckEvery == 0) {
      ASSERT_EQ(CheckInvariants(tree, true), "") << "operation " << op;
    }
    if (op % kBatch == 0) {
      ASSERT_NO_FATAL_FAILURE(ExpectSameContentAndRoundTrip<C>(tree, model));
    }
  }

  // Empty the tree in random order, down to the collapsed empty root.
  std::vector<typename C::Key> left;
  for (const auto& entry : model) left.push_back(entry.first);
  std::shuffle(left.begin(), left.end(), rng);
  for (size_t i = 0; i < left.size(); ++i) {
    tree.Remove(left[i]);
    model.erase(left[i]);
    if (i % 50 == 0) {
      ASSERT_EQ(CheckInvariants(tree, true), "") << "draining, step " << i;
      ASSERT_NO_FATAL_FAILURE(ExpectSameContentAndRoundTrip<C>(tree, model));
    }
  }
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(btreetest::StoredBytes(tree), (std::vector<BYTE>{3, 0, 0, 0, 0, 0}));
}

TEST(BTreeRandom, ObjectTreeMatchesAMapAndRoundTrips) { RunAgainstMap<GuidCase>(20240601); }

TEST(BTreeRandom, NameTreeMatchesAMapAndRoundTrips) { RunAgainstMap<NameCase>(19990117); }

// The tree itself keeps equal keys: as a multimap of keys, every record released on removal.
TEST(BTreeRandom, EqualKeysBehaveAsAMultiset) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> keys(0, 299);
  std::uniform_int_distribution<int> rolls(0, 99);
  {
    IntTree tree;
    std::multiset<int> model;
    for (int op = 1; op <= kOperations; ++op) {
      const int key = keys(rng);
      IntRecord* found = tree.Find(key);
      ASSERT_EQ(found != nullptr, model.count(key) > 0) << "operation " << op;
      if (found) {
        ASSERT_EQ(found->key, key);
      }
      const int roll = rolls(rng);
      // 52 inserts against at most 43 removals in 100 add at least 0.09 entries per operation on
      // average, about 27000 over the run. That is some 90 entries for each of the 300 keys, so
      // equal keys spread over many nodes.
      if (roll < 52) {
        btreetest::InsertInt(tree, key);
        model.insert(key);
      } else if (roll < 95) {
        tree.Remove(key);
        // Erasing by iterator drops one entry, as the tree does; erasing by key would drop all
        // equal ones.
        if (auto it = model.find(key); it != model.end()) model.erase(it);
      }
      if (op % kCheckEvery == 0) {
        ASSERT_EQ(CheckInvariants(tree, false), "") << "operation " << op;
        ASSERT_EQ(IntRecord::live, static_cast<int>(model.size())) << "operation " << op;
      }
      if (op % kBatch == 0) {
        std::vector<std::pair<int32_t, IntRecord*>> walked;
        InOrder(tree, walked);
        std::vector<int> walkedKeys;
        for (const auto& [k, record] : walked) {
          ASSERT_EQ(record->key, k);
          walkedKeys.push_back(k);
        }
        ASSERT_EQ(walkedKeys, std::vector<int>(model.begin(), model.end()));
      }
    }
  }
  EXPECT_EQ(IntRecord::live, 0);
}

}  // namespace
