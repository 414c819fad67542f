// The shapes the insertion and removal steps make, the key orders, references held by the
// tree, and the exact bytes of the stored form.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Common/btree/tests/tree_test_support.h"

namespace {

using btreetest::Image;
using btreetest::InsertInt;
using btreetest::IntRecord;
using btreetest::IntTree;
using btreetest::MakeId;
using btreetest::Shape;

// Pins down what the trees do in cases small enough to work out by hand. A row of the shape table
// holds keys to insert, keys to remove afterwards and the text Shape prints for the result, and
// one test replays every row on a new tree. The other tests read sorted keys back, compare stored
// bytes with images written by hand, and exercise the two record types without a tree.
// IntRecord::live is one count shared by all integer trees, so a tree must be gone before another
// test relies on that count.
struct ShapeCase {
  const char* name;
  std::vector<int> inserts;
  std::vector<int> removes;
  const char* shape;
};

// A node holds at most 5 keys, and below the root at least 2. Removing 1 from [3 6]([1 2] [4 5] [7
// 8 9]) finds the left leaf and its neighbour both at the minimum, so the spare key comes from the
// far leaf. In effect 7 goes up and 6 down into the middle, 4 goes up and 3 down on the left,
// which leaves [4 7]([2 3] [5 6] [8 9]).
const ShapeCase kShapeCases[] = {
    {"empty tree, remove finds nothing", {}, {1}, "[]"},
    {"five keys fill the root leaf", {1, 2, 3, 4, 5}, {}, "[1 2 3 4 5]"},
    {"the sixth key splits the root, then lands after 5",
     {1, 2, 3, 4, 5, 6},
     {},
     "[3]([1 2] [4 5 6])"},
    {"a key equal to no separator descends by count",
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     {},
     "[3 6]([1 2] [4 5] [7 8 9])"},
    {"removing the root's key merges and collapses", {1, 2, 3, 4, 5, 6}, {6, 3}, "[1 2 4 5]"},
    {"removing an absent key merges and collapses", {1, 2, 3, 4, 5, 6}, {6, 10}, "[1 2 3 4 5]"},
    {"borrows across the middle child from the right",
     {1, 2, 3, 4, 5, 6, 7, 8, 9},
     {1},
     "[4 7]([2 3] [5 6] [8 9])"},
    {"borrows across the middle child from the left",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
     {9, 8},
     "[2 5]([0 1] [3 4] [6 7])"},
    {"the left donor wins at equal distance",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 0},
     {4},
     "[2 6]([0 1] [3 5] [7 8 9])"},
    {"an inner key takes its predecessor", {1, 2, 3, 4, 5, 6, 0}, {3}, "[2]([0 1] [4 5 6])"},
    {"an inner key takes its successor", {1, 2, 3, 4, 5, 6}, {3}, "[4]([1 2] [5 6])"},
    {"a key equal to the median that moved up stays left of it",
     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 9},
     {},
     "[3 6 9]([1 2] [4 5] [7 8 9] [10 11])"},
};

TEST(BTreeShape, InsertAndRemoveMakeTheseShapes) {
  for (const ShapeCase& c : kShapeCases) {
    SCOPED_TRACE(c.name);
    {
      // The inner block destroys the tree before the last check, which expects no live record.
      IntTree tree;
      for (int k : c.inserts) InsertInt(tree, k);
      for (int k : c.removes) tree.Remove(k);
      EXPECT_EQ(Shape(tree), c.shape);
      std::multiset<int> present(c.inserts.begin(), c.inserts.end());
      // Judged by the inserts alone, so a row that inserts a key twice is checked with equal
      // neighbours allowed.
      const bool unique = std::set<int>(present.begin(), present.end()).size() == present.size();
      EXPECT_EQ(btreetest::CheckInvariants(tree, unique), "");
      // One record per entry is alive: removed entries released theirs.
      for (int k : c.removes)
        if (auto it = present.find(k); it != present.end()) present.erase(it);
      EXPECT_EQ(IntRecord::live, static_cast<int>(present.size()));
    }
    EXPECT_EQ(IntRecord::live, 0) << "destroying the tree releases every record";
  }
}

TEST(BTreeShape, FindAndCollectSeeEveryEntryOnce) {
  IntTree tree;
  EXPECT_EQ(tree.Find(1), nullptr);
  ValMap<int32_t, IntRecord*> none;
  tree.Collect(none);
  EXPECT_TRUE(none.IsEmpty());

  // Only even keys go in, so the odd ones below probe the gaps between neighbours, and 79 probes
  // past the last key.
  for (int k = 0; k < 40; ++k) InsertInt(tree, k * 2, k);
  for (int k = 0; k < 40; ++k) {
    ASSERT_NE(tree.Find(k * 2), nullptr);
    EXPECT_EQ(tree.Find(k * 2)->tag, k);
    EXPECT_EQ(tree.Find(k * 2 + 1), nullptr);
  }
  ValMap<int32_t, IntRecord*> all;
  tree.Collect(all);
  EXPECT_EQ(all.GetCount(), 40);
  IntRecord* record = nullptr;
  EXPECT_TRUE(all.Lookup(78, record) && record == tree.Find(78));

  // The records die here although the tree object lives on, so the plain pointers in the map and
  // in record must not be followed after this.
  tree.Clear();
  EXPECT_TRUE(tree.IsEmpty());
  EXPECT_EQ(IntRecord::live, 0);
}

// The order of the first field that differs decides, not the memory image.
TEST(BTreeKeys, GuidsSortFieldByField) {
  // The second and third values differ in the first two bytes of Data4, 00 FF against 01 00. Read
  // as a little-endian number they would be FF00 and 0001 and sort the other way round.
  const GUID ordered[] = {
      MakeGuid("{00000000-0000-0000-0000-000000000000}"),
      MakeGuid("{00000000-0000-0000-00FF-000000000000}"),
      MakeGuid("{00000000-0000-0000-0100-000000000000}"),  // Data4 byte by byte from its first
      MakeGuid("{00000000-0000-0001-0000-000000000000}"),
      MakeGuid("{00000000-0000-0100-0000-000000000000}"),  // Data3 as a number
      MakeGuid("{00000000-0001-0000-0000-000000000000}"),
      MakeGuid("{00000000-0100-0000-0000-000000000000}"),  // Data2 as a number
      MakeGuid("{00000001-0000-0000-0000-000000000000}"),
      MakeGuid("{00000100-0000-0000-0000-000000000000}"),  // image 00 01 00 00 < 01 00 00 00
      MakeGuid("{FFFFFFFF-0000-0000-0000-000000000000}"),  // Data1 unsigned
  };
  GuidTree tree;
  for (int i = 9; i >= 0; --i) {  // descending, so the tree must sort them
    tree.Insert(ordered[i], FacePtr<ObjectRecord>(new ObjectRecord(ordered[i])));
  }
  std::vector<std::pair<GUID, ObjectRecord*>> walked;
  btreetest::InOrder(tree, walked);
  ASSERT_EQ(walked.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(walked[i].first, ordered[i]) << i;
    EXPECT_EQ(tree.Find(ordered[i]), walked[i].second);
  }
}

TEST(BTreeKeys, NamesAreCaseSensitiveUnsignedBytesPrefixFirst) {
  // The last name starts with byte C3, which is negative as a signed char and would then sort
  // before "B" instead of after "z".
  const char* ordered[] = {"", "B", "a", "ab", "abc", "b", "z", "\xC3\xA9"};
  NameTree tree;
  for (int i = 7; i >= 0; --i)
    tree.Insert(StringKey(ordered[i]), FacePtr<NameRecord>(new NameRecord(ordered[i], MakeId(1))));
  tree.Insert(StringKey("Alpha"), FacePtr<NameRecord>(new NameRecord("Alpha", MakeId(1))));
  tree.Insert(StringKey("alpha"), FacePtr<NameRecord>(new NameRecord("alpha", MakeId(2))));

  std::vector<std::pair<StringKey, NameRecord*>> walked;
  btreetest::InOrder(tree, walked);
  std::vector<std::string> keys;
  for (auto& [key, record] : walked) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"", "Alpha", "B", "a", "ab", "abc", "alpha", "b", "z",
                                            "\xC3\xA9"}));
  EXPECT_EQ(tree.Find(StringKey("ALPHA")), nullptr);
  ASSERT_NE(tree.Find(StringKey("alpha")), nullptr);
  // The two spellings carry different ids, so the id proves which record the lookup reached.
  EXPECT_EQ(tree.Find(StringKey("alpha"))->Ids()[0], MakeId(2));
  EXPECT_EQ(StringKey::FromText(nullptr), StringKey(""));

  ValMap<StringKey, NameRecord*> collected;
  tree.Collect(collected);
  // Eight names and two spellings of alpha; a map that ignored case would merge these and "B" with
  // "b", and hold 8.
  EXPECT_EQ(collected.GetCount(), 10);
  NameRecord* found = nullptr;
  EXPECT_TRUE(collected.Lookup(StringKey("Alpha"), found) && found->Name() == "Alpha");
}

TEST(BTreeStoredForm, EmptyTreeIsSixBytes) {
  EXPECT_EQ(btreetest::StoredBytes(GuidTree()), (std::vector<BYTE>{3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(btreetest::StoredBytes(NameTree()), (std::vector<BYTE>{3, 0, 0, 0, 0, 0}));
}

TEST(BTreeStoredForm, NodesArePreOrderWithLittleEndianFields) {
  IntTree tree;
  for (int k = 1; k <= 6; ++k) InsertInt(tree, k, 100 + k);
  ASSERT_EQ(Shape(tree), "[3]([1 2] [4 5 6])");
  // The key is written twice because the record stores its own copy before the tag: 3 becomes 3,
  // 3, 103. With 12 bytes for each of six entries and 6 for each of three node headers, the image
  // has 90 bytes.
  auto entry = [](Image& image, uint32_t k) { image.U32(k).U32(k).U32(100 + k); };
  Image expected;
  expected.Node(1, 2);
  entry(expected, 3);
  expected.Node(2, 0);
  entry(expected, 1);
  entry(expected, 2);
  expected.Node(3, 0);
  for (uint32_t k : {4, 5, 6}) entry(expected, k);
  EXPECT_EQ(btreetest::StoredBytes(tree), expected.bytes);
}

TEST(BTreeStoredForm, IndexRecordsHaveTheirStoredLayout) {
  const GUID id = MakeGuid("{01020304-0506-0708-090A-0B0C0D0E0F10}");
  // Data1, Data2 and Data3 are stored low byte first, while the eight bytes of Data4 keep their
  // order.
  const std::vector<BYTE> idBytes = {4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16};
  const GUID other = MakeGuid("{00000001-0000-0000-0000-000000000000}");

  GuidTree objects;
  FacePtr<ObjectRecord> object(new ObjectRecord(id));
  object->AddName("P");
  object->AddName("QR");  // the head
  objects.Insert(id, object);
  std::vector<BYTE> want = {3, 0, 1, 0, 0, 0};
  // Once as the entry's key and once as the GUID inside the record.
  for (int twice = 0; twice < 2; ++twice) want.insert(want.end(), idBytes.begin(), idBytes.end());
  // A count of 2, then each name behind its length, with the name added last in front.
  want.insert(want.end(), {2, 0, 0, 0, 2, 0, 0, 0, 'Q', 'R', 1, 0, 0, 0, 'P'});
  EXPECT_EQ(btreetest::StoredBytes(objects), want);

  NameTree names;
  FacePtr<NameRecord> name(new NameRecord("ab", id));
  EXPECT_TRUE(name->Insert(other));
  EXPECT_FALSE(name->Insert(id));
  names.Insert(StringKey("ab"), name);
  // After the header come the key, the record's own name, the set version 1 and the count of 2
  // GUIDs.
  want = {
      3, 0, 1, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 2, 0, 0, 0, 'a', 'b', 1, 0, 0, 0,
      2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0,   0,   0, 0, 0, 0, 0,   0,   0, 0};  // `other` sorts first
  want.insert(want.end(), idBytes.begin(), idBytes.end());
  EXPECT_EQ(btreetest::StoredBytes(names), want);

  // Read back, both records are whole again.
  GuidTree objectsBack;
  NameTree namesBack;
  ASSERT_EQ(btreetest::LoadBytes(objectsBack, btreetest::StoredBytes(objects)), S_OK);
  ASSERT_EQ(btreetest::LoadBytes(namesBack, btreetest::StoredBytes(names)), S_OK);
  ASSERT_NE(objectsBack.Find(id), nullptr);
  // A reader that put each name it read at the front would return "P" before "QR".
  EXPECT_EQ(objectsBack.Find(id)->Names(), (std::deque<std::string>{"QR", "P"}));
  ASSERT_NE(namesBack.Find(StringKey("ab")), nullptr);
  EXPECT_EQ(namesBack.Find(StringKey("ab"))->Ids(), (std::vector<GUID>{other, id}));
}

TEST(BTreeRecords, NameSetsStaySortedAndObjectListsKeepEveryMapping) {
  NameRecord name("n", MakeId(2));
  EXPECT_TRUE(name.Insert(MakeId(1)));
  EXPECT_FALSE(name.Insert(MakeId(2)));
  // By its bytes in little-endian memory, 00 01 00 00, this id would come before MakeId(1);
  // compared as a number it goes last.
  EXPECT_TRUE(name.Insert(MakeId(0x100)));
  EXPECT_EQ(name.Ids(), (std::vector<GUID>{MakeId(1), MakeId(2), MakeId(0x100)}));
  EXPECT_TRUE(name.Contains(MakeId(2)));
  EXPECT_TRUE(name.Remove(MakeId(2)));
  EXPECT_FALSE(name.Remove(MakeId(2)));
  EXPECT_FALSE(name.Contains(MakeId(2)));

  ObjectRecord object(MakeId(7));
  object.AddName("n");
  object.AddName("m");
  object.AddName("n");
  EXPECT_EQ(object.Names(), (std::deque<std::string>{"n", "m", "n"}));
  // The list reads the same from both ends, so what remains tells which "n" went: removing the
  // last one would leave "n", "m".
  EXPECT_TRUE(object.RemoveName("n"));  // the first one only
  EXPECT_EQ(object.Names(), (std::deque<std::string>{"m", "n"}));
  EXPECT_FALSE(object.RemoveName("N"));
}

}  // namespace
