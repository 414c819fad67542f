// GuidHandler against the stored bytes: single GUIDs, arrays, sorted sets, lists, and GUID lists
// in a caller's stream.
#include <vector>

#include "platform/base/taskmem.h"
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"

namespace {

using namespace corekindstest;
using namespace tamsel::testing;
using Guids = std::vector<GUID>;

// Appends the sixteen bytes of each id in the order given, with no count and no separator, so two
// ids give 32 bytes and an empty list gives empty Bytes. Sorting is left to the caller: a test of
// a sorted set has to pass its ids already in order.
Bytes GuidsBytes(const Guids& ids) {
  Bytes all;
  for (const GUID& id : ids) all = Concat({all, GuidBytes(id)});
  return all;
}

// Returns the stream with one reference that the caller must Release; TRUE makes the stream free
// its memory with that last reference. The position is set back to the start, since Write leaves
// it behind the bytes and a handler would otherwise find nothing to read.
IStream* NewStream(const Bytes& bytes = {}) {
  IStream* stream = nullptr;
  // An ASSERT cannot stand here, because it returns without a value and this function has to
  // return a pointer.
  EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Takes the size from the position at the end, then rewinds and reads everything. The stream is
// left at its end, so a test that reads it again must first seek back to the start.
Bytes StreamBytes(IStream* stream) {
  ULARGE_INTEGER end{};
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  Bytes bytes(static_cast<size_t>(end.QuadPart));
  ULONG read = 0;
  if (!bytes.empty()) stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  return bytes;
}

// Copies the list by index, so the result shows order as well as content. length starts at 0, so a
// GetLength that writes nothing yields an empty vector and not a random size.
Guids ListContents(IGuidList* list) {
  LONG length = 0;
  list->GetLength(&length);
  Guids ids(static_cast<size_t>(length));
  for (LONG i = 0; i < length; ++i) list->GetAt(i, &ids[static_cast<size_t>(i)]);
  return ids;
}

using GuidHandlerTest = HandlerTest;

TEST_F(GuidHandlerTest, SingleGuidIsSixteenBytesAndKeepsALongerTail) {
  FakePropertySet set;
  Bound<IGuidHandler> h(CLSID_GuidHandler, set);
  EXPECT_EQ(h->GuidToProp(kProp, g3), S_OK);
  EXPECT_EQ(set.Get(kProp), GuidBytes(g3));

  // The property holds 48 bytes here. Writing g12 replaces bytes 0 to 15 and leaves bytes 16 to
  // 47, which are g2 and g3, as they were.
  set.Put(kProp, GuidsBytes({g1, g2, g3}));
  EXPECT_EQ(h->GuidToProp(kProp, g12), S_OK);
  EXPECT_EQ(set.Get(kProp), GuidsBytes({g12, g2, g3}));
  GUID read{};
  EXPECT_EQ(h->GuidFromProp(kProp, &read), S_OK);
  EXPECT_EQ(read, g12);

  // Reading a missing single GUID fails and does not create the property, whereas ReadArray in the
  // next test succeeds and does create it.
  const GUID missing = MakeGuid("{7E570000-1111-4000-8000-0000000000FF}");
  EXPECT_EQ(h->GuidFromProp(missing, &read), HResult(0x80008002));
  EXPECT_FALSE(set.Has(missing));
  // Fifteen bytes are one too few for a GUID. read is set to g1 beforehand, so the last check
  // shows that the failed call left the caller's value alone.
  set.Put(kProp, Bytes(15, 0xAB));
  read = g1;
  EXPECT_EQ(h->GuidFromProp(kProp, &read), E_FAIL);
  EXPECT_EQ(read, g1);
}

TEST_F(GuidHandlerTest, ArraysReadWholeGuidsAndWritesCutTheProperty) {
  FakePropertySet set;
  Bound<IGuidHandler> h(CLSID_GuidHandler, set);
  // A missing array reads empty and exists afterwards.
  GuidArray array{-1, nullptr};
  // size starts at -1, so the 0 checked below must have been written by ReadArray.
  EXPECT_EQ(h->ReadArray(kProp, &array), S_OK);
  EXPECT_EQ(array.size, 0);
  // CoTaskMemFree accepts NULL, so this holds whether or not an empty array comes with a buffer.
  CoTaskMemFree(array.Guids);
  EXPECT_TRUE(set.Has(kProp));
  EXPECT_TRUE(set.Get(kProp).empty());

  // 40 bytes are two GUIDs; the last 8 bytes are ignored.
  set.Put(kProp, Concat({GuidsBytes({g3, g1}), Bytes(8, 0xEE)}));
  ASSERT_EQ(h->ReadArray(kProp, &array), S_OK);
  ASSERT_EQ(array.size, 2);
  EXPECT_EQ(array.Guids[0], g3);
  EXPECT_EQ(array.Guids[1], g1);

  // Written in array order, no count, the old tail cut.
  array.size = 1;
  // Just the size was lowered, so the buffer from ReadArray is reused and g3 alone is written. The
  // property shrinks from 40 bytes to 16, unlike with GuidToProp, which keeps what follows the
  // first GUID.
  EXPECT_EQ(h->WriteArray(kProp, &array), S_OK);
  EXPECT_EQ(set.Get(kProp), GuidBytes(g3));
  CoTaskMemFree(array.Guids);
}

// Each row gets its own property set and compares the complete stored bytes, so a wrong position,
// a duplicate or a leftover GUID all show. g12 sorts between g1 and g2.
TEST_F(GuidHandlerTest, SetEditsKeepTheSortedBytes) {
  struct Case {
    const char* what;
    bool add;
    Guids before;
    GUID id;
    Guids after;
  };
  const Case cases[] = {
      {"add between first and second", true, {g1, g2, g3}, g12, {g1, g12, g2, g3}},
      {"add present", true, {g1, g2, g3}, g2, {g1, g2, g3}},
      {"add last", true, {g1, g2}, g3, {g1, g2, g3}},
      {"add to empty", true, {}, g2, {g2}},
      {"remove only", false, {g2}, g2, {}},
      {"remove middle", false, {g1, g2, g3}, g2, {g1, g3}},
      {"remove absent", false, {g1, g3}, g2, {g1, g3}},
      {"remove past the end", false, {g1, g2}, g3, {g1, g2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePropertySet set;
    Bound<IGuidHandler> h(CLSID_GuidHandler, set);
    set.Put(kProp, GuidsBytes(c.before));
    // Edits that change nothing, such as adding a present id or removing an absent one, answer
    // S_OK too, so the status does not tell a caller whether the set changed.
    EXPECT_EQ(c.add ? h->AddToSet(kProp, c.id) : h->RemoveFromSet(kProp, c.id), S_OK);
    EXPECT_EQ(set.Get(kProp), GuidsBytes(c.after));
  }
}

// Regression: AddToSet(GUID_NULL) answered S_OK whether it stored the value (in a set holding
// others) or dropped it (in an empty one).
TEST_F(GuidHandlerTest, GuidNullIsNeverAddedToASet) {
  for (const Guids& before : {Guids{}, Guids{g1, g3}}) {
    FakePropertySet set;
    Bound<IGuidHandler> h(CLSID_GuidHandler, set);
    set.Put(kProp, GuidsBytes(before));
    EXPECT_EQ(h->AddToSet(kProp, GUID_NULL), E_INVALIDARG);
    EXPECT_EQ(set.Get(kProp), GuidsBytes(before));
  }
  // No SetObject was called on this handler. An ordinary id would get S_OK in that state, so
  // E_INVALIDARG here shows that the null GUID is refused even without a property set.
  OuterObject unboundOuter(CLSID_GuidHandler);
  IGuidHandler* unbound = unboundOuter.Get<IGuidHandler>();
  ASSERT_NE(unbound, nullptr);
  EXPECT_EQ(unbound->AddToSet(kProp, GUID_NULL), E_INVALIDARG);
}

TEST_F(GuidHandlerTest, SetsAndListsRoundTripThroughTheirCollections) {
  FakePropertySet set;
  Bound<IGuidHandler> h(CLSID_GuidHandler, set);
  // A bag is stored in GUID order (Data1 unsigned first), not in memory order.
  IIdBag* bag = Create<IIdBag>(CLSID_IdBag);
  ASSERT_NE(bag, nullptr);
  for (const GUID& id : {g3, g1, g2}) bag->Insert(id);
  EXPECT_EQ(h->WriteSet(kProp, bag), S_OK);
  EXPECT_EQ(set.Get(kProp), GuidsBytes({g1, g2, g3}));
  // Reading into a bag the caller holds adds to it.
  bag->Clear();
  bag->Insert(g12);
  // The bag already holds g12 and gains g1, g2 and g3, which makes four.
  EXPECT_EQ(h->ReadSet(kProp, &bag), S_OK);
  LONG length = 0;
  bag->GetLength(&length);
  EXPECT_EQ(length, 4);
  bag->Release();
  // With a null pointer ReadSet makes the bag itself and holds just the three stored ids; the
  // caller owns the result and releases it.
  IIdBag* made = nullptr;
  EXPECT_EQ(h->ReadSet(kProp, &made), S_OK);
  ASSERT_NE(made, nullptr);
  made->GetLength(&length);
  EXPECT_EQ(length, 3);
  made->Release();

  // A list keeps its own order.
  IGuidList* list = Create<IGuidList>(CLSID_GuidList);
  ASSERT_NE(list, nullptr);
  // The same insertion order as for the bag above, so the two stored results differ only by the
  // sorting.
  for (const GUID& id : {g3, g1, g2}) list->AddTail(id);
  EXPECT_EQ(h->WriteList(kProp, list), S_OK);
  EXPECT_EQ(set.Get(kProp), GuidsBytes({g3, g1, g2}));
  list->Release();
  IGuidList* read = nullptr;
  EXPECT_EQ(h->ReadList(kProp, &read), S_OK);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(ListContents(read), (Guids{g3, g1, g2}));
  read->Release();
}

TEST_F(GuidHandlerTest, ListsInACallersStreamCarryACount) {
  OuterObject outer(CLSID_GuidHandler);  // stream methods need no binding
  IGuidHandler* h = outer.Get<IGuidHandler>();
  ASSERT_NE(h, nullptr);

  IStream* stream = NewStream();
  // A null list is written as a count of zero, the same form as an empty list, and is not an
  // error.
  EXPECT_EQ(h->ListToStream(stream, nullptr), S_OK);
  EXPECT_EQ(StreamBytes(stream), LongBytes(0));
  stream->Release();

  IGuidList* list = Create<IGuidList>(CLSID_GuidList);
  ASSERT_NE(list, nullptr);
  list->AddTail(g2);
  list->AddTail(g1);
  stream = NewStream();
  EXPECT_EQ(h->ListToStream(stream, list), S_OK);
  EXPECT_EQ(StreamBytes(stream), Concat({LongBytes(2), GuidsBytes({g2, g1})}));
  stream->Release();

  // Count 3 with two whole GUIDs and a cut one: two are appended to what the list holds.
  stream = NewStream(Concat({LongBytes(3), GuidsBytes({g3, g12}), Bytes(10, 0x11)}));
  // The failure does not undo the two GUIDs already appended, so a caller must not take E_FAIL to
  // mean that the list is unchanged.
  EXPECT_EQ(h->ListFromStream(stream, list), E_FAIL);
  EXPECT_EQ(ListContents(list), (Guids{g2, g1, g3, g12}));
  stream->Release();
  // A count that cannot be read.
  stream = NewStream(Bytes{1, 0});
  // Two bytes are too short for the count, which gives a different status from a GUID cut short.
  EXPECT_EQ(h->ListFromStream(stream, list), E_UNEXPECTED);
  EXPECT_EQ(h->ListFromStream(stream, nullptr), E_INVALIDARG);
  stream->Release();
  list->Release();

  // A list longer than one read's batch goes out and comes back whole, in order.
  Guids many;
  IGuidList* longList = Create<IGuidList>(CLSID_GuidList);
  ASSERT_NE(longList, nullptr);
  // The ids differ in Data1 alone and rise from 0 to 699, so a batch that is lost, repeated or
  // swapped changes the comparison.
  for (uint32_t i = 0; i < 700; ++i) {
    GUID id = g1;
    id.Data1 = i;
    many.push_back(id);
    longList->AddTail(id);
  }
  stream = NewStream();
  EXPECT_EQ(h->ListToStream(stream, longList), S_OK);
  EXPECT_EQ(StreamBytes(stream), Concat({LongBytes(700), GuidsBytes(many)}));
  longList->Release();
  longList = Create<IGuidList>(CLSID_GuidList);
  ASSERT_NE(longList, nullptr);
  // StreamBytes left the position at the end; without this seek the count could not be read.
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(h->ListFromStream(stream, longList), S_OK);
  EXPECT_EQ(ListContents(longList), many);
  longList->Release();
  stream->Release();

  stream = NewStream();
  EXPECT_EQ(h->GuidToStream(stream, g3), S_OK);
  EXPECT_EQ(StreamBytes(stream), GuidBytes(g3));
  GUID back{};
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(h->GuidFromStream(stream, &back), S_OK);
  EXPECT_EQ(back, g3);
  // The first read used up all sixteen bytes, so the second has nothing left and must fail.
  EXPECT_EQ(h->GuidFromStream(stream, &back), E_FAIL);
  stream->Release();
}

// A set or list that could not be written is a failure, never a success.
TEST_F(GuidHandlerTest, FailedWritesOfCollectionsAreReported) {
  FakePropertySet set;
  Bound<IGuidHandler> h(CLSID_GuidHandler, set);
  // Stored before failWrites is set, so there is a value that the failing calls could damage.
  set.Put(kProp, GuidsBytes({g1, g3}));
  set.failWrites = true;
  // g2 is absent and g1 is present, so both edits really need a write. An edit that changes
  // nothing could succeed without one and would prove nothing here.
  EXPECT_TRUE(FAILED(h->AddToSet(kProp, g2)));
  EXPECT_TRUE(FAILED(h->RemoveFromSet(kProp, g1)));
  GUID ids[] = {g2};
  GuidArray array{1, ids};
  EXPECT_TRUE(FAILED(h->WriteArray(kProp, &array)));
  IGuidList* list = Create<IGuidList>(CLSID_GuidList);
  ASSERT_NE(list, nullptr);
  list->AddTail(g2);
  EXPECT_TRUE(FAILED(h->WriteList(kProp, list)));
  list->Release();
  EXPECT_TRUE(FAILED(h->GuidToProp(kProp, g2)));
  // The stored bytes must still be g1 and g3 after every failed call, with no partial edit left
  // behind.
  set.failWrites = false;
  EXPECT_EQ(set.Get(kProp), GuidsBytes({g1, g3}));
}

}  // namespace
