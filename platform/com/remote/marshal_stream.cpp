// Marshalling into streams, between threads and between processes, and disconnecting objects.
#include <atomic>
#include <cstring>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/com/remote/exports.h"
#include "platform/com/remote/router.h"
#include "platform/com/remoting.h"

namespace tamsel::remote {
namespace {

// A growable stream in memory, private to marshalling.
class MemoryStream final : public IStream {
 public:
  // Only the three interfaces this class derives from are answered, and one IStream pointer serves
  // all of them. ppv is cleared on refusal, so a caller that skips the result never sees a stale
  // pointer.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_OF(ISequentialStream) || iid == IID_OF(IStream)) {
      AddRef();
      *ppv = static_cast<IStream*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The new count is kept in a local because refs_ is gone once the stream has deleted itself.
    const ULONG left = --refs_;
    if (!left) delete this;
    return left;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    // A position at or past the end yields nothing instead of wrapping the subtraction. With 10
    // bytes stored and the position at 8, a request for 4 copies 2 and returns S_FALSE.
    const size_t n = pos_ < bytes_.size() ? std::min<size_t>(cb, bytes_.size() - pos_) : 0;
    if (n) std::memcpy(pv, bytes_.data() + pos_, n);
    pos_ += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    // Grows the buffer but never shrinks it, so a write in the middle overwrites in place. Writing
    // 4 bytes at position 8 of a 5-byte stream makes it 12 long, with zeros in the gap at 5 to 7.
    if (pos_ + cb > bytes_.size()) bytes_.resize(pos_ + cb);
    if (cb) std::memcpy(bytes_.data() + pos_, pv, cb);
    pos_ += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    // -1 marks an unknown origin, which the next check refuses. From the end of a 10-byte stream a
    // move of -4 lands on 6; a target before the start is refused, one past the end is accepted.
    int64_t base = origin == STREAM_SEEK_SET   ? 0
                   : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(pos_)
                   : origin == STREAM_SEEK_END ? static_cast<int64_t>(bytes_.size())
                                               : -1;
    if (base < 0) return STG_E_INVALIDFUNCTION;
    const int64_t to = base + move.QuadPart;
    if (to < 0) return STG_E_INVALIDFUNCTION;
    pos_ = static_cast<size_t>(to);
    if (newPosition) newPosition->QuadPart = pos_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    bytes_.resize(static_cast<size_t>(size.QuadPart));
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  // Writes land in bytes_ at once, so there is nothing left to commit.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  // The flags are ignored: the cleared structure leaves the name null, so the caller has no string
  // to free.
  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = {};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Starts at one: that reference belongs to whoever created the stream.
  std::atomic<ULONG> refs_{1};
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

// A marshalled reference in a stream: its length, then the reference as it travels in calls.
HRESULT ReadReference(IStream* stream, std::vector<uint8_t>* bytes) {
  if (!stream) return E_INVALIDARG;
  uint32_t length = 0;
  ULONG got = 0;
  // A short read may come back as S_FALSE, which FAILED does not catch, so the byte count is
  // compared too. The length is bounded before it sizes the buffer, since a damaged stream could
  // announce up to 4 GB.
  if (FAILED(stream->Read(&length, sizeof length, &got)) || got != sizeof length ||
      length > kMaxMessageBytes)
    return RPC_E_INVALID_DATA;
  bytes->resize(length);
  if (FAILED(stream->Read(bytes->data(), length, &got)) || got != length) return RPC_E_INVALID_DATA;
  return S_OK;
}

}  // namespace
}  // namespace tamsel::remote

using namespace tamsel::remote;

HRESULT CoMarshalInterface(IStream* stream, REFIID riid, IUnknown* unk, DWORD, void*, DWORD flags) {
  if (!stream || !unk) return E_INVALIDARG;
  // Table marshalling is refused: the stream carries a single counted reference, good for one
  // unmarshalling.
  if (flags != MSHLFLAGS_NORMAL) return E_INVALIDARG;
  void* itf = nullptr;
  HRESULT hr = unk->QueryInterface(riid, &itf);
  if (FAILED(hr)) return hr;
  // The reference may be unmarshalled in another process: it is charged to this process, which
  // the receiver claims it from.
  MarshalTarget target{SelfEndpoint()};
  WireWriter w(&target);
  w.Interface(static_cast<IUnknown*>(itf), riid);
  // Released before the writer's status is looked at, so the failure path gives the pointer back
  // too.
  static_cast<IUnknown*>(itf)->Release();
  if (!w.ok()) return w.status();
  // The length goes first so that ReadReference knows how much to take and leaves the stream just
  // behind this reference.
  const uint32_t length = static_cast<uint32_t>(w.buffer().size());
  hr = stream->Write(&length, sizeof length, nullptr);
  if (SUCCEEDED(hr)) hr = stream->Write(w.buffer().data(), length, nullptr);
  // Other success codes of the stream are folded into S_OK.
  return FAILED(hr) ? hr : S_OK;
}

HRESULT CoUnmarshalInterface(IStream* stream, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  std::vector<uint8_t> bytes;
  HRESULT hr = ReadReference(stream, &bytes);
  if (FAILED(hr)) return hr;
  WireReader r(bytes.data(), bytes.size());
  // Whatever makes the reader fail, be it a malformed reference, a lost owner or an unsupported
  // interface, becomes RPC_E_DISCONNECTED. A null reference reads successfully but leaves *ppv
  // null, hence the second check.
  if (!r.Interface(riid, ppv)) return RPC_E_DISCONNECTED;
  return *ppv ? S_OK : E_NOINTERFACE;
}

// Drops the travelling reference by taking it in as IUnknown and releasing it at once. This
// consumes the data, so the stream cannot be unmarshalled from the same position afterwards.
HRESULT CoReleaseMarshalData(IStream* stream) {
  void* p = nullptr;
  HRESULT hr = CoUnmarshalInterface(stream, IID_IUnknown, &p);
  if (p) static_cast<IUnknown*>(p)->Release();
  return hr;
}

HRESULT CoMarshalInterThreadInterfaceInStream(REFIID riid, IUnknown* unk, IStream** stream) {
  if (!stream) return E_INVALIDARG;
  *stream = nullptr;
  auto* s = new MemoryStream;
  HRESULT hr = CoMarshalInterface(s, riid, unk, MSHCTX_INPROC, nullptr, MSHLFLAGS_NORMAL);
  if (FAILED(hr)) {
    s->Release();
    return hr;
  }
  // Marshalling left the position at the end. Without the rewind the receiver would read zero
  // bytes and get RPC_E_INVALID_DATA.
  s->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  *stream = s;
  return S_OK;
}

HRESULT CoGetInterfaceAndReleaseStream(IStream* stream, REFIID riid, void** ppv) {
  if (!ppv) return E_INVALIDARG;
  *ppv = nullptr;
  if (!stream) return E_INVALIDARG;
  HRESULT hr = CoUnmarshalInterface(stream, riid, ppv);
  // The stream is released even when unmarshalling failed, so the caller must not use it again.
  stream->Release();
  return hr;
}

HRESULT CoDisconnectObject(IUnknown* obj, DWORD) { return Exports().Disconnect(obj); }
