// Compound files on memory lock bytes: round trips, elements, the sharing rules.
#include "platform/storage/compound_file.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/base/unicode.h"
#include "platform/storage/element_name.h"
#include "platform/storage/tests/storage_test_util.h"

namespace tamsel::storage::testing {
namespace {

constexpr CLSID kSomeClass = MakeGuid("{9C211AD0-2104-11D2-A2E3-000000000000}");

// Each test starts with root_ open on an empty compound file held in memory. The tests change it
// through root_, then check it through Reopen, which goes back to the bytes, or through OpenCopy,
// which leaves root_ open.
class CompoundFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes_.Out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes_.get(), kCreate, 0, root_.Out()), S_OK);
  }

  // Releases the root (every other object must be released already) and opens the image again.
  void Reopen(DWORD mode = kOpen) {
    // The old root goes first, which finishes the image, so that the storage opened next is built
    // from the lock bytes and not from objects still in memory.
    root_.Reset();
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes_.get(), nullptr, mode, nullptr, 0, root_.Out()),
              S_OK);
  }

  // The root of a copy of the current image, as another reader of the file would see it.
  Ref<IStorage> OpenCopy() {
    // Kept in the fixture so that the copied lock bytes last until the test ends, beyond the
    // return of this method.
    copies_.emplace_back(new Ref<ILockBytes>(LockBytesWith(ImageOf(bytes_.get()))));
    Ref<IStorage> copy;
    EXPECT_EQ(
        StgOpenStorageOnILockBytes(copies_.back()->get(), nullptr, kOpen, nullptr, 0, copy.Out()),
        S_OK);
    return copy;
  }

  // Whether every tree of the current image is a red-black tree in name order.
  bool TreesAreOrdered() {
    std::shared_ptr<CompoundFile> file;
    Ref<ILockBytes> copy = LockBytesWith(ImageOf(bytes_.get()));
    // Sees just what has reached the lock bytes, so commit or reopen before calling. An image that
    // cannot be opened gives false as well.
    return CompoundFile::Open(copy.get(), false, &file) == S_OK && file->Dir().TreesAreOrdered();
  }

  // Declared before root_ and therefore destroyed after it, so the root is released while its lock
  // bytes still exist.
  Ref<ILockBytes> bytes_;
  Ref<IStorage> root_;
  // Each Ref has a unique_ptr of its own, so it stays at its address when the vector grows.
  std::vector<std::unique_ptr<Ref<ILockBytes>>> copies_;
};

TEST_F(CompoundFileTest, StreamsOfEverySizeSurviveReopening) {
  // The sizes lie on both sides of the 64-byte mini sector, the 512-byte sector and the 4096-byte
  // cutoff. 0 needs no sector, and 70000 is more than the 64 KiB that one FAT sector covers.
  const size_t sizes[] = {0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 70000, 1 << 20};
  std::map<std::u16string, std::string> written;
  for (size_t size : sizes) {
    std::u16string name = Utf8ToUtf16("s" + std::to_string(size));
    written[name] = Pattern(size, static_cast<uint32_t>(size));
    ASSERT_EQ(PutStream(root_.get(), name.c_str(), written[name]), S_OK);
  }
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  Ref<IStorage> copy = OpenCopy();  // complete after Commit, while the root is still open
  for (const auto& [name, data] : written) EXPECT_EQ(GetStream(copy.get(), name.c_str()), data);
  Reopen();
  // The same comparison again, this time after the root was released and the original lock bytes
  // were opened anew.
  for (const auto& [name, data] : written) EXPECT_EQ(GetStream(root_.get(), name.c_str()), data);
  EXPECT_TRUE(TreesAreOrdered());
}

TEST_F(CompoundFileTest, NestedStoragesKeepTheirElementsAndClasses) {
  {
    // Both storages are released at the end of this block, because Reopen needs the root to be the
    // last object of the file.
    Ref<IStorage> a, b;
    ASSERT_EQ(root_->CreateStorage(u"a", kCreate, 0, 0, a.Out()), S_OK);
    ASSERT_EQ(a->CreateStorage(u"b", kCreate, 0, 0, b.Out()), S_OK);
    ASSERT_EQ(PutStream(a.get(), u"in-a", "alpha"), S_OK);
    ASSERT_EQ(PutStream(b.get(), u"in-b", Pattern(9000, 2)), S_OK);
    ASSERT_EQ(b->SetClass(kSomeClass), S_OK);
    // The mask chooses the bits that change: 0xF0 under the mask 0x30 sets 0x30, which is the
    // value expected after reopening.
    ASSERT_EQ(b->SetStateBits(0xF0, 0x30), S_OK);
    FILETIME when{0x12345678, 0x01D00000};
    // Creation and modification time get the same value; the null in between leaves the access
    // time out.
    ASSERT_EQ(a->SetElementTimes(u"b", &when, nullptr, &when), S_OK);
  }
  ASSERT_EQ(root_->SetClass(kSomeClass), S_OK);
  Reopen();
  STATSTG stat{};
  ASSERT_EQ(root_->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.clsid, kSomeClass);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STORAGE));
  Ref<IStorage> a, b;
  ASSERT_EQ(root_->OpenStorage(u"A", nullptr, kOpen, nullptr, 0, a.Out()), S_OK);  // any case
  ASSERT_EQ(a->OpenStorage(u"b", nullptr, kOpen, nullptr, 0, b.Out()), S_OK);
  EXPECT_EQ(GetStream(a.get(), u"in-a"), "alpha");
  EXPECT_EQ(GetStream(b.get(), u"in-b"), Pattern(9000, 2));
  ASSERT_EQ(b->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(std::u16string(stat.pwcsName), u"b");
  CoTaskMemFree(stat.pwcsName);
  EXPECT_EQ(stat.clsid, kSomeClass);
  EXPECT_EQ(stat.grfStateBits, 0x30u);
  // The low half is checked on one time and the high half on the other, so swapped halves would
  // show in either line.
  EXPECT_EQ(stat.mtime.dwLowDateTime, 0x12345678u);
  EXPECT_EQ(stat.ctime.dwHighDateTime, 0x01D00000u);
}

TEST_F(CompoundFileTest, SetSizeMovesStreamsAcrossTheCutoffBothWays) {
  Ref<IStream> big, small;
  ASSERT_EQ(root_->CreateStream(u"big", kCreate, 0, 0, big.Out()), S_OK);
  ASSERT_EQ(root_->CreateStream(u"small", kCreate, 0, 0, small.Out()), S_OK);
  std::string data = Pattern(6000, 3);
  ASSERT_EQ(big->Write(data.data(), 6000, nullptr), S_OK);
  ASSERT_EQ(small->Write("tiny", 4, nullptr), S_OK);
  ULARGE_INTEGER size;
  size.QuadPart = 100;  // regular sectors to mini sectors
  ASSERT_EQ(big->SetSize(size), S_OK);
  size.QuadPart = 5000;  // and back, the added bytes zero
  ASSERT_EQ(big->SetSize(size), S_OK);
  size.QuadPart = 4096;  // the small one grows to exactly the cutoff
  ASSERT_EQ(small->SetSize(size), S_OK);
  // Both streams must be gone before Reopen, which releases the root as the last object.
  big.Reset();
  small.Reset();
  Reopen();
  // Shrinking to 100 bytes drops the rest for good: the 4900 bytes added afterwards must be zero,
  // not what the first 6000 bytes held there.
  EXPECT_EQ(GetStream(root_.get(), u"big"), data.substr(0, 100) + std::string(4900, '\0'));
  // Growing from 4 bytes to 4096 adds 4092 zeros. A stream of exactly 4096 bytes already belongs
  // in regular sectors.
  EXPECT_EQ(GetStream(root_.get(), u"small"), "tiny" + std::string(4092, '\0'));
}

TEST_F(CompoundFileTest, FreedSpaceIsReusedAndCutFromTheEnd) {
  ASSERT_EQ(PutStream(root_.get(), u"keep", Pattern(3000, 0)), S_OK);
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  // The size to return to, taken after a Commit with just the small stream in the file.
  const size_t baseSize = ImageOf(bytes_.get()).size();
  // Several rounds, so that even one sector lost in each would make the image grow beyond
  // baseSize.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(PutStream(root_.get(), u"large", Pattern(300000, round)), S_OK);
    ASSERT_EQ(PutStream(root_.get(), u"medium", Pattern(5000, round)), S_OK);
    // The streams are removed in the order they were written, so the first hole opens below
    // sectors still in use, and the end can be cut only once both are gone.
    ASSERT_EQ(root_->DestroyElement(u"large"), S_OK);
    ASSERT_EQ(root_->DestroyElement(u"medium"), S_OK);
    ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
    EXPECT_EQ(ImageOf(bytes_.get()).size(), baseSize) << round;
    Ref<IStorage> copy = OpenCopy();
    ASSERT_TRUE(copy);
    // Cutting the end must not harm the stream that stays, so it is read from a fresh copy in each
    // round.
    EXPECT_EQ(GetStream(copy.get(), u"keep"), Pattern(3000, 0));
  }
  // Mini sectors given back are taken again before the mini stream grows.
  ASSERT_EQ(root_->DestroyElement(u"keep"), S_OK);
  // As long as the stream just removed: 3000 bytes fill 47 mini sectors of 64 bytes, so the ones
  // given back are enough.
  ASSERT_EQ(PutStream(root_.get(), u"again", Pattern(3000, 1)), S_OK);
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  EXPECT_EQ(ImageOf(bytes_.get()).size(), baseSize);
  Reopen();
  EXPECT_EQ(GetStream(root_.get(), u"again"), Pattern(3000, 1));
}

// Hundreds of elements: several directory sectors, many tree rotations, removals and renames.
TEST_F(CompoundFileTest, ManyElementsStayInNameOrder) {
  // The model sorts with the comparison the directory uses, so walking it gives the order expected
  // from enumeration, and names that differ in case alone count as one.
  std::set<std::u16string, bool (*)(const std::u16string&, const std::u16string&)> model(
      [](const std::u16string& a, const std::u16string& b) {
        return CompareElementNames(a, b) < 0;
      });
  auto nameOf = [](int i) {
    // 7919 shares no factor with 1000, so the 600 numbers differ and arrive in scattered order: 1
    // gives Item919 and 2 gives item-838.
    return Utf8ToUtf16((i % 2 ? "Item" : "item-") + std::to_string(i * 7919 % 1000));
  };
  for (int i = 0; i < 600; ++i) {
    std::u16string name = nameOf(i);
    if (!model.insert(name).second) continue;
    ASSERT_EQ(PutStream(root_.get(), name.c_str(), Utf16ToUtf8(name)), S_OK);
  }
  // Takes out 200 elements spread over the whole insertion order, so removals hit many places in
  // the tree.
  for (int i = 0; i < 600; i += 3) {
    if (model.erase(nameOf(i))) {
      ASSERT_EQ(root_->DestroyElement(nameOf(i).c_str()), S_OK);
    }
  }
  for (int i = 1; i < 600; i += 5) {
    std::u16string from = nameOf(i);
    std::u16string to = u"R" + from;
    // Some of these were removed by the loop above, such as i = 6, and cannot be renamed.
    if (!model.count(from)) continue;
    // The new name is one character longer, and shorter names sort first, so the entry has to move
    // to another place in the tree.
    ASSERT_EQ(root_->RenameElement(from.c_str(), to.c_str()), S_OK);
    model.erase(from);
    model.insert(to);
  }
  std::vector<std::string> expected;
  for (const auto& name : model) expected.push_back(Utf16ToUtf8(name));
  // Checked before and after reopening: first the tree in memory, then the one read back from the
  // bytes.
  EXPECT_EQ(ElementNames(root_.get()), expected);
  Reopen();
  EXPECT_EQ(ElementNames(root_.get()), expected);
  EXPECT_TRUE(TreesAreOrdered());
  // Each stream still holds the name it was written under.
  EXPECT_EQ(GetStream(root_.get(), (u"R" + nameOf(1)).c_str()), Utf16ToUtf8(nameOf(1)));
}

TEST_F(CompoundFileTest, DestroyElementRemovesAStorageWithAllItHolds) {
  {
    // Both are closed before the removal. Removing elements that still have open objects is
    // covered by ObjectsOfADestroyedElementAreReverted.
    Ref<IStorage> outer, inner;
    ASSERT_EQ(root_->CreateStorage(u"outer", kCreate, 0, 0, outer.Out()), S_OK);
    ASSERT_EQ(outer->CreateStorage(u"inner", kCreate, 0, 0, inner.Out()), S_OK);
    ASSERT_EQ(PutStream(inner.get(), u"deep", Pattern(20000, 4)), S_OK);
    ASSERT_EQ(PutStream(outer.get(), u"shallow", "x"), S_OK);
  }
  ASSERT_EQ(root_->DestroyElement(u"outer"), S_OK);
  // A second removal finds nothing, so the entry itself is gone and not merely emptied.
  EXPECT_EQ(root_->DestroyElement(u"outer"), STG_E_FILENOTFOUND);
  Ref<IStorage> gone;
  EXPECT_EQ(root_->OpenStorage(u"outer", nullptr, kOpen, nullptr, 0, gone.Out()),
            STG_E_FILENOTFOUND);
  EXPECT_TRUE(ElementNames(root_.get()).empty());
  // Shows that the removal also reached the lock bytes.
  Reopen();
  EXPECT_TRUE(ElementNames(root_.get()).empty());
}

TEST_F(CompoundFileTest, EnumElementsReportsKindsAndSizes) {
  ASSERT_EQ(PutStream(root_.get(), u"stream", Pattern(5000, 5)), S_OK);
  {
    Ref<IStorage> sub;
    ASSERT_EQ(root_->CreateStorage(u"sub", kCreate, 0, 0, sub.Out()), S_OK);
  }
  Ref<IEnumSTATSTG> elements;
  ASSERT_EQ(root_->EnumElements(0, nullptr, 0, elements.Out()), S_OK);
  STATSTG stats[3] = {};
  ULONG got = 0;
  // Asking for 3 of 2 elements gives S_FALSE, yet the 2 records are valid and their names must be
  // freed like those of a full result.
  EXPECT_EQ(elements->Next(3, stats, &got), S_FALSE);
  ASSERT_EQ(got, 2u);
  EXPECT_EQ(std::u16string(stats[0].pwcsName), u"sub");  // shorter names first
  EXPECT_EQ(stats[0].type, static_cast<DWORD>(STGTY_STORAGE));
  EXPECT_EQ(std::u16string(stats[1].pwcsName), u"stream");
  EXPECT_EQ(stats[1].type, static_cast<DWORD>(STGTY_STREAM));
  EXPECT_EQ(stats[1].cbSize.QuadPart, 5000u);
  for (ULONG i = 0; i < got; ++i) CoTaskMemFree(stats[i].pwcsName);
  EXPECT_EQ(elements->Next(2, stats, nullptr), STG_E_INVALIDPARAMETER);
  // Goes back to the first element, so the steps below do not depend on where the refused call
  // left the enumerator.
  ASSERT_EQ(elements->Reset(), S_OK);
  EXPECT_EQ(elements->Skip(1), S_OK);
  Ref<IEnumSTATSTG> clone;
  // Cloned after the Skip, so the clone begins at the second element, which is the stream.
  ASSERT_EQ(elements->Clone(clone.Out()), S_OK);
  ASSERT_EQ(clone->Next(1, stats, nullptr), S_OK);
  EXPECT_EQ(std::u16string(stats[0].pwcsName), u"stream");
  CoTaskMemFree(stats[0].pwcsName);
  // The clone's Next did not move the original: it still has one element ahead, fewer than the 5
  // to be skipped.
  EXPECT_EQ(elements->Skip(5), S_FALSE);
}

TEST_F(CompoundFileTest, ClonesHaveTheirOwnSeekPointer) {
  Ref<IStream> stream, clone;
  ASSERT_EQ(root_->CreateStream(u"s", kCreate, 0, 0, stream.Out()), S_OK);
  std::string data = Pattern(10000, 6);
  ASSERT_EQ(stream->Write(data.data(), 10000, nullptr), S_OK);
  ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
  ULARGE_INTEGER at;
  LARGE_INTEGER zero{};
  // A move of 0 from the current position changes nothing and just reports where the clone stands.
  ASSERT_EQ(clone->Seek(zero, STREAM_SEEK_CUR, &at), S_OK);
  EXPECT_EQ(at.QuadPart, 10000u);  // starts where the original stands
  ASSERT_EQ(clone->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
  // The original still stands at 10000 although the clone went back to 0, so these bytes extend
  // the stream to 10004.
  ASSERT_EQ(stream->Write("tail", 4, nullptr), S_OK);
  std::string back(10004, '\0');
  ULONG got = 0;
  // The clone must see the new size and bytes, because both objects work on the same element.
  ASSERT_EQ(clone->Read(back.data(), 10004, &got), S_OK);
  EXPECT_EQ(back, data + "tail");
  // The clone keeps the element open after the original is gone.
  stream.Reset();
  Ref<IStream> again;
  EXPECT_EQ(root_->OpenStream(u"s", nullptr, kOpen, 0, again.Out()), STG_E_ACCESSDENIED);
  clone.Reset();
  EXPECT_EQ(root_->OpenStream(u"s", nullptr, kOpen, 0, again.Out()), S_OK);
}

TEST_F(CompoundFileTest, StreamCopyToWritesIntoAnotherStreamOfTheSameFile) {
  Ref<IStream> source, target;
  ASSERT_EQ(root_->CreateStream(u"source", kCreate, 0, 0, source.Out()), S_OK);
  ASSERT_EQ(root_->CreateStream(u"target", kCreate, 0, 0, target.Out()), S_OK);
  std::string data = Pattern(150000, 10);
  ASSERT_EQ(source->Write(data.data(), static_cast<ULONG>(data.size()), nullptr), S_OK);
  LARGE_INTEGER at;
  at.QuadPart = 100;
  // Writing left the pointer at 150000, the end of the data, where CopyTo would find nothing to
  // copy.
  ASSERT_EQ(source->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
  ULARGE_INTEGER cb, read, written;
  cb.QuadPart = 100000;
  // Stops at the requested count, 50000 - 100 = 49900 bytes before the end, so it is cb and not
  // the end of the stream that limits it.
  ASSERT_EQ(source->CopyTo(target.get(), cb, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, 100000u);
  EXPECT_EQ(written.QuadPart, 100000u);
  source.Reset();
  target.Reset();
  // The target was written from its own start, so it holds bytes 100 to 100099 of the source.
  EXPECT_EQ(GetStream(root_.get(), u"target"), data.substr(100, 100000));
}

TEST_F(CompoundFileTest, AnOpenElementCannotBeOpenedTwiceOrReplaced) {
  Ref<IStream> stream;
  Ref<IStorage> sub;
  ASSERT_EQ(root_->CreateStream(u"s", kCreate, 0, 0, stream.Out()), S_OK);
  ASSERT_EQ(root_->CreateStorage(u"d", kCreate, 0, 0, sub.Out()), S_OK);
  Ref<IStream> secondStream;
  Ref<IStorage> secondStorage;
  EXPECT_EQ(root_->OpenStream(u"s", nullptr, kOpen, 0, secondStream.Out()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root_->OpenStorage(u"d", nullptr, kOpen, nullptr, 0, secondStorage.Out()),
            STG_E_ACCESSDENIED);
  // STGM_CREATE allows replacing an element, but not one that is open; renaming is refused for the
  // same reason.
  EXPECT_EQ(root_->CreateStream(u"s", kCreate, 0, 0, secondStream.Out()), STG_E_ACCESSDENIED);
  EXPECT_EQ(root_->RenameElement(u"s", u"t"), STG_E_ACCESSDENIED);
  // A refused call hands out no object.
  EXPECT_EQ(secondStream.get(), nullptr);
  // The wrong kind is not found.
  EXPECT_EQ(root_->OpenStorage(u"s", nullptr, kOpen, nullptr, 0, secondStorage.Out()),
            STG_E_FILENOTFOUND);
  stream.Reset();
  sub.Reset();
  // Once the first objects are released the same calls succeed, so the refusals came from the open
  // objects alone.
  EXPECT_EQ(root_->OpenStream(u"s", nullptr, kOpen, 0, secondStream.Out()), S_OK);
  EXPECT_EQ(root_->OpenStorage(u"d", nullptr, kOpen, nullptr, 0, secondStorage.Out()), S_OK);
}

TEST_F(CompoundFileTest, ObjectsOfADestroyedElementAreReverted) {
  // The stream deep lies two levels below outer, so its state shows whether removing a storage
  // reaches the objects of everything inside it.
  Ref<IStorage> outer, inner;
  Ref<IStream> stream, clone, deep;
  ASSERT_EQ(root_->CreateStorage(u"outer", kCreate, 0, 0, outer.Out()), S_OK);
  ASSERT_EQ(outer->CreateStorage(u"inner", kCreate, 0, 0, inner.Out()), S_OK);
  ASSERT_EQ(inner->CreateStream(u"deep", kCreate, 0, 0, deep.Out()), S_OK);
  ASSERT_EQ(root_->CreateStream(u"s", kCreate, 0, 0, stream.Out()), S_OK);
  ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
  ASSERT_EQ(root_->DestroyElement(u"s"), S_OK);
  ASSERT_EQ(root_->DestroyElement(u"outer"), S_OK);
  char c = 'x';
  STATSTG stat{};
  // Covers a removed stream, its clone and a stream that went with the storage around it.
  for (IStream* s : {stream.get(), clone.get(), deep.get()}) {
    EXPECT_EQ(s->Write(&c, 1, nullptr), STG_E_REVERTED);
    EXPECT_EQ(s->Read(&c, 1, nullptr), STG_E_REVERTED);
    EXPECT_EQ(s->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
  }
  Ref<IStream> created;
  EXPECT_EQ(outer->CreateStream(u"x", kCreate, 0, 0, created.Out()), STG_E_REVERTED);
  EXPECT_EQ(inner->Stat(&stat, STATFLAG_NONAME), STG_E_REVERTED);
  // The name is free again, for a new element that the old objects do not reach.
  ASSERT_EQ(PutStream(root_.get(), u"s", "new"), S_OK);
  EXPECT_EQ(clone->Read(&c, 1, nullptr), STG_E_REVERTED);
  // The refused read through the old clone left the new element as it was.
  EXPECT_EQ(GetStream(root_.get(), u"s"), "new");
}

TEST_F(CompoundFileTest, CreateReplacesOnlyWithTheCreateFlag) {
  ASSERT_EQ(PutStream(root_.get(), u"name", "old"), S_OK);
  Ref<IStream> stream;
  Ref<IStorage> storage;
  // STGM_FAILIFTHERE is 0, so what matters in this mode is the absence of STGM_CREATE.
  const DWORD failIfThere = STGM_FAILIFTHERE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
  // Capitals on purpose: an existing name is recognised without regard to case.
  EXPECT_EQ(root_->CreateStream(u"NAME", failIfThere, 0, 0, stream.Out()), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(root_->CreateStorage(u"name", failIfThere, 0, 0, storage.Out()),
            STG_E_FILEALREADYEXISTS);
  ASSERT_EQ(root_->CreateStream(u"name", kCreate, 0, 0, stream.Out()), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  // Replacing gives an empty stream; the 3 bytes written before are gone.
  EXPECT_EQ(stat.cbSize.QuadPart, 0u);
  // An open element cannot be replaced, so the stream is released before the storage takes over
  // its name.
  stream.Reset();
  ASSERT_EQ(root_->CreateStorage(u"name", kCreate, 0, 0, storage.Out()), S_OK);  // kind changes
  // One element and not two: the storage took the place of the stream.
  EXPECT_EQ(ElementNames(root_.get()), std::vector<std::string>{"name"});
}

TEST_F(CompoundFileTest, NamesAndModesAreChecked) {
  Ref<IStream> stream;
  // The first two rows lie on either side of the length limit. The rows with bad flags use valid
  // names, so the mode alone is what gets refused.
  struct Case {
    const char16_t* name;
    DWORD mode;
    HRESULT expected;
  } cases[] = {
      {u"0123456789012345678901234567890", kCreate, S_OK},  // 31 characters
      {u"01234567890123456789012345678901", kCreate, STG_E_INVALIDNAME},
      {u"", kCreate, STG_E_INVALIDNAME},
      {nullptr, kCreate, STG_E_INVALIDNAME},
      {u"a/b", kCreate, STG_E_INVALIDNAME},
      {u"a!b", kCreate, STG_E_INVALIDNAME},
      {u"shared", STGM_CREATE | STGM_READWRITE | STGM_SHARE_DENY_WRITE, STG_E_INVALIDFLAG},
      {u"transacted", kCreate | STGM_TRANSACTED, STG_E_INVALIDFLAG},
      {u"both", STGM_CREATE | STGM_WRITE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
       STG_E_INVALIDFLAG},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(root_->CreateStream(c.name, c.mode, 0, 0, stream.Out()), c.expected)
        << (c.name ? Utf16ToUtf8(c.name) : "(null)");
  }
  EXPECT_EQ(root_->OpenStream(u"missing", nullptr, kOpen, 0, stream.Out()), STG_E_FILENOTFOUND);
  // Opening does not accept STGM_CREATE, and the bad mode is reported ahead of the missing name.
  EXPECT_EQ(root_->OpenStream(u"missing", nullptr, kCreate, 0, stream.Out()), STG_E_INVALIDFLAG);
  // Moving elements is not offered: the answer is the same although neither name exists.
  EXPECT_EQ(root_->MoveElementTo(u"x", root_.get(), u"y", STGMOVE_MOVE),
            STG_E_UNIMPLEMENTEDFUNCTION);
  EXPECT_EQ(root_->RenameElement(u"missing", u"other"), STG_E_FILENOTFOUND);
}

TEST_F(CompoundFileTest, ReadOnlyOpenRefusesChangesAndLeavesTheImage) {
  ASSERT_EQ(PutStream(root_.get(), u"s", "data"), S_OK);
  Reopen(STGM_READ | STGM_SHARE_EXCLUSIVE);
  // Taken after reopening, so the comparison at the end covers exactly what the read-only root
  // did.
  std::vector<uint8_t> before = ImageOf(bytes_.get());
  Ref<IStream> stream;
  EXPECT_EQ(root_->CreateStream(u"t", kCreate, 0, 0, stream.Out()), STG_E_ACCESSDENIED);
  // An element cannot have more access than its root: kOpen asks for writing and is refused, while
  // the read-only mode below is granted.
  EXPECT_EQ(root_->OpenStream(u"s", nullptr, kOpen, 0, stream.Out()), STG_E_ACCESSDENIED);
  ASSERT_EQ(root_->OpenStream(u"s", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Out()),
            S_OK);
  EXPECT_EQ(stream->Write("x", 1, nullptr), STG_E_ACCESSDENIED);
  EXPECT_EQ(root_->DestroyElement(u"s"), STG_E_ACCESSDENIED);
  EXPECT_EQ(root_->SetClass(kSomeClass), STG_E_ACCESSDENIED);
  stream.Reset();
  // Released before comparing, because releasing the last object is the final occasion for writing
  // to the lock bytes.
  root_.Reset();
  EXPECT_EQ(ImageOf(bytes_.get()), before);
}

TEST_F(CompoundFileTest, CreatingOnLockBytesHonoursTheCreateFlag) {
  ASSERT_EQ(PutStream(root_.get(), u"s", "data"), S_OK);
  root_.Reset();
  EXPECT_EQ(StgIsStorageILockBytes(bytes_.get()), S_OK);
  Ref<IStorage> again;
  // Lacks STGM_CREATE, and the lock bytes still hold the old file, so nothing may be replaced.
  EXPECT_EQ(StgCreateDocfileOnILockBytes(bytes_.get(), kOpen, 0, again.Out()),
            STG_E_FILEALREADYEXISTS);
  ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes_.get(), kCreate, 0, again.Out()), S_OK);
  EXPECT_TRUE(ElementNames(again.get()).empty());
  // That is 3 x 512 bytes; an exact size also shows that no part of the old file remains behind
  // the new one.
  EXPECT_EQ(ImageOf(bytes_.get()).size(), 1536u);  // header, one FAT and one directory sector
  Ref<ILockBytes> text = LockBytesWith({'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'});
  EXPECT_EQ(StgIsStorageILockBytes(text.get()), S_FALSE);
}

TEST_F(CompoundFileTest, CommitWithoutChangesLeavesTheImageAlone) {
  ASSERT_EQ(PutStream(root_.get(), u"s", Pattern(7000, 7)), S_OK);
  Reopen();
  std::vector<uint8_t> before = ImageOf(bytes_.get());
  // Reading comes first, so that data loaded on demand is not mistaken for a change by the Commit.
  EXPECT_EQ(GetStream(root_.get(), u"s"), Pattern(7000, 7));
  ASSERT_EQ(root_->Commit(STGC_DEFAULT), S_OK);
  root_.Reset();
  EXPECT_EQ(ImageOf(bytes_.get()), before);
}

TEST_F(CompoundFileTest, CopyToCopiesTheTreeIntoAnotherFile) {
  {
    Ref<IStorage> sub;
    ASSERT_EQ(root_->CreateStorage(u"sub", kCreate, 0, 0, sub.Out()), S_OK);
    ASSERT_EQ(PutStream(sub.get(), u"inner", Pattern(8000, 8)), S_OK);
    ASSERT_EQ(sub->SetClass(kSomeClass), S_OK);
    ASSERT_EQ(PutStream(root_.get(), u"top", "top"), S_OK);
    ASSERT_EQ(PutStream(root_.get(), u"skipped", "no"), S_OK);
    EXPECT_EQ(root_->CopyTo(0, nullptr, nullptr, sub.get()), STG_E_ACCESSDENIED);  // into itself
  }
  Ref<ILockBytes> otherBytes;
  Ref<IStorage> other;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, otherBytes.Out()), S_OK);
  ASSERT_EQ(StgCreateDocfileOnILockBytes(otherBytes.get(), kCreate, 0, other.Out()), S_OK);
  // Capitals again: exclusion compares names without regard to case. The null after it ends the
  // array.
  OLECHAR skipped[] = u"SKIPPED";
  OLECHAR* exclude[] = {skipped, nullptr};
  ASSERT_EQ(root_->CopyTo(0, nullptr, exclude, other.get()), S_OK);
  // The extra parentheses keep the comma between the two names from splitting the macro's
  // arguments.
  EXPECT_EQ(ElementNames(other.get()), (std::vector<std::string>{"sub", "top"}));
  Ref<IStorage> sub;
  ASSERT_EQ(other->OpenStorage(u"sub", nullptr, kOpen, nullptr, 0, sub.Out()), S_OK);
  EXPECT_EQ(GetStream(sub.get(), u"inner"), Pattern(8000, 8));
  STATSTG stat{};
  ASSERT_EQ(sub->Stat(&stat, STATFLAG_NONAME), S_OK);
  // The class id belongs to the storage itself, not to its elements, and must be carried over
  // separately.
  EXPECT_EQ(stat.clsid, kSomeClass);
}

TEST_F(CompoundFileTest, AFileLargeEnoughForDifatSectorsRoundTrips) {
  // More than 109 FAT sectors (each covers 64 KiB) need DIFAT sectors.
  std::string data = Pattern(9 << 20, 9);
  // 9 MiB take 144 FAT sectors for the data alone, 35 more than the 109 that fit without DIFAT
  // sectors.
  ASSERT_EQ(PutStream(root_.get(), u"huge", data), S_OK);
  ASSERT_EQ(PutStream(root_.get(), u"after", "after"), S_OK);
  Reopen();
  EXPECT_EQ(GetStream(root_.get(), u"huge"), data);
  EXPECT_EQ(GetStream(root_.get(), u"after"), "after");
  // Without the large stream the FAT needs few sectors again, so the next Reopen tests the way
  // back from DIFAT sectors.
  ASSERT_EQ(root_->DestroyElement(u"huge"), S_OK);
  Reopen();
  EXPECT_EQ(GetStream(root_.get(), u"after"), "after");
}

// Lock bytes whose writes start failing after a number of them, as a full disk would, until healed.
class FailingLockBytes final : public ILockBytes {
 public:
  // Takes no reference on inner, which has to outlive this object.
  explicit FailingLockBytes(ILockBytes* inner) : inner_(inner) {}
  // Lets that many writes and size changes through; the ones after them fail until Heal.
  void FailAfter(int writes) { writesLeft_ = writes; }
  void Heal() { writesLeft_ = -1; }
  int WritesLeft() const { return writesLeft_; }

  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The counts are constants because the object lives on the test's stack: Release never deletes
  // it, so it must outlive the storages that use it.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT ReadAt(ULARGE_INTEGER at, void* pv, ULONG cb, ULONG* done) override {
    return inner_->ReadAt(at, pv, cb, done);
  }
  HRESULT WriteAt(ULARGE_INTEGER at, const void* pv, ULONG cb, ULONG* done) override {
    return Spend() ? inner_->WriteAt(at, pv, cb, done) : STG_E_MEDIUMFULL;
  }
  HRESULT Flush() override { return inner_->Flush(); }
  // Draws on the same budget as WriteAt, since growing a file can fill a disk too.
  HRESULT SetSize(ULARGE_INTEGER cb) override {
    return Spend() ? inner_->SetSize(cb) : STG_E_MEDIUMFULL;
  }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT Stat(STATSTG* stat, DWORD flag) override { return inner_->Stat(stat, flag); }

 private:
  // Stays at 0 once used up: after FailAfter(2) the answers are true, true, then false until Heal.
  // A negative count means no limit and is not counted down.
  bool Spend() {
    if (writesLeft_ < 0) return true;
    if (writesLeft_ == 0) return false;
    --writesLeft_;
    return true;
  }
  ILockBytes* inner_;
  int writesLeft_ = -1;
};

// Writes two streams and a storage with a stream, and commits; true when any step failed.
bool WriteSomeElements(IStorage* root) {
  // Goes on after a failure, so the later steps also run against lock bytes that refuse writes.
  bool failed = FAILED(PutStream(root, u"small", Pattern(300, 1)));
  failed |= FAILED(PutStream(root, u"large", Pattern(20000, 2)));
  Ref<IStorage> sub;
  HRESULT hr = root->CreateStorage(u"sub", kCreate, 0, 0, sub.Out());
  failed |= FAILED(hr);
  // Needs sub, which is not there when CreateStorage failed.
  if (SUCCEEDED(hr)) failed |= FAILED(PutStream(sub.get(), u"inner", Pattern(5000, 3)));
  // Releasing reports no error of its own, so it comes before the Commit, which can still report
  // one.
  sub.Reset();
  failed |= FAILED(root->Commit(STGC_DEFAULT));
  return failed;
}

TEST(CompoundFileFailingWrites, AFailedWriteIsReportedAndMendedByTheNextCommit) {
  int writesNeeded = 0;  // by WriteSomeElements, counted on lock bytes that do not fail
  // The pass with -1 sets writesNeeded, and that extends the loop. With 40 writes needed, the
  // passes from 0 to 39 follow, each failing at a different write.
  for (int failAfter = -1; failAfter < writesNeeded; ++failAfter) {
    Ref<ILockBytes> memory;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, memory.Out()), S_OK);
    // Declared outside the block below, so it is still there when the root is released.
    FailingLockBytes bytes(memory.get());
    {
      Ref<IStorage> root;
      ASSERT_EQ(StgCreateDocfileOnILockBytes(&bytes, kCreate, 0, root.Out()), S_OK);
      ASSERT_EQ(PutStream(root.get(), u"before", "committed"), S_OK);
      ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
      // The first pass gets a budget too large to run out, so what is left of it tells how many
      // writes were made.
      bytes.FailAfter(failAfter < 0 ? 1 << 30 : failAfter);
      bool failed = WriteSomeElements(root.get());
      if (failAfter < 0) {
        writesNeeded = (1 << 30) - bytes.WritesLeft();
        ASSERT_FALSE(failed);
      } else {
        EXPECT_TRUE(failed) << failAfter;  // every failure is reported
      }
      bytes.Heal();
      // Has to write again what was refused before, although nothing was changed through the root
      // since.
      ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK) << failAfter;
    }
    // What the file says is whole again: every chain fits, and what was committed before is there.
    Ref<IStorage> root;
    // Opens the inner lock bytes directly: the result depends on the bytes that arrived, not on
    // objects of the failed session.
    ASSERT_EQ(StgOpenStorageOnILockBytes(memory.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK)
        << failAfter;
    EXPECT_EQ(GetStream(root.get(), u"before"), "committed");
    for (const char16_t* name : {u"small", u"large"}) {
      HRESULT status = S_OK;
      GetStream(root.get(), name, &status);
      // A stream whose writing was cut off may be missing, but one that the directory names must
      // be readable without a damage error.
      EXPECT_TRUE(status == S_OK || status == STG_E_FILENOTFOUND) << failAfter;
    }
  }
  // Guards the test itself: with a count near zero the loop would have ended almost at once and
  // shown little.
  EXPECT_GT(writesNeeded, 5);
}

TEST(CompoundFileFailingWrites, AStreamThatCannotMoveAcrossTheCutoffKeepsItsBytes) {
  Ref<ILockBytes> memory;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, memory.Out()), S_OK);
  FailingLockBytes bytes(memory.get());
  Ref<IStorage> root;
  ASSERT_EQ(StgCreateDocfileOnILockBytes(&bytes, kCreate, 0, root.Out()), S_OK);
  // The new size is 9000 less the old one, so 3000 becomes 6000 and 6000 becomes 3000, crossing
  // 4096 both ways.
  for (size_t before : {3000, 6000}) {  // mini to regular sectors, and back
    ASSERT_EQ(PutStream(root.get(), u"s", Pattern(before, 1)), S_OK);
    Ref<IStream> stream;
    ASSERT_EQ(root->OpenStream(u"s", nullptr, kOpen, 0, stream.Out()), S_OK);
    // Even the first write fails, so the move cannot get anywhere.
    bytes.FailAfter(0);
    ULARGE_INTEGER size;
    size.QuadPart = 9000 - before;
    EXPECT_EQ(stream->SetSize(size), STG_E_MEDIUMFULL);
    bytes.Heal();
    // GetStream opens the element again, which an object still open on it would prevent.
    stream.Reset();
    // Both length and content must be the old ones, so the failed move may not have given up the
    // old sectors.
    EXPECT_EQ(GetStream(root.get(), u"s"), Pattern(before, 1)) << before;
  }
}

}  // namespace
}  // namespace tamsel::storage::testing
