/*
 * Implements the COM objects that the cross-process tests call: a call target whose methods
 * transform their arguments in predictable ways, an in-memory stream, a class factory and a
 * notification sink. A client reaches the factory, which makes a call target and hands back the
 * requested interface; that object can then create streams, call sinks or keep one foreign object
 * for later calls. Process-wide counters record live objects and strong external connections, and
 * Counts reports them with the process id. Each call target also holds one server process
 * reference, and when the last such reference goes, the idle callback runs if one is set.
 */
#include "platform/com/remote/tests/test_objects.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/base/threads.h"

std::atomic<LONG> g_externalReferences{0};
std::atomic<LONG> g_liveObjects{0};
// May stay null; both places that call it test it first.
void (*g_serverIdle)() = nullptr;
// True while an extra server process reference is held from startup; the first CreateInstance to
// swap it to false releases that reference.
std::atomic<bool> g_startReferenceHeld{false};

namespace {

// A stream over a byte vector, served by the test server for stream calls.
class VectorStream final : public IStream {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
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
    // The new count is kept in a local because refs_ no longer exists after the delete.
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    // A position at or past the end yields zero bytes instead of an underflowing subtraction. With
    // 10 bytes stored, position 8 and cb 4, two bytes are copied and the result is S_FALSE.
    size_t n = pos_ < bytes_.size() ? std::min<size_t>(cb, bytes_.size() - pos_) : 0;
    if (n) std::memcpy(pv, bytes_.data() + pos_, n);
    pos_ += n;
    if (read) *read = static_cast<ULONG>(n);
    return n == cb ? S_OK : S_FALSE;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
    // Grows the vector only when the write passes its end. After a seek beyond the end the gap is
    // zero-filled: size 4, position 6 and cb 2 give size 8 with bytes 4 and 5 zero.
    if (pos_ + cb > bytes_.size()) bytes_.resize(pos_ + cb);
    if (cb) std::memcpy(bytes_.data() + pos_, pv, cb);
    pos_ += cb;
    if (written) *written = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
    // An origin other than SET or CUR counts from the end.
    int64_t base = origin == STREAM_SEEK_SET   ? 0
                   : origin == STREAM_SEEK_CUR ? static_cast<int64_t>(pos_)
                                               : static_cast<int64_t>(bytes_.size());
    pos_ = static_cast<size_t>(base + move.QuadPart);
    if (at) at->QuadPart = pos_;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    // Leaves pos_ alone, so after shrinking it may lie beyond the end, which Read and Write both
    // handle.
    bytes_.resize(size.QuadPart);
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    *stat = {};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    if (!(flags & STATFLAG_NONAME)) {
      static const char16_t name[] = u"bytes";
      // The caller owns the name and frees it with CoTaskMemFree; sizeof includes the terminator.
      stat->pwcsName = static_cast<OLECHAR*>(CoTaskMemAlloc(sizeof name));
      std::memcpy(stat->pwcsName, name, sizeof name);
    }
    return S_OK;
  }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  std::atomic<ULONG> refs_{1};
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

class TestCalls final : public ITestCalls, public IExternalConnection {
 public:
  TestCalls() {
    ++g_liveObjects;
    // Keeps the server process in use for as long as this object lives; the destructor gives the
    // reference back.
    CoAddRefServerProcess();
  }
  ~TestCalls() {
    --g_liveObjects;
    if (CoReleaseServerProcess() == 0 && g_serverIdle) g_serverIdle();
  }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // IUnknown is always answered through the ITestCalls base. The class has two IUnknown bases at
    // different addresses, and COM identity needs one fixed pointer, which Same relies on.
    if (iid == IID_IUnknown || iid == IID_OF(ITestCalls))
      *ppv = static_cast<ITestCalls*>(this);
    else if (iid == IID_OF(IExternalConnection))
      *ppv = static_cast<IExternalConnection*>(this);
    else
      return *ppv = nullptr, E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }

  DWORD AddConnection(DWORD type, DWORD) override {
    // Only strong connections count, and the total spans all objects in the process, not just this
    // one.
    if (type & EXTCONN_STRONG) ++g_externalReferences;
    return static_cast<DWORD>(g_externalReferences.load());
  }
  DWORD ReleaseConnection(DWORD type, DWORD, BOOL) override {
    if (type & EXTCONN_STRONG) --g_externalReferences;
    return static_cast<DWORD>(g_externalReferences.load());
  }

  HRESULT Nothing() override { return S_OK; }
  // Each result differs from its input, so a value passed through unchanged shows up. For example
  // a = 7 gives -7, d = 1.5 gives 3, and b = 255 wraps to 0.
  HRESULT Numbers(LONG a, double d, BYTE b, BOOL flag, ULONGLONG big, LONG* a2, double* d2,
                  BYTE* b2, BOOL* flag2, ULONGLONG* big2) override {
    *a2 = -a;
    *d2 = d * 2;
    *b2 = static_cast<BYTE>(b + 1);
    *flag2 = !flag;
    *big2 = big + 1;
    return S_FALSE;  // a success that is not S_OK comes back as it is
  }
  HRESULT Echo(const char* text, char** copy) override {
    if (!copy) return E_POINTER;
    *copy = text ? CoTaskStrDup((std::string(text) + "!").c_str()) : nullptr;
    return S_OK;
  }
  HRESULT Guids(REFGUID first, GUID second, GuidArray* out) override {
    out->size = 3;
    // The array comes from the task allocator because the receiver has to free it.
    out->Guids = static_cast<GUID*>(CoTaskMemAlloc(3 * sizeof(GUID)));
    out->Guids[0] = first;
    out->Guids[1] = second;
    out->Guids[2] = GUID_NULL;
    return S_OK;
  }
  HRESULT CountGuids(const GuidArray* in, LONG* count, GUID* last) override {
    if (!in) return E_INVALIDARG;
    *count = in->size;
    *last = in->size ? in->Guids[in->size - 1] : GUID_NULL;
    return S_OK;
  }
  HRESULT Bytes(const BYTE* in, ULONG cb, BYTE* out, ULONG* got) override {
    // Fills all cb bytes of out although fewer are reported: with cb = 5, five are written and
    // *got is 2.
    for (ULONG i = 0; i < cb; ++i) out[i] = static_cast<BYTE>(in[i] ^ 0xFF);
    *got = cb / 2;  // only half of the buffer travels back
    return S_OK;
  }
  HRESULT Fail(HRESULT hr, LONG* number, char** text, ITestSink** sink) override {
    // A failing callee that leaves values behind: the caller must still see NULL/zero.
    *number = 42;
    *text = nullptr;
    *sink = nullptr;
    return hr;
  }
  HRESULT MakeStream(IStream** stream) override {
    *stream = new VectorStream;
    return S_OK;
  }
  HRESULT Ask(REFIID riid, void** ppv) override { return QueryInterface(riid, ppv); }
  // Queries for ITestSink instead of casting, since the caller may pass any interface of the
  // object. The query's reference is dropped after the call, and Notify's result is returned as it
  // is.
  HRESULT Callback(IUnknown* sink, LONG value, LONG* answer) override {
    ITestSink* s = nullptr;
    HRESULT hr =
        sink ? sink->QueryInterface(IID_OF(ITestSink), reinterpret_cast<void**>(&s)) : E_POINTER;
    if (FAILED(hr)) return hr;
    hr = s->Notify(value, answer);
    s->Release();
    return hr;
  }
  HRESULT Hold(IUnknown* held) override {
    // The new object is referenced before the old one is released, so holding the same object
    // again cannot destroy it in between. Passing null just clears the slot.
    if (held) held->AddRef();
    if (held_) held_->Release();
    held_ = held;
    return S_OK;
  }
  // With nothing held, Callback receives null and answers E_POINTER.
  HRESULT CallHeld(LONG value, LONG* answer) override { return Callback(held_, value, answer); }
  HRESULT GetHeld(IUnknown** held) override {
    *held = held_;
    // The caller gets its own reference; the slot keeps the one taken in Hold.
    if (held_) held_->AddRef();
    return S_OK;
  }
  HRESULT Counts(LONG* external, LONG* live, LONG* pid) override {
    *external = g_externalReferences.load();
    *live = g_liveObjects.load();
    *pid = static_cast<LONG>(getpid());
    return S_OK;
  }
  HRESULT Same(IUnknown* a, IUnknown* b, BOOL* same) override {
    // Two pointers denote the same COM object exactly when their IUnknown pointers match. Both
    // references are kept until after the comparison, and two null inputs compare as the same.
    IUnknown* ia = nullptr;
    IUnknown* ib = nullptr;
    if (a) a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
    if (b) b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
    *same = ia == ib;
    if (ia) ia->Release();
    if (ib) ib->Release();
    return S_OK;
  }

 private:
  std::atomic<ULONG> refs_{1};
  static inline IUnknown* held_ = nullptr;  // one for the process: any client's objects reach it
};

// Lives as a static for the whole process, so its reference counts are constants and
// QueryInterface need not add a reference.
class Factory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IClassFactory)) {
      *ppv = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
    *ppv = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    ITestCalls* calls = NewTestCalls();
    HRESULT hr = calls->QueryInterface(riid, ppv);
    // Drops the creation reference: the count goes from 1 to 2 in a successful query and back to 1
    // for the client. If the query fails, this release destroys the object.
    calls->Release();
    // Done after the object exists, so a successful activation passes from the startup reference
    // to the object's own without the process count reaching zero. The atomic exchange lets only
    // one call release it.
    if (g_startReferenceHeld.exchange(false)) CoReleaseServerProcess();
    return hr;
  }
  // A lock is a plain server process reference, so unlocking can be what makes the server idle,
  // just like destroying the last object.
  HRESULT LockServer(BOOL lock) override {
    if (lock)
      CoAddRefServerProcess();
    else if (CoReleaseServerProcess() == 0 && g_serverIdle)
      g_serverIdle();
    return S_OK;
  }
};

}  // namespace

// The object starts with a count of one, which belongs to the caller.
ITestCalls* NewTestCalls() { return new TestCalls; }

IClassFactory* TestServerFactory() {
  static Factory factory;
  return &factory;
}

HRESULT TestSink::QueryInterface(REFIID iid, void** ppv) {
  if (iid == IID_IUnknown || iid == IID_OF(ITestSink)) {
    AddRef();
    *ppv = static_cast<ITestSink*>(this);
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TestSink::Release() {
  ULONG n = --refs_;
  if (!n) delete this;
  return n;
}

// Records the calling thread and the number of calls so a test can check where and how often it
// was notified. The answer mixes in number_ to tell sinks apart: value 4 with number_ 3 gives 43.
HRESULT TestSink::Notify(LONG value, LONG* answer) {
  lastThread = GetCurrentThreadId();
  ++calls;
  *answer = value * 10 + number_;
  return S_OK;
}
