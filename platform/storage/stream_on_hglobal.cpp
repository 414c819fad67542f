// Streams over a memory block; clones share the block and keep their own seek pointers.
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/storage/block_access.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/storage/storage.h"

namespace tamsel::storage {
namespace {

// The block that a stream and its clones share.
struct SharedBlock {
  SharedBlock(HGLOBAL h, bool del) : block(h), deleteOnRelease(del) {}
  // Runs when the last stream holding the block is gone. Without deleteOnRelease the handle is
  // left for the caller to free.
  ~SharedBlock() {
    if (deleteOnRelease) GlobalFree(block);
  }
  // Guards the block and also the seek pointer of each stream that shares it, so clones take
  // turns.
  std::mutex mutex;
  // WriteBlock and ResizeBlock receive the address of this handle, so fetch it under the mutex
  // instead of keeping a copy.
  HGLOBAL block;
  bool deleteOnRelease;
};

class StreamOnHGlobal final : public IStream {
 public:
  // A new stream starts at 0, a clone at the position of its original.
  StreamOnHGlobal(std::shared_ptr<SharedBlock> shared, uint64_t position)
      : shared_(std::move(shared)), position_(position) {}

  HGLOBAL Block() {
    std::lock_guard lock(shared_->mutex);
    return shared_->block;
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_OF(IUnknown) || riid == IID_OF(ISequentialStream) || riid == IID_OF(IStream)) {
      *ppv = static_cast<IStream*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  // The count is held in a local because the object may be deleted before the return.
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    // A null pv is accepted when cb is 0, since no byte is then moved.
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(shared_->mutex);
    ULONG done = 0;
    HRESULT hr = ReadBlock(shared_->block, position_, pv, cb, &done);
    if (FAILED(hr)) return hr;
    position_ += done;
    if (pcbRead) *pcbRead = done;
    // A short read is a success with its own code: 2 bytes got of 4 asked for move the pointer by
    // 2 and give S_FALSE.
    return done == cb ? S_OK : S_FALSE;
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(shared_->mutex);
    HRESULT hr = WriteBlock(&shared_->block, position_, pv, cb);
    if (FAILED(hr)) return hr;
    // The pointer moves by the full cb, and only after WriteBlock succeeded; a failed write leaves
    // it in place and reports 0 bytes.
    position_ += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::lock_guard lock(shared_->mutex);
    uint64_t target = 0;
    // The target goes into a local first, so a refused move leaves position_ as it was. The size
    // is taken under the same lock, so a clone cannot resize the block in between.
    HRESULT hr = SeekTarget(position_, GlobalSize(shared_->block), move, origin, &target);
    if (FAILED(hr)) return hr;
    position_ = target;
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    std::lock_guard lock(shared_->mutex);
    // Seek pointers are not adjusted: after shrinking from 100 to 10 bytes, a stream standing at
    // 50 still stands there.
    return ResizeBlock(&shared_->block, size.QuadPart);
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    std::vector<char> buffer(64 * 1024);
    uint64_t left = cb.QuadPart;
    uint64_t totalRead = 0;
    uint64_t totalWritten = 0;
    HRESULT hr = S_OK;
    while (left > 0) {
      // The minimum is taken in 64 bits before narrowing, since cb may be larger than a ULONG can
      // hold.
      ULONG chunk = static_cast<ULONG>(std::min<uint64_t>(left, buffer.size()));
      ULONG got = 0;
      {
        // The lock covers the read alone. The target may be a clone with the same mutex, and its
        // Write would otherwise lock a std::mutex that this thread already holds.
        std::lock_guard lock(shared_->mutex);
        hr = ReadBlock(shared_->block, position_, buffer.data(), chunk, &got);
        if (FAILED(hr)) break;
        // Advanced before the target is written, so when that Write fails this stream already
        // stands behind the bytes it read.
        position_ += got;
      }
      totalRead += got;
      if (got == 0) break;
      ULONG put = 0;
      hr = target->Write(buffer.data(), got, &put);
      totalWritten += put;
      if (FAILED(hr)) break;
      left -= got;
      // A short chunk means the block has no more to give. With 70000 bytes left and a larger cb,
      // the chunks are 65536 and 4464, and the second one ends the loop.
      if (got < chunk) break;
    }
    if (pcbRead) pcbRead->QuadPart = totalRead;
    if (pcbWritten) pcbWritten->QuadPart = totalWritten;
    // Reaching the end before cb bytes is no error; callers see it in the totals, which are stored
    // on failure too.
    return FAILED(hr) ? hr : S_OK;
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  // The flag is ignored because there is no name to leave out: pwcsName stays NULL from the zeroed
  // record.
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = GlobalSize(Block());
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    uint64_t position;
    {
      // Read under the lock, as another thread may be moving this stream's pointer; the allocation
      // below needs no lock.
      std::lock_guard lock(shared_->mutex);
      position = position_;
    }
    *out = new (std::nothrow) StreamOnHGlobal(shared_, position);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  // Starts at 1, the reference that goes to whoever asked for the stream, so creating and cloning
  // do not call AddRef.
  std::atomic<ULONG> refs_{1};
  std::shared_ptr<SharedBlock> shared_;
  uint64_t position_;  // guarded by shared_->mutex
};

}  // namespace
}  // namespace tamsel::storage

using tamsel::storage::SharedBlock;
using tamsel::storage::StreamOnHGlobal;

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  if (!ppstm) return E_INVALIDARG;
  *ppstm = nullptr;
  bool made = false;
  // Without a handle the stream begins on an empty movable block of its own.
  if (!hGlobal) {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
    made = true;
  } else if (!tamsel::storage::IsLiveBlock(hGlobal)) {
    return E_INVALIDARG;
  }
  try {
    auto shared = std::make_shared<SharedBlock>(hGlobal, fDeleteOnRelease != FALSE);
    *ppstm = new StreamOnHGlobal(std::move(shared), 0);
    return S_OK;
  } catch (const std::bad_alloc&) {
    if (made) GlobalFree(hGlobal);
    return E_OUTOFMEMORY;
  }
}

HRESULT GetHGlobalFromStream(IStream* pstm, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  // Gives null for a null pstm as well as for a stream of another class, so both end in
  // E_INVALIDARG.
  auto* ours = dynamic_cast<StreamOnHGlobal*>(pstm);
  if (!ours) return E_INVALIDARG;
  *phglobal = ours->Block();
  return S_OK;
}
