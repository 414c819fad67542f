// Memory blocks, lock bytes over them and memory streams.
#include <cstring>

#include "platform/storage/tests/storage_test_util.h"

namespace tamsel::storage::testing {
namespace {

// Copies the whole block, with its length taken from GlobalSize. The lock is paired with an
// unlock, so the lock count is as before. A handle that cannot be locked is not copied from.
std::string BlockBytes(HGLOBAL block) {
  std::string out(GlobalSize(block), '\0');
  auto* p = static_cast<const char*>(GlobalLock(block));
  if (p) std::memcpy(out.data(), p, out.size());
  GlobalUnlock(block);
  return out;
}

TEST(MemoryBlock, MovableBlockKeepsItsHandleAndBytesWhenResized) {
  HGLOBAL block = GlobalAlloc(GHND, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(BlockBytes(block), std::string(3, '\0'));
  std::memcpy(GlobalLock(block), "abc", 3);
  // FALSE is the good result here: GlobalUnlock returns it when the lock count has dropped to
  // zero.
  EXPECT_FALSE(GlobalUnlock(block));
  // The size changes but the handle must not, since others may hold it. GMEM_ZEROINIT asks for
  // zeros in the added part, bytes 3 to 99999, and the search below starts at 3 to check just
  // that.
  EXPECT_EQ(GlobalReAlloc(block, 100000, GMEM_ZEROINIT), block);
  std::string grown = BlockBytes(block);
  EXPECT_EQ(grown.size(), 100000u);
  EXPECT_EQ(grown.substr(0, 3), "abc");
  EXPECT_EQ(grown.find_first_not_of('\0', 3), std::string::npos);
  EXPECT_EQ(GlobalReAlloc(block, 2, 0), block);
  EXPECT_EQ(BlockBytes(block), "ab");
  EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST(MemoryBlock, UnknownAndFreedHandlesFailWithoutHarm) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 0);
  EXPECT_NE(GlobalLock(block), nullptr);  // an empty block still has an address
  EXPECT_FALSE(GlobalUnlock(block));
  ASSERT_EQ(GlobalFree(block), nullptr);
  // The address of a local variable stands for a handle that GlobalAlloc never gave out. It is
  // tried next to one that was valid until it was freed.
  int local = 0;
  for (HGLOBAL bad : {block, static_cast<HGLOBAL>(&local)}) {
    EXPECT_EQ(GlobalLock(bad), nullptr);
    EXPECT_FALSE(GlobalUnlock(bad));
    EXPECT_EQ(GlobalSize(bad), 0u);
    EXPECT_EQ(GlobalReAlloc(bad, 10, GMEM_MOVEABLE), nullptr);
    // GlobalFree reports failure by returning the handle it was given, and success by returning
    // null.
    EXPECT_EQ(GlobalFree(bad), bad);
  }
}

TEST(MemoryBlock, FixedBlockIsItsAddressAndMovesOnlyWhenAllowed) {
  // For fixed memory the handle is the pointer itself, so the test can copy straight into it
  // without a lock.
  HGLOBAL block = GlobalAlloc(GMEM_FIXED, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalLock(block), block);
  EXPECT_FALSE(GlobalUnlock(block));
  std::memcpy(block, "fixed", 5);
  EXPECT_EQ(GlobalReAlloc(block, 1 << 20, 0), nullptr);  // would have to move
  // The refused resize must leave the old block valid and at its old size.
  EXPECT_EQ(GlobalSize(block), 16u);
  HGLOBAL moved = GlobalReAlloc(block, 1 << 20, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  // The block may also grow where it stands. Only after a real move is the old handle expected to
  // be unknown.
  if (moved != block) {
    EXPECT_EQ(GlobalSize(block), 0u);  // the old handle is gone
  }
  EXPECT_EQ(BlockBytes(moved).substr(0, 5), "fixed");
  EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(MemoryBlock, LocksAreCounted) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
  // Two locks are taken, so the first unlock leaves one and returns TRUE. The second reaches zero
  // and returns FALSE, and the third finds the block already unlocked and returns FALSE too.
  void* first = GlobalLock(block);
  EXPECT_EQ(GlobalLock(block), first);
  EXPECT_TRUE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_FALSE(GlobalUnlock(block));
  GlobalFree(block);
}

TEST(LockBytesOnHGlobal, ReadsWritesAndSizesTheBlock) {
  Ref<ILockBytes> bytes;
  ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Out()), S_OK);
  ULARGE_INTEGER at;
  // Writing 3 bytes at 10 into an empty block must grow it to 13 and fill the 10 bytes before them
  // with zeros.
  at.QuadPart = 10;
  ULONG done = 0;
  ASSERT_EQ(bytes->WriteAt(at, "xyz", 3, &done), S_OK);
  EXPECT_EQ(done, 3u);
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromILockBytes(bytes.get(), &block), S_OK);
  EXPECT_EQ(BlockBytes(block), std::string(10, '\0') + "xyz");
  char buffer[8];
  at.QuadPart = 11;
  // Only bytes 11 and 12 are left of the 8 asked for. Lock bytes still answer S_OK, unlike the
  // stream below, which answers S_FALSE, so callers have to look at the count.
  EXPECT_EQ(bytes->ReadAt(at, buffer, sizeof buffer, &done), S_OK);
  EXPECT_EQ(std::string(buffer, done), "yz");
  at.QuadPart = 100;
  EXPECT_EQ(bytes->ReadAt(at, buffer, sizeof buffer, &done), S_OK);
  EXPECT_EQ(done, 0u);
  ULARGE_INTEGER size;
  size.QuadPart = 4;
  ASSERT_EQ(bytes->SetSize(size), S_OK);
  STATSTG stat{};
  ASSERT_EQ(bytes->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_LOCKBYTES));
  EXPECT_EQ(stat.cbSize.QuadPart, 4u);
  // The handle was fetched before SetSize, so this also shows that shrinking kept the same block.
  EXPECT_EQ(GlobalSize(block), 4u);
  EXPECT_EQ(bytes->LockRegion(at, size, LOCK_EXCLUSIVE), STG_E_INVALIDFUNCTION);
}

TEST(LockBytesOnHGlobal, FreesTheBlockOnlyWhenAskedTo) {
  for (BOOL deleteOnRelease : {TRUE, FALSE}) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 5);
    ILockBytes* bytes = nullptr;
    ASSERT_EQ(CreateILockBytesOnHGlobal(block, deleteOnRelease, &bytes), S_OK);
    bytes->Release();
    // A size of zero shows that the handle is no longer known. With FALSE the block outlives the
    // object and the test has to free it.
    EXPECT_EQ(GlobalSize(block), deleteOnRelease ? 0u : 5u);
    if (!deleteOnRelease) {
      EXPECT_EQ(GlobalFree(block), nullptr);
    }
  }
  int local = 0;
  ILockBytes* bytes = nullptr;
  EXPECT_EQ(CreateILockBytesOnHGlobal(&local, TRUE, &bytes), E_INVALIDARG);
  // On failure the out pointer must be null, so that a caller does not release a wrong object.
  EXPECT_EQ(bytes, nullptr);
}

TEST(StreamOnHGlobal, ReadWriteSeekAndShortReads) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "0123", 4);
  GlobalUnlock(block);
  Ref<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, stream.Out()), S_OK);
  STATSTG stat{};
  ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 4u);  // the block's size
  LARGE_INTEGER move;
  move.QuadPart = 2;
  ULARGE_INTEGER position;
  ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, &position), S_OK);
  // Starting at 2, the four bytes overwrite "23" and add two more, so the block grows from 4 to 6.
  // Seeking to -3 from that end then gives position 3.
  ASSERT_EQ(stream->Write("abcd", 4, nullptr), S_OK);
  EXPECT_EQ(BlockBytes(block), "01abcd");
  move.QuadPart = -3;
  ASSERT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
  EXPECT_EQ(position.QuadPart, 3u);
  char buffer[8] = {};
  ULONG got = 0;
  EXPECT_EQ(stream->Read(buffer, sizeof buffer, &got), S_FALSE);  // fewer bytes than asked
  EXPECT_EQ(std::string(buffer, got), "bcd");
  // The short read left the position at 6, so moving back by 100 would land before the start and
  // must be refused. The next call fails on its origin, as 7 is not a seek mode.
  move.QuadPart = -100;
  EXPECT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &position), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Seek(move, 7, &position), STG_E_INVALIDFUNCTION);
}

TEST(StreamOnHGlobal, ClonesShareTheBlockWithTheirOwnPosition) {
  Ref<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.Out()), S_OK);
  ASSERT_EQ(stream->Write("hello world", 11, nullptr), S_OK);
  Ref<IStream> clone;
  ASSERT_EQ(stream->Clone(clone.Out()), S_OK);
  LARGE_INTEGER zero{};
  ASSERT_EQ(clone->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
  // The stream's position is still 11 although the clone went to 0, so this makes 12 bytes. The
  // clone then reads exactly 12, a full read, and gets S_OK.
  ASSERT_EQ(stream->Write("!", 1, nullptr), S_OK);  // at 11, not at the clone's 0
  char buffer[12];
  ULONG got = 0;
  ASSERT_EQ(clone->Read(buffer, 12, &got), S_OK);
  EXPECT_EQ(std::string(buffer, got), "hello world!");
  HGLOBAL a = nullptr, b = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(stream.get(), &a), S_OK);
  ASSERT_EQ(GetHGlobalFromStream(clone.get(), &b), S_OK);
  EXPECT_EQ(a, b);
  // The block was created with TRUE, yet it must live until the last of the streams that share it
  // is released.
  stream.Reset();
  EXPECT_EQ(GlobalSize(b), 12u);  // the clone still holds the block
  clone.Reset();
  EXPECT_EQ(GlobalSize(b), 0u);
}

TEST(StreamOnHGlobal, CopyToMovesBytesFromThePosition) {
  Ref<IStream> source, target;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, source.Out()), S_OK);
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, target.Out()), S_OK);
  std::string data = Pattern(200000, 1);
  ASSERT_EQ(source->Write(data.data(), static_cast<ULONG>(data.size()), nullptr), S_OK);
  LARGE_INTEGER at;
  at.QuadPart = 5;
  ASSERT_EQ(source->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
  ULARGE_INTEGER cb, read, written;
  // The count asked for exceeds what is left, which is not an error: copying stops at the end
  // after 200000 - 5 = 199995 bytes, and both totals say so.
  cb.QuadPart = 1000000;
  ASSERT_EQ(source->CopyTo(target.get(), cb, &read, &written), S_OK);
  EXPECT_EQ(read.QuadPart, data.size() - 5);
  EXPECT_EQ(written.QuadPart, data.size() - 5);
  HGLOBAL block = nullptr;
  ASSERT_EQ(GetHGlobalFromStream(target.get(), &block), S_OK);
  EXPECT_EQ(BlockBytes(block), data.substr(5));
}

}  // namespace
}  // namespace tamsel::storage::testing
