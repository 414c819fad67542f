// The sorted set structure and its stored form, and enumerators without a collection.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "Common/StateStreamError.h"
#include "Common/tests/memory_stream.h"
#include "store/IdBag/GuidSnapshotEnum.h"
#include "store/IdBag/IdBagEnum.h"
#include "store/IdBag/IdBagSet.h"
#include "store/IdBag/tests/guid_values.h"

namespace {

using namespace idbagtest;
using commontest::MemoryStream;

std::vector<GUID> Contents(const IdBagSet& set) { return {set.begin(), set.end()}; }

// Least significant byte first whatever the host's byte order: Le32(0x7FFFFFFF) gives FF FF FF 7F.
// The tests compare stored headers with these bytes and build streams from them.
std::vector<BYTE> Le32(uint32_t v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
          static_cast<BYTE>(v >> 24)};
}

TEST(IdBagSet, OrdersByFieldsNotByMemoryImageAndKeepsEachGuidOnce) {
  IdBagSet set;
  // high4 and low2 share Data1, so Data2 decides: 0 sorts before 1, and the 0xFF at the end of
  // high4 is not reached. On a little-endian host the memory image of G(0x100) starts 00 01 and
  // would sort before G(1), which starts 01 00; by fields it comes last.
  const GUID high4 = {0x00000001, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xFF}};
  const GUID low2 = {0x00000001, 0x0001, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  for (GUID id : {G(0x100), low2, G(1), high4, G(1), G(0x100)}) set.Insert(id);
  EXPECT_EQ(Contents(set), (std::vector<GUID>{G(1), high4, low2, G(0x100)}));
  EXPECT_TRUE(set.changed());
  // Removing an absent GUID answers false and takes nothing out, so the four contents drop to
  // three only through low2.
  EXPECT_FALSE(set.Remove(G(7)));
  EXPECT_TRUE(set.Remove(low2));
  EXPECT_EQ(set.Size(), 3u);
}

TEST(IdBagSet, StoredFormRoundTripsByteExact) {
  IdBagSet set;
  // The fixed seed gives the same GUIDs on every run, so a failure can be repeated.
  std::mt19937 random(7);
  // The model for order and duplicates. Sizes are checked against it and not against 1000, since a
  // repeated GUID would be stored once.
  std::set<GUID, GuidLess> expected;
  for (int i = 0; i < 1000; ++i) {
    GUID id{};
    id.Data1 = random();
    id.Data2 = static_cast<uint16_t>(random());
    id.Data4[7] = static_cast<uint8_t>(random());
    set.Insert(id);
    expected.insert(id);
  }
  MemoryStream stream;
  StateStream out(&stream);
  set.Write(out);
  EXPECT_FALSE(set.changed());
  // Eight bytes of header, the version and the count at four bytes each, then 16 bytes for each
  // GUID.
  ASSERT_EQ(stream.bytes.size(), 8 + 16 * expected.size());
  EXPECT_EQ(std::vector<BYTE>(stream.bytes.begin(), stream.bytes.begin() + 4), Le32(1));
  EXPECT_EQ(std::vector<BYTE>(stream.bytes.begin() + 4, stream.bytes.begin() + 8),
            Le32(static_cast<uint32_t>(expected.size())));
  const GUID& first = *expected.begin();
  EXPECT_EQ(std::vector<BYTE>(stream.bytes.begin() + 8, stream.bytes.begin() + 12),
            Le32(first.Data1));

  stream.position = 0;
  IdBagSet read;
  StateStream in(&stream);
  read.Read(in);
  EXPECT_EQ(Contents(read), std::vector<GUID>(expected.begin(), expected.end()));
  EXPECT_FALSE(read.changed());

  MemoryStream again;
  StateStream rewrite(&again);
  read.Write(rewrite);
  EXPECT_EQ(again.bytes, stream.bytes);
}

TEST(IdBagSet, ReadingOddStoredForms) {
  auto bytes = [](std::vector<std::vector<BYTE>> parts) {
    std::vector<BYTE> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // A stored GUID starts with the low byte of Data1, so these two images read back as G(2) and
  // G(1).
  std::vector<BYTE> guid2(16, 0), guid1(16, 0);
  guid2[0] = 2;
  guid1[0] = 1;
  const struct {
    const char* what;
    std::vector<BYTE> stored;
    std::vector<GUID> contents;
    bool throws;
  } cases[] = {
      {"another version reads nothing more", bytes({Le32(2), Le32(1), guid1}), {}, false},
      {"a negative count is empty", bytes({Le32(1), Le32(0xFFFFFFFF), guid1}), {}, false},
      {"out of order comes back sorted",
       bytes({Le32(1), Le32(2), guid2, guid1}),
       {G(1), G(2)},
       false},
      {"a duplicate is kept once", bytes({Le32(1), Le32(2), guid1, guid1}), {G(1)}, false},
      {"a huge count ends with the stream",
       bytes({Le32(1), Le32(0x7FFFFFFF), guid1}),
       {G(1)},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryStream stream;
    stream.bytes = c.stored;
    StateStream in(&stream);
    IdBagSet set;
    // Put in before the read so that each case also shows Read dropping the earlier content, even
    // where it yields nothing or throws.
    set.Insert(G(9));
    if (c.throws)
      EXPECT_THROW(set.Read(in), StateStreamError);
    else
      set.Read(in);
    // Checked after a throw too: with the huge count, G(1) was read before the stream ran out and
    // stays in the set.
    EXPECT_EQ(Contents(set), c.contents);
  }
}

// An enumerator without a collection ends every consumer's loop at once.
TEST(GuidEnumerators, WithoutACollectionHasMoreAnswersNo) {
  IObjectEnum* snapshot = new GuidSnapshotEnum();
  IObjectEnum* setWalk = new IdBagEnum(nullptr, nullptr);
  for (IObjectEnum* e : {snapshot, setWalk}) {
    // Takes the reference that the Release calls at the end give back.
    e->AddRef();
    EXPECT_EQ(e->HasMore(), S_FALSE);
    // A marker value: the calls that answer the end must leave the out parameter as it was.
    GUID id = G(5);
    EXPECT_EQ(e->GetNext(&id), PEL_E_ENDOFENUM);
    EXPECT_EQ(e->PeekAhead(&id), PEL_E_ENDOFENUM);
    EXPECT_EQ(id, G(5));
    EXPECT_EQ(e->IsFinite(), S_FALSE);
  }
  EXPECT_EQ(snapshot->HasObject(G(5)), S_FALSE);
  snapshot->Release();
  setWalk->Release();
}

}  // namespace
