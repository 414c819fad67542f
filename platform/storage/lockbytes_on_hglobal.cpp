// Lock bytes over a memory block.
#include <atomic>
#include <mutex>
#include <new>

#include "platform/storage/block_access.h"
#include "platform/storage/hglobal_streams.h"

namespace tamsel::storage {
namespace {

// Apart from the constructor and destructor, block_ is read under mutex_, because WriteBlock and
// ResizeBlock receive its address and may put a new handle there when a fixed block moves.
class LockBytesOnHGlobal final : public ILockBytes {
 public:
  LockBytesOnHGlobal(HGLOBAL block, bool deleteOnRelease)
      : block_(block), deleteOnRelease_(deleteOnRelease) {}
  ~LockBytesOnHGlobal() {
    if (deleteOnRelease_) GlobalFree(block_);
  }

  HGLOBAL Block() {
    std::lock_guard lock(mutex_);
    return block_;
  }

  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_OF(IUnknown) || riid == IID_OF(ILockBytes)) {
      *ppv = static_cast<ILockBytes*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    // The last reference deletes the object, and the destructor then frees the block if
    // deleteOnRelease_ is set. The count is returned from a local because refs_ no longer exists
    // at that point.
    if (left == 0) delete this;
    return left;
  }

  HRESULT ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    // A null buffer is accepted when cb is 0, as there is nothing to copy.
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(mutex_);
    ULONG done = 0;
    HRESULT hr = ReadBlock(block_, offset.QuadPart, pv, cb, &done);
    if (pcbRead) *pcbRead = done;
    return hr;
  }

  HRESULT WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    std::lock_guard lock(mutex_);
    HRESULT hr = WriteBlock(&block_, offset.QuadPart, pv, cb);
    // On failure the count stays at the 0 stored on entry.
    if (SUCCEEDED(hr) && pcbWritten) *pcbWritten = cb;
    return hr;
  }

  HRESULT Flush() override { return S_OK; }

  HRESULT SetSize(ULARGE_INTEGER cb) override {
    std::lock_guard lock(mutex_);
    return ResizeBlock(&block_, cb.QuadPart);
  }

  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_LOCKBYTES;
    // Block() takes mutex_ itself, so Stat must not hold it here: std::mutex cannot be locked
    // twice by one thread.
    stat->cbSize.QuadPart = GlobalSize(Block());
    return S_OK;
  }

 private:
  // Starts at 1 for the creator, so CreateILockBytesOnHGlobal hands the object out without a
  // further AddRef.
  std::atomic<ULONG> refs_{1};
  std::mutex mutex_;
  HGLOBAL block_;
  bool deleteOnRelease_;
};

}  // namespace
}  // namespace tamsel::storage

using tamsel::storage::LockBytesOnHGlobal;

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
  if (!pplkbyt) return E_INVALIDARG;
  *pplkbyt = nullptr;
  // Tells a block allocated here from the caller's: if the object cannot be created, the first is
  // freed and the second stays with the caller.
  bool made = false;
  if (!hGlobal) {
    hGlobal = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!hGlobal) return E_OUTOFMEMORY;
    made = true;
  } else if (!tamsel::storage::IsLiveBlock(hGlobal)) {
    return E_INVALIDARG;
  }
  *pplkbyt = new (std::nothrow) LockBytesOnHGlobal(hGlobal, fDeleteOnRelease != FALSE);
  if (*pplkbyt) return S_OK;
  if (made) GlobalFree(hGlobal);
  return E_OUTOFMEMORY;
}

HRESULT GetHGlobalFromILockBytes(ILockBytes* plkbyt, HGLOBAL* phglobal) {
  if (!phglobal) return E_INVALIDARG;
  *phglobal = nullptr;
  // The cast gives null both for lock bytes of another class and for a null plkbyt, so both end in
  // E_INVALIDARG.
  auto* ours = dynamic_cast<LockBytesOnHGlobal*>(plkbyt);
  if (!ours) return E_INVALIDARG;
  *phglobal = ours->Block();
  return S_OK;
}
