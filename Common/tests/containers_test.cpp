// ValMap, ValList and StateStream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "Common/COM/IPtr.h"
#include "Common/NewMap.h"
#include "Common/StateStream.h"
#include "Common/tests/counted_object.h"
#include "Common/tests/memory_stream.h"
#include "Common/tests/report_fixture.h"

namespace {

using commontest::CountedObject;
using commontest::MemoryStream;
using commontest::ReportTest;

// A GUID whose first word puts it in the given bucket of a 17-bucket table.
GUID InBucket(uint32_t bucket, uint32_t lowBits = 0, uint8_t tail = 0) {
  // The low four bits of the first word don't affect the bucket: InBucket(2, 0xF) gives 0x2F, and
  // 0x2F >> 4 is 2. Keep lowBits below 16, or it spills into the bucket number. The tail byte
  // makes a different key without touching the first word.
  GUID g{};
  g.Data1 = (bucket << 4) | lowBits;
  g.Data4[7] = tail;
  return g;
}

// Insertion order is buckets 5, 3, 3, 16, while the walk gives 3, 2, 1, 4: bucket 3 with its
// newest entry first, then 5, then 16.
TEST(ValMap, IterationRunsBucketByBucketNewestFirstFromTheFirstNonEmptyBucket) {
  ValMap<GUID, int> map;
  map[InBucket(5)] = 1;
  map[InBucket(3)] = 2;
  map[InBucket(3, 0, 9)] = 3;  // same bucket, linked at its head
  map[InBucket(16)] = 4;
  // This start value is non-null, so the loop is entered and the first GetNextAssoc call finds the
  // first association by itself.
  POSITION pos = BEFORE_START_POSITION;
  std::vector<int> values;
  std::vector<POSITION> positions;
  while (pos) {
    GUID key{};
    int value = 0;
    map.GetNextAssoc(pos, key, value);
    values.push_back(value);
    // Recorded after the call, so each entry is the position of the following association, and the
    // last one is null.
    positions.push_back(pos);
  }
  EXPECT_EQ(values, (std::vector<int>{3, 2, 1, 4}));
  EXPECT_EQ(positions.back(), nullptr);
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template argument list.
  EXPECT_EQ((ValMap<GUID, int>().GetStartPosition()), nullptr);
}

// All three keys land in bucket 2, since 0x21 and 0x2F both shift down to 2. Keys a and c even
// share their first word, so only a comparison of the whole GUID separates them.
TEST(ValMap, CollidingKeysShareABucketAndAreToldApartByTheKey) {
  ValMap<GUID, int> map;
  const GUID a = InBucket(2, 0x1), b = InBucket(2, 0xF);  // first words differ in the low bits
  const GUID c = InBucket(2, 0x1, 7);                     // differs only outside the first word
  map.SetAt(a, 10);
  map.SetAt(b, 20);
  map.SetAt(c, 30);
  int v = 0;
  EXPECT_TRUE(map.Lookup(a, v) && v == 10);
  EXPECT_TRUE(map.Lookup(b, v) && v == 20);
  EXPECT_TRUE(map.Lookup(c, v) && v == 30);
  // New entries are linked at the head, so the chain is c, b, a, and this unlinks its last entry.
  // The lookup of c afterwards shows that the match was not made on the first word alone.
  EXPECT_TRUE(map.RemoveKey(a));
  EXPECT_FALSE(map.Lookup(a, v));
  EXPECT_TRUE(map.Lookup(c, v) && v == 30);
  EXPECT_FALSE(map.RemoveKey(a));
  EXPECT_EQ(map.GetCount(), 2);

  // 32-bit keys hash to key >> 4: 0x10 and 0x1F collide, 0x20 follows in the next bucket.
  ValMap<DWORD, int> numbers;
  numbers[0x20] = 3;
  numbers[0x10] = 1;
  numbers[0x1F] = 2;
  std::vector<DWORD> order;
  for (POSITION pos = numbers.GetStartPosition(); pos;) {
    DWORD key = 0;
    int value = 0;
    numbers.GetNextAssoc(pos, key, value);
    order.push_back(key);
  }
  EXPECT_EQ(order, (std::vector<DWORD>{0x1F, 0x10, 0x20}));
}

// Ten associations fill one block, so the block count shows whether a freed association is reused
// or fresh memory is taken.
TEST(ValMap, BlocksAreRecycledAndAllFreedWhenTheCountReturnsToZero) {
  ValMap<DWORD, int> map;
  EXPECT_FALSE(map.HasHashTable());
  // Removing from a map that has no hash table yet must simply report that nothing was found.
  EXPECT_FALSE(map.RemoveKey(1));
  for (DWORD k = 0; k < 10; ++k) map[k] = 1;
  EXPECT_EQ(map.GetBlockCount(), 1u);
  map.RemoveKey(3);
  map[100] = 1;  // takes the freed association
  EXPECT_EQ(map.GetBlockCount(), 1u);
  // Ten associations are live again at this point, so the eleventh needs a second block.
  map[101] = 1;
  EXPECT_EQ(map.GetBlockCount(), 2u);
  // These are the eleven live keys: 0 to 9 without 3, plus 100 and 101. Removing the last one
  // gives back the table and both blocks.
  for (DWORD k : {0u, 1u, 2u, 4u, 5u, 6u, 7u, 8u, 9u, 100u, 101u}) EXPECT_TRUE(map.RemoveKey(k));
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_FALSE(map.HasHashTable());
  EXPECT_EQ(map.GetBlockCount(), 0u);
  // An emptied map stays usable: the next insertion builds the table again with 17 buckets and one
  // block.
  map[7] = 7;
  EXPECT_TRUE(map.HasHashTable());
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  EXPECT_EQ(map.GetBlockCount(), 1u);
}

TEST(ValMap, HoldsOneReferenceOnEachValue) {
  // Declared outside the inner scope so that the count can still be read after the map is gone.
  int destroyed = 0;
  {
    ValMap<GUID, IPtr<CountedObject>> map;
    CountedObject* first = new CountedObject(&destroyed, 1);
    CountedObject* second = new CountedObject(&destroyed, 2);
    map.SetAt(InBucket(1), IPtr<CountedObject>(first));
    map.SetAt(InBucket(4), IPtr<CountedObject>(second));
    IPtr<CountedObject> out;
    ASSERT_TRUE(map.Lookup(InBucket(1), out));
    EXPECT_EQ(out->id, 1);
    // The second object is now stored under buckets 1 and 4, so the map holds two references to
    // it.
    map.SetAt(InBucket(1), IPtr<CountedObject>(second));  // replacing releases the old value
    EXPECT_EQ(destroyed, 0);                              // `out` still holds the first
    out = nullptr;
    EXPECT_EQ(destroyed, 1);
    map.RemoveKey(InBucket(1));
    EXPECT_EQ(destroyed, 1);  // the second is still in the map under another key
  }
  // Leaving the scope destroyed the map and with it the last reference to the second object.
  EXPECT_EQ(destroyed, 2);
}

TEST(ValMap, StringKeysCompareByteForByte) {
  ValMap<std::string, int> map;
  map["Name"] = 1;
  map["name"] = 2;
  map[""] = 3;
  // The explicit length keeps the embedded zero byte; built from the literal alone, the key would
  // end after "a".
  map[std::string("a\0b", 3)] = 4;
  int v = 0;
  EXPECT_TRUE(map.Lookup("Name", v) && v == 1);
  EXPECT_TRUE(map.Lookup("name", v) && v == 2);
  EXPECT_TRUE(map.Lookup("", v) && v == 3);
  EXPECT_TRUE(map.Lookup(std::string("a\0b", 3), v) && v == 4);
  // A comparison that stopped at the zero byte could take this key for the three-byte one.
  EXPECT_FALSE(map.Lookup("a", v));
  EXPECT_EQ(map.GetCount(), 4);
  EXPECT_TRUE(map.RemoveKey("Name"));
  EXPECT_FALSE(map.Lookup("Name", v));
}

TEST(ValList, KeepsOrderRecyclesNodesAndReleasesValues) {
  // Declared before the list, so it outlives it: the object still listed at the end of the test
  // has a valid counter to increment.
  int destroyed = 0;
  ValList<IPtr<CountedObject>> list;
  std::vector<POSITION> at;
  for (int i = 0; i < 12; ++i)
    at.push_back(list.AddTail(IPtr<CountedObject>(new CountedObject(&destroyed, i))));
  list.AddHead(IPtr<CountedObject>(new CountedObject(&destroyed, -1)));
  EXPECT_EQ(list.GetBlockCount(), 2u);
  // With -1 added at the head, at[0] is no longer the first node. The three removals therefore
  // cover two inner nodes and the tail, and the positions returned by AddTail must still be valid
  // here.
  list.RemoveAt(at[0]);
  list.RemoveAt(at[5]);
  list.RemoveAt(at[11]);  // the tail
  EXPECT_EQ(destroyed, 3);
  std::vector<int> ids;
  for (POSITION pos = list.GetHeadPosition(); pos;) ids.push_back(list.GetNext(pos)->id);
  EXPECT_EQ(ids, (std::vector<int>{-1, 1, 2, 3, 4, 6, 7, 8, 9, 10}));
  EXPECT_EQ(list.GetTail()->id, 10);
  ids.clear();
  // Walking backwards checks the links in the other direction, which the removals had to repair as
  // well.
  for (POSITION pos = list.GetTailPosition(); pos;) ids.push_back(list.GetPrev(pos)->id);
  EXPECT_EQ(ids.front(), 10);
  EXPECT_EQ(ids.back(), -1);
  while (!list.IsEmpty()) list.RemoveAt(list.GetHeadPosition());
  // Three objects went earlier and the remaining ten go here, which makes thirteen.
  EXPECT_EQ(destroyed, 13);
  EXPECT_EQ(list.GetBlockCount(), 0u);
  list.AddHead(IPtr<CountedObject>(new CountedObject(&destroyed)));
  EXPECT_EQ(list.GetBlockCount(), 1u);
}

class StateStreams : public ReportTest {};

TEST_F(StateStreams, WritesAndReadsFieldsAndGetLengthKeepsThePosition) {
  MemoryStream memory;
  StateStream stream(&memory);
  const DWORD fields[3] = {1, 0xDEADBEEF, 3};
  stream.Write(fields, sizeof fields);
  EXPECT_EQ(stream.Tell(), 12u);
  stream.Seek(4);
  EXPECT_EQ(stream.GetLength(), 12u);
  // Finding the length must not leave the stream at its end; otherwise the read below would start
  // at 12 and miss the second field.
  EXPECT_EQ(stream.Tell(), 4u);
  DWORD field = 0;
  stream.Read(&field, 4);
  EXPECT_EQ(field, 0xDEADBEEFu);
  EXPECT_EQ(stream.SeekToEnd(), 12u);
  // The position is 12 here, yet the length drops to 0, so Truncate discards the whole content and
  // not just what follows the position.
  stream.Truncate();
  EXPECT_EQ(stream.GetLength(), 0u);
}

TEST_F(StateStreams, ShortReadThrowsAndReadAvailableTakesWhatIsThere) {
  Configure(0, 8);
  MemoryStream memory;
  memory.bytes = {1, 2, 3, 4, 5, 6};
  StateStream stream(&memory);
  DWORD fields[2] = {0, 0};
  // Eight bytes are asked for and six exist. The logged status is 0x00000001, which is S_FALSE, a
  // success code, so a check for failure codes alone would let a short read pass.
  EXPECT_THROW(stream.Read(fields, sizeof fields), StateStreamError);
  ASSERT_EQ(LogLines().size(), 1u);
  EXPECT_EQ(Fields(LogLines()[0])[2], "COM interface or library failure");
  EXPECT_EQ(Fields(LogLines()[0])[7], "A COM interface method returned 0x00000001");
  EXPECT_THAT(Fields(LogLines()[0])[5], ::testing::EndsWith("StateStream.h"));

  // Back to the start, because the read that threw may have moved the position.
  stream.Seek(0);
  BYTE buffer[16] = {};
  EXPECT_EQ(stream.ReadAvailable(buffer, sizeof buffer), 6u);
  EXPECT_EQ(buffer[5], 6);
  // At the end of the data the answer is zero bytes, not an exception.
  EXPECT_EQ(stream.ReadAvailable(buffer, sizeof buffer), 0u);
}

TEST_F(StateStreams, FailedOrShortCallsThrow) {
  Configure(0, 8);
  MemoryStream memory;
  StateStream stream(&memory);
  memory.writeLimit = 2;
  EXPECT_THROW(stream.Write("abcd", 4), StateStreamError);
  // Lifts the write limit, so the calls below fail through failWith alone.
  memory.writeLimit = ~0u;
  memory.failWith = STG_E_ACCESSDENIED;
  BYTE b;
  EXPECT_THROW(stream.Write("a", 1), StateStreamError);
  EXPECT_THROW(stream.Read(&b, 1), StateStreamError);
  EXPECT_THROW(stream.ReadAvailable(&b, 1), StateStreamError);
  EXPECT_THROW(stream.Tell(), StateStreamError);
  EXPECT_THROW(stream.GetLength(), StateStreamError);
  EXPECT_THROW(stream.Truncate(), StateStreamError);
  std::vector<std::string> lines = LogLines();
  // One short write and six refused calls, each logging exactly one line. Index 1 is therefore the
  // first refused call, with STG_E_ACCESSDENIED as its status.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Fields(lines[1])[7], "A COM interface method returned 0x80030005");
}

}  // namespace
