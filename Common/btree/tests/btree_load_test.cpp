// Loading stored trees: damaged, truncated and hostile images fail with a status and leave the
// tree as it was; stored strings read in their escaped and negative-length forms.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "Common/btree/tests/tree_test_support.h"
#include "testsupport/tamsel_home.h"

// The largest single allocation since the last reset: a hostile count or length must never make
// the loader ask for memory in proportion to what the image claims rather than what it holds.
namespace {
std::atomic<size_t> largestRequest{0};
// Raises largestRequest to size if size is greater, then allocates. A failed exchange loads the
// current maximum into seen, so the loop ends once this size is stored or another thread has
// stored one at least as large.
void* Allocate(size_t size) {
  size_t seen = largestRequest.load(std::memory_order_relaxed);
  while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
  }
  // malloc(0) may return null, which here would look like exhausted memory, so a request for 0
  // bytes asks for 1.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
}  // namespace
// Replacing the global operators counts the allocations of the loader's nodes and containers too.
// The delete forms below must call free, because the memory came from malloc.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

using btreetest::CheckInvariants;
using btreetest::Image;
using btreetest::LoadBytes;
using btreetest::MakeId;
using btreetest::StoredBytes;

// In-order keys 1..17 in the fewest entries a tree of height 3 can hold.
Image MinimalHeightThree() {
  // The root holds 9, its children 3, 6 and 12, 15, and six leaves hold two keys each, from 1, 2
  // up to 16, 17. That is 2 * 3^2 - 1 = 17 entries of at least 36 bytes, 612 bytes in all, and 612
  // / 36 = 17 is just enough for MaxHeight to allow a third level.
  Image image;
  image.Node(1, 2).ObjectEntry(9);
  for (uint32_t base : {0u, 9u}) {
    image.Node(2, 3).ObjectEntry(base + 3).ObjectEntry(base + 6);
    for (uint32_t leaf : {1u, 4u, 7u})
      image.Node(2, 0).ObjectEntry(base + leaf).ObjectEntry(base + leaf + 1);
  }
  return image;
}

// Node after node, each the first child of the one before, far deeper than a sound tree.
Image DeepChain(int levels) {
  // With levels = 3 the nodes hold 6, 7, then 4, 5, then 2, 3: each lies below its parent's first
  // key, so the order check passes all the way down. Each node announces three children but only
  // the first can follow, and the depth bound has to stop the reader long before the chain ends.
  Image image;
  for (int d = 0; d < levels; ++d) {
    const uint32_t base = 2 * static_cast<uint32_t>(levels - d);
    image.Node(2, 3).ObjectEntry(base).ObjectEntry(base + 1);
  }
  return image;
}

struct LoadCase {
  const char* name;
  bool nameTree;
  std::vector<BYTE> bytes;
  HRESULT expected;
};

std::vector<LoadCase> LoadCases() {
  const HRESULT corrupt = STG_E_DOCFILECORRUPT;
  auto objects = [](const char* name, const Image& image, HRESULT hr) {
    return LoadCase{name, false, image.bytes, hr};
  };
  auto names = [](const char* name, const Image& image, HRESULT hr) {
    return LoadCase{name, true, image.bytes, hr};
  };
  Image leafA = Image().Node(2, 0).ObjectEntry(1).ObjectEntry(2);
  // Padding after some faulty images gives the depth bound room, so that the intended check is
  // reached. The image whose child holds one entry has only four entries, while height 2 takes 2 *
  // 3 - 1 = 5; its 4096 extra bytes let the reader descend to the child and refuse its count. The
  // damaged cases all expect the same status, so the table does not show which check refused an
  // image.
  return {
      objects("a sound tree of height 3 at the size bound", MinimalHeightThree(), S_OK),
      objects("bytes after the tree are not read", Image(MinimalHeightThree()).Pad(7), S_OK),
      objects("an empty stream", Image(), corrupt),
      objects("a header cut short", Image().Bytes({3, 0, 0}), corrupt),
      objects("degree 2", Image().Node(0, 0, 2), corrupt),
      objects("degree 4 in a child",
              Image()
                  .Node(1, 2)
                  .ObjectEntry(3)
                  .Node(2, 0, 4)
                  .ObjectEntry(1)
                  .ObjectEntry(2)
                  .Node(2, 0)
                  .ObjectEntry(4)
                  .ObjectEntry(5),
              corrupt),
      objects(
          "six entries",
          [] {
            // The count is one above kMaxEntries and is refused before any entry is read; the
            // ascending keys leave it as the only fault.
            Image image;
            image.Node(6, 0);
            for (uint32_t k = 1; k <= 6; ++k) image.ObjectEntry(k);
            return image;
          }(),
          corrupt),
      objects("an entry count with its top bit set", Image().Node(0x8000, 0), corrupt),
      objects("a child count with its top bit set", Image().Node(1, 0x8002).ObjectEntry(1),
              corrupt),
      objects("as many children as entries",
              Image().Node(1, 1).ObjectEntry(5).Node(2, 0).ObjectEntry(1).ObjectEntry(2), corrupt),
      objects("a root without entries but with a child",
              Image().Node(0, 1).Node(2, 0).ObjectEntry(1).ObjectEntry(2).Pad(4096), corrupt),
      objects("a child holding one entry",
              Image()
                  .Node(1, 2)
                  .ObjectEntry(5)
                  .Node(1, 0)
                  .ObjectEntry(1)
                  .Node(2, 0)
                  .ObjectEntry(6)
                  .ObjectEntry(7)
                  .Pad(4096),
              corrupt),
      objects(
          "leaves at different depths",
          [] {
            // The first child is a leaf at depth 2, which sets leafDepth to 2. The second child's
            // leaves lie at depth 3, so the one holding 10 and 11 is the first to disagree.
            Image image;
            image.Node(1, 2).ObjectEntry(9).Node(2, 0).ObjectEntry(1).ObjectEntry(2);
            image.Node(2, 3).ObjectEntry(12).ObjectEntry(15);
            for (uint32_t leaf : {10u, 13u, 16u})
              image.Node(2, 0).ObjectEntry(leaf).ObjectEntry(leaf + 1);
            return image.Pad(4096);  // room enough for a sound tree of height 3
          }(),
          corrupt),
      objects("nesting far deeper than the stack could take", DeepChain(200000), corrupt),
      objects("keys descending in a node", Image().Node(2, 0).ObjectEntry(2).ObjectEntry(1),
              corrupt),
      objects("a key twice", Image().Node(2, 0).ObjectEntry(1).ObjectEntry(1), corrupt),
      objects("a child key beyond its separator",
              Image()
                  .Node(1, 2)
                  .ObjectEntry(5)
                  .Node(2, 0)
                  .ObjectEntry(1)
                  .ObjectEntry(6)
                  .Node(2, 0)
                  .ObjectEntry(7)
                  .ObjectEntry(8),
              corrupt),
      objects("a key that differs from its record's GUID",
              Image().Node(1, 0).Id(MakeId(1)).Id(MakeId(2)).U32(0), corrupt),
      objects("a negative name count",
              Image().Node(1, 0).Id(MakeId(1)).Id(MakeId(1)).U32(0xFFFFFFFF), corrupt),
      objects("a name count beyond the image",
              Image().Node(1, 0).Id(MakeId(1)).Id(MakeId(1)).U32(0x7FFFFFFF), corrupt),
      objects("a name length beyond the image",
              Image().Node(1, 0).Id(MakeId(1)).Id(MakeId(1)).U32(1).U32(0x7FFFFFF0), corrupt),
      objects("a leaf followed by nothing more is sound", leafA, S_OK),
      // Regression: names with a zero byte were loaded, and could never be looked up or removed.
      objects("an object's name holding a zero byte",
              Image().Node(1, 0).Id(MakeId(1)).Id(MakeId(1)).U32(1).Text(std::string("x\0y", 3)),
              corrupt),

      names("a sound name leaf", Image().Node(2, 0).NameEntry("a").NameEntry("b"), S_OK),
      names("a length escaped as 0x11111111",
            Image()
                .Node(1, 0)
                .U32(0x11111111)
                .U32(1)
                .Bytes({'x'})
                .Text("x")
                .U32(1)
                .U32(1)
                .Id(MakeId(1)),
            S_OK),
      names("a negative length read as its absolute value",
            Image()
                .Node(1, 0)
                .U32(static_cast<uint32_t>(-1))
                .Bytes({'x'})
                .Text("x")
                .U32(1)
                .U32(1)
                .Id(MakeId(1)),
            S_OK),
      names("a key length beyond the image", Image().Node(1, 0).U32(0x7FFFFFF0).Pad(64), corrupt),
      names("the most negative key length", Image().Node(1, 0).U32(0x80000000).Pad(64), corrupt),
      names("an escaped length beyond the image",
            Image().Node(1, 0).U32(0x11111111).U32(0x7FFFFFFF).Pad(64), corrupt),
      names("a set of another version",
            Image().Node(1, 0).Text("a").Text("a").U32(2).U32(1).Id(MakeId(1)), corrupt),
      names("a negative GUID count",
            Image().Node(1, 0).Text("a").Text("a").U32(1).U32(0xFFFFFFFF).Pad(64), corrupt),
      names("a GUID count beyond the image",
            Image().Node(1, 0).Text("a").Text("a").U32(1).U32(0x10000000).Pad(64), corrupt),
      names("GUIDs out of order",
            Image().Node(1, 0).Text("a").Text("a").U32(1).U32(2).Id(MakeId(2)).Id(MakeId(1)),
            corrupt),
      names("a key that differs from its record's name",
            Image().Node(1, 0).Text("a").Text("b").U32(1).U32(1).Id(MakeId(1)), corrupt),
      names("names out of byte order", Image().Node(2, 0).NameEntry("a").NameEntry("B"), corrupt),
      names("a name holding a zero byte",
            Image()
                .Node(1, 0)
                .Text(std::string("a\0b", 3))
                .Text(std::string("a\0b", 3))
                .U32(1)
                .U32(1)
                .Id(MakeId(1)),
            corrupt),
  };
}

// Loads the image into a tree that already holds an entry; a failed load must leave it so.
template <class Tree, class Fill>
void ExpectLoad(const LoadCase& c, Fill fill) {
  // The tree starts with one entry, not empty, so a failed load that cleared it or swapped in
  // partial content would differ from before.
  Tree tree;
  fill(tree);
  const std::vector<BYTE> before = StoredBytes(tree);
  commontest::MemoryStream stream;
  stream.bytes = c.bytes;
  // Reset only after the set-up, whose own copy of an image can far exceed the limit: the
  // DeepChain image alone runs to megabytes.
  largestRequest = 0;
  EXPECT_EQ(tree.ReadNode(&stream), c.expected);
  // A length believed before it is checked would break this limit at once: 0x7FFFFFF0 would be a
  // single request of almost 2 GiB.
  EXPECT_LT(largestRequest.load(), 4096u) << "no allocation in proportion to a stored count";
  if (FAILED(c.expected)) {
    EXPECT_EQ(StoredBytes(tree), before) << "the tree is unchanged";
  }
  EXPECT_EQ(CheckInvariants(tree, true), "");
}

TEST(BTreeLoad, DamagedAndHostileImagesFailAndLeaveTheTreeAsItWas) {
  for (const LoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.name);
    if (c.nameTree)
      ExpectLoad<NameTree>(c, [](NameTree& tree) {
        tree.Insert(StringKey("kept"), FacePtr<NameRecord>(new NameRecord("kept", MakeId(5))));
      });
    else
      ExpectLoad<GuidTree>(c, [](GuidTree& tree) {
        tree.Insert(MakeId(99), FacePtr<ObjectRecord>(new ObjectRecord(MakeId(99))));
      });
  }
}

TEST(BTreeLoad, ReadsWhatTheEscapedAndNegativeLengthsSay) {
  NameTree tree;
  // The first entry spells ab in two ways: its key with the escape followed by 2, its record's
  // name with length -2. Both must come out as ab, or KeyMatches would refuse the entry. The
  // second entry, c, has a GUID set with count 0, which is accepted.
  ASSERT_EQ(LoadBytes(tree, Image()
                                .Node(2, 0)
                                .U32(0x11111111)
                                .U32(2)
                                .Bytes({'a', 'b'})
                                .U32(static_cast<uint32_t>(-2))
                                .Bytes({'a', 'b'})
                                .U32(1)
                                .U32(1)
                                .Id(MakeId(1))
                                .Text("c")
                                .Text("c")
                                .U32(1)
                                .U32(0)
                                .bytes),
            S_OK);
  ASSERT_NE(tree.Find(StringKey("ab")), nullptr);
  EXPECT_EQ(tree.Find(StringKey("ab"))->Name(), "ab");
  ASSERT_NE(tree.Find(StringKey("c")), nullptr);
  EXPECT_TRUE(tree.Find(StringKey("c"))->IsEmpty());
  // The writer writes plain lengths.
  EXPECT_EQ(StoredBytes(tree),
            Image().Node(2, 0).NameEntry("ab").Text("c").Text("c").U32(1).U32(0).bytes);
}

// Every proper prefix of a sound image is a truncated image.
TEST(BTreeLoad, EveryTruncationFails) {
  GuidTree objects;
  NameTree names;
  for (uint32_t k = 0; k < 30; ++k) {
    FacePtr<ObjectRecord> object(new ObjectRecord(MakeId(k)));
    object->AddName("n" + std::to_string(k));
    objects.Insert(MakeId(k), object);
    FacePtr<NameRecord> name(new NameRecord("n" + std::to_string(k), MakeId(k)));
    // A second GUID per name lets some cuts fall between the two GUIDs of one set.
    name->Insert(MakeId(k + 1000));
    // From n10 on the keys arrive out of byte order, since n10 sorts between n1 and n2, so the
    // insertions do not simply append at the right edge.
    names.Insert(StringKey("n" + std::to_string(k)), name);
  }
  const std::vector<BYTE> objectImage = StoredBytes(objects);
  const std::vector<BYTE> nameImage = StoredBytes(names);
  // Starts with the empty image and stops one byte short of the whole. Each header states how many
  // entries and children follow, so a cut leaves something promised but absent. A short remainder
  // can also lower MaxHeight and fail on nesting, with the same status.
  for (size_t size = 0; size < objectImage.size(); ++size) {
    GuidTree tree;
    ASSERT_EQ(LoadBytes(tree, std::vector<BYTE>(objectImage.begin(), objectImage.begin() + size)),
              STG_E_DOCFILECORRUPT)
        << size;
    ASSERT_TRUE(tree.IsEmpty());
  }
  for (size_t size = 0; size < nameImage.size(); ++size) {
    NameTree tree;
    ASSERT_EQ(LoadBytes(tree, std::vector<BYTE>(nameImage.begin(), nameImage.begin() + size)),
              STG_E_DOCFILECORRUPT)
        << size;
  }
}

// The index keeps its object tree and then its name tree in one stream.
TEST(BTreeLoad, TwoTreesInOneStreamReadInTurn) {
  GuidTree objects;
  NameTree names;
  for (uint32_t k = 0; k < 12; ++k) {
    FacePtr<ObjectRecord> object(new ObjectRecord(MakeId(k)));
    object->AddName("name" + std::to_string(k));
    objects.Insert(MakeId(k), object);
    names.Insert(StringKey("name" + std::to_string(k)),
                 FacePtr<NameRecord>(new NameRecord("name" + std::to_string(k), MakeId(k))));
  }
  commontest::MemoryStream stream;
  ASSERT_EQ(objects.WriteNode(&stream), S_OK);
  ASSERT_EQ(names.WriteNode(&stream), S_OK);
  stream.position = 0;
  GuidTree objectsBack;
  NameTree namesBack;
  // The trees must be read in the order they were written. This reader's budget and depth bound
  // take in the bytes of both trees, but it stops after its own last node, which leaves the
  // position where the name tree begins.
  ASSERT_EQ(objectsBack.ReadNode(&stream), S_OK);
  ASSERT_EQ(namesBack.ReadNode(&stream), S_OK);
  // Reaching the exact end shows that the two readers together left no bytes over.
  EXPECT_EQ(stream.position, stream.bytes.size());
  EXPECT_EQ(StoredBytes(objectsBack), StoredBytes(objects));
  EXPECT_EQ(StoredBytes(namesBack), StoredBytes(names));
}

// Stream failures are reported by StateStream, so these tests have a home of their own.
class BTreeStreamFailure : public tamsel::testing::TamselTest {};

class FailingReads : public commontest::MemoryStream {
 public:
  int readsLeft = 0;
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // The count is tested before it is lowered: readsLeft = 1 lets one call through, and 0 fails
    // the first.
    if (readsLeft-- <= 0) return STG_E_READFAULT;
    return MemoryStream::Read(pv, cb, pcbRead);
  }
};

TEST_F(BTreeStreamFailure, AFailedReadOrWriteIsAFailureStatus) {
  GuidTree tree;
  for (uint32_t k = 0; k < 8; ++k)
    tree.Insert(MakeId(k), FacePtr<ObjectRecord>(new ObjectRecord(MakeId(k))));
  const std::vector<BYTE> image = StoredBytes(tree);

  // With 0 the very first field fails. Even 20 ends inside the image: eight entries take three
  // fields each (key, record GUID, name count), which makes 24 reads before the node headers are
  // counted.
  for (int reads : {0, 1, 5, 20}) {
    FailingReads stream;
    stream.bytes = image;
    stream.readsLeft = reads;
    GuidTree loaded;
    loaded.Insert(MakeId(99), FacePtr<ObjectRecord>(new ObjectRecord(MakeId(99))));
    EXPECT_EQ(loaded.ReadNode(&stream), STG_E_READFAULT) << reads;
    EXPECT_NE(loaded.Find(MakeId(99)), nullptr);
    // Key 0 is in the image, so finding it would mean that a partly read tree had been swapped in.
    EXPECT_EQ(loaded.Find(MakeId(0)), nullptr);
  }

  commontest::MemoryStream shortWrites;
  // The first field written is the 2-byte degree, so a limit of one byte already cuts it short,
  // and a short write counts as a failure.
  shortWrites.writeLimit = 1;
  EXPECT_EQ(tree.WriteNode(&shortWrites), STG_E_WRITEFAULT);
  commontest::MemoryStream failing;
  // WriteNode reports a StateStreamError as STG_E_WRITEFAULT whatever its cause, so the stream's
  // own code does not reach the caller.
  failing.failWith = STG_E_MEDIUMFULL;
  EXPECT_EQ(tree.WriteNode(&failing), STG_E_WRITEFAULT);
}

}  // namespace
