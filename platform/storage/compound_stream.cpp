/*
 * Implements IStream on one stream element of a compound file. Data calls go through Locked, which
 * takes the file's mutex, turns the call away once the element is reverted, and then lets
 * ElementData move the bytes. An object and its clones share one OpenStream, so they see the same
 * data and access mode, while the position belongs to the single object. The file knows the
 * OpenStream by raw pointer: OpenStreamObject adds it after loading the chain, and the last
 * Release removes it unless the element was reverted.
 */
#include "platform/storage/compound_stream.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/storage/element_data.h"
#include "platform/storage/stat_record.h"
#include "platform/storage/storage_mode.h"

namespace tamsel::storage {
namespace {

// What a stream and its clones share: the element, its cached chain and the access mode.
struct OpenStream : OpenElement {
  OpenStream(CompoundFile& file, uint32_t id, DWORD openMode)
      : OpenElement(id), data(file, id), mode(openMode) {}
  // Keeps a plain reference to the file, so the file must outlive it. CompoundStream holds a
  // shared_ptr to the file next to the state for this reason.
  ElementData data;
  DWORD mode;
};

class CompoundStream final : public IStream {
 public:
  CompoundStream(std::shared_ptr<CompoundFile> file, std::shared_ptr<OpenStream> state,
                 uint64_t position)
      : file_(std::move(file)), state_(std::move(state)), position_(position) {}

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
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) {
      // The mutex belongs to the file, and file_ may be the last reference to it. The local copy
      // keeps both alive until the lock is dropped and this object is deleted.
      std::shared_ptr<CompoundFile> file = file_;
      {
        std::lock_guard lock(file->Mutex());
        // A count of 1 means no clone is left. Test and reset stay under one lock, and Clone
        // copies state_ under it too; otherwise two objects released together could both see 2 and
        // leave a dangling pointer registered.
        if (state_.use_count() == 1 && !state_->reverted) file->RemoveOpen(state_.get());
        state_.reset();
        // The file's image is written at the next Commit, or when its last object goes: a
        // stream let go after each small write would otherwise rewrite its tables every time.
      }
      delete this;
    }
    return left;
  }

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Locked([&] {
      uint32_t done = 0;
      HRESULT hr = state_->data.Read(position_, pv, cb, &done);
      if (FAILED(hr)) return hr;
      position_ += done;
      if (pcbRead) *pcbRead = done;
      // A short read is a success with S_FALSE: at position 8 of a 10-byte stream, asking for 4
      // gives 2 bytes and leaves the position at 10.
      return done == cb ? S_OK : S_FALSE;
    });
  }

  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    return Locked([&] {
      if (!WantsWrite(state_->mode)) return STG_E_ACCESSDENIED;
      HRESULT hr = state_->data.Write(position_, pv, cb);
      if (FAILED(hr)) return hr;
      position_ += cb;
      if (pcbWritten) *pcbWritten = cb;
      return S_OK;
    });
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    return Locked([&] {
      uint64_t target = 0;
      HRESULT hr = SeekTarget(position_, state_->data.Size(), move, origin, &target);
      if (FAILED(hr)) return hr;
      position_ = target;
      if (newPosition) newPosition->QuadPart = position_;
      return S_OK;
    });
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    return Locked([&] {
      if (!WantsWrite(state_->mode)) return STG_E_ACCESSDENIED;
      return state_->data.Resize(size.QuadPart);
    });
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                 ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!target) return STG_E_INVALIDPOINTER;
    return Guarded([&] {
      std::vector<uint8_t> buffer(64 * 1024);
      uint64_t left = cb.QuadPart;
      uint64_t totalRead = 0;
      uint64_t totalWritten = 0;
      HRESULT hr = S_OK;
      while (left > 0) {
        // With 150000 bytes asked for and present, the chunks are 65536, 65536 and 18928. If the
        // stream ends earlier, the short read ends the loop, so a huge cb simply means "to the
        // end".
        uint32_t chunk = static_cast<uint32_t>(std::min<uint64_t>(left, buffer.size()));
        uint32_t got = 0;
        // The lock is not held while the target writes: it may belong to another file.
        hr = Locked([&] {
          HRESULT read = state_->data.Read(position_, buffer.data(), chunk, &got);
          // Advances before the target has written, so after a failed target write the position
          // stands behind the chunk that was read.
          if (SUCCEEDED(read)) position_ += got;
          return read;
        });
        if (FAILED(hr) || got == 0) break;
        totalRead += got;
        ULONG put = 0;
        hr = target->Write(buffer.data(), got, &put);
        totalWritten += put;
        if (FAILED(hr)) break;
        left -= got;
        if (got < chunk) break;
      }
      if (pcbRead) pcbRead->QuadPart = totalRead;
      if (pcbWritten) pcbWritten->QuadPart = totalWritten;
      return FAILED(hr) ? hr : S_OK;
    });
  }

  HRESULT Commit(DWORD) override {
    return Locked([&] { return file_->Flush(); });
  }
  HRESULT Revert() override {
    // Writes go straight to the element, so there is nothing to undo here; Locked still reports a
    // reverted element.
    return Locked([] { return S_OK; });
  }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* stat, DWORD flag) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    return Locked([&] { return FillStat(file_->Dir()[state_->entry], state_->mode, flag, stat); });
  }

  HRESULT Clone(IStream** out) override {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    // The clone starts at this object's position and moves on its own from there. The lock covers
    // both the read of position_ and the copy of state_ that Release counts.
    return Locked([&] {
      *out = new CompoundStream(file_, state_, position_);
      return S_OK;
    });
  }

 private:
  // Runs body under the file's lock, unless the element has been destroyed.
  template <class Body>
  HRESULT Locked(Body&& body) {
    return Guarded([&]() -> HRESULT {
      std::lock_guard lock(file_->Mutex());
      // Tested under the mutex and before body runs, so a reverted element's entry and chain are
      // not touched by the call.
      if (state_->reverted) return STG_E_REVERTED;
      return body();
    });
  }

  std::atomic<ULONG> refs_{1};
  std::shared_ptr<CompoundFile> file_;
  std::shared_ptr<OpenStream> state_;
  uint64_t position_;  // guarded by the file's mutex
};

}  // namespace

HRESULT OpenStreamObject(const std::shared_ptr<CompoundFile>& file, uint32_t entry, DWORD mode,
                         IStream** out) {
  auto state = std::make_shared<OpenStream>(*file, entry, mode);
  // Loading comes first, so a damaged chain returns before an object exists or anything is
  // registered with the file.
  HRESULT hr = state->data.Load();
  if (FAILED(hr)) return hr;
  *out = new CompoundStream(file, state, 0);
  file->AddOpen(state.get());
  return S_OK;
}

}  // namespace tamsel::storage
