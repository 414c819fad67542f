// A property set in memory for binding handlers and indexes in tests: each property is a memory
// stream, and each open hands out an IProperty on its own clone (seek pointer at 0), as the
// store's sets do. Failures on demand: property writes can be made to fail, or limited to a byte
// budget; OpenOrCreateProp can be made to fail; reads can be made to throw. The bytes of every
// property can be read and planted.
//
// A set made on the stack (or as a member) belongs to the test: Release counts but never deletes
// it. NewPropertySet makes one that its last Release deletes.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/storage/hglobal_streams.h"
#include "store/interfaces/PropertySet.h"

namespace storetest {

class FakePropertySet final : public IPropertySet {
 public:
  // GetID answers E_UNEXPECTED.
  FakePropertySet() = default;
  // GetID answers id.
  explicit FakePropertySet(const GUID& id) : id_(id) {}
  FakePropertySet(const FakePropertySet&) = delete;
  FakePropertySet& operator=(const FakePropertySet&) = delete;
  ~FakePropertySet() {
    for (auto& [id, stream] : streams_) stream->Release();
  }

  // Every Write and SetSize of a property fails (STG_E_MEDIUMFULL), writing nothing.
  bool failWrites = false;
  // The bytes all property writes together may move; a Write past it fails (STG_E_MEDIUMFULL).
  uint64_t writeBudget = ~0ull;
  // What OpenOrCreateProp answers, when a failure.
  HRESULT openOrCreateFailure = S_OK;
  // Every Read of a property throws (what an exception escaping a read does to its caller).
  bool throwOnRead = false;
  // Properties handed out.
  int openCount = 0;

  // The property's bytes; empty when it does not exist.
  std::vector<BYTE> Get(const GUID& id) const {
    auto it = streams_.find(id);
    if (it == streams_.end()) return {};
    IStream* clone = nullptr;
    it->second->Clone(&clone);
    ULARGE_INTEGER end{};
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    std::vector<BYTE> bytes(static_cast<size_t>(end.QuadPart));
    ULONG read = 0;
    if (!bytes.empty()) clone->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    clone->Release();
    return bytes;
  }
  bool Has(const GUID& id) const { return streams_.count(id) != 0; }
  // Creates the property or replaces its bytes in place (properties open on it see the new ones).
  void Put(const GUID& id, const std::vector<BYTE>& bytes) {
    IStream* stream = StreamOf(id, true);
    if (!stream) return;
    stream->SetSize(ULARGE_INTEGER{});
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }
  ULONG References() const { return refs_; }

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(IPropertySet)) {
      *ppv = static_cast<IPropertySet*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0 && deleteOnLastRelease_) delete this;
    return left;
  }

  HRESULT GetID(GUID* objectID) override {
    *objectID = id_.value_or(GUID_NULL);
    return id_ ? S_OK : E_UNEXPECTED;
  }
  HRESULT CreateProperty(GUID withId, IProperty** out) override {
    if (Has(withId)) return STG_E_FILEALREADYEXISTS;
    IStream* stream = StreamOf(withId, true);
    if (!stream) return E_OUTOFMEMORY;
    return out ? HandOut(stream, out) : S_OK;
  }
  HRESULT CreateSubSet(GUID, IPropertySet**) override { return E_FAIL; }
  HRESULT OpenProperty(GUID withId, IProperty** out) override {
    if (!out) return E_FAIL;
    *out = nullptr;
    if (!Has(withId)) return STG_E_FILENOTFOUND;
    return HandOut(StreamOf(withId, false), out);
  }
  HRESULT OpenSubSet(GUID, IPropertySet**) override { return STG_E_FILENOTFOUND; }
  HRESULT OpenOrCreateProp(GUID withId, IProperty** out) override {
    if (FAILED(openOrCreateFailure)) return openOrCreateFailure;
    if (!out) return E_FAIL;
    *out = nullptr;
    IStream* stream = StreamOf(withId, true);
    if (!stream) return E_OUTOFMEMORY;
    return HandOut(stream, out);
  }
  HRESULT DeleteProperty(GUID withId) override {
    auto it = streams_.find(withId);
    if (it != streams_.end()) {
      it->second->Release();
      streams_.erase(it);
    }
    return S_OK;
  }
  HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
  HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
  HRESULT ListProperties(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubSets(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

 private:
  friend FakePropertySet* NewPropertySet(const GUID& id);

  // An IProperty over its own clone of a property's stream; writes obey the set's failures.
  class Property final : public IProperty {
   public:
    Property(IStream* stream, FakePropertySet* set) : stream_(stream), set_(set) {}
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
      if (iid == IID_IUnknown || iid == IID_OF(IStream) || iid == IID_OF(IProperty)) {
        *ppv = static_cast<IProperty*>(this);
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
        stream_->Release();
        delete this;
      }
      return left;
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
      if (set_->throwOnRead) throw std::runtime_error("read");
      return stream_->Read(pv, cb, read);
    }
    HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
      if (written) *written = 0;
      if (set_->failWrites || set_->written_ + cb > set_->writeBudget) return STG_E_MEDIUMFULL;
      set_->written_ += cb;
      return stream_->Write(pv, cb, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
      return stream_->Seek(move, origin, at);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
      return set_->failWrites ? STG_E_MEDIUMFULL : stream_->SetSize(size);
    }
    HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override {
      return stream_->CopyTo(to, cb, r, w);
    }
    HRESULT Commit(DWORD flags) override { return stream_->Commit(flags); }
    HRESULT Revert() override { return stream_->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return stream_->Stat(stat, flags); }
    HRESULT Clone(IStream** out) override { return stream_->Clone(out); }
    HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
    HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
    HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

   private:
    IStream* stream_;
    FakePropertySet* set_;
    std::atomic<ULONG> refs_{0};
  };

  // The property's stream; NULL when it does not exist and create is false, or cannot be made.
  IStream* StreamOf(const GUID& id, bool create) {
    auto it = streams_.find(id);
    if (it != streams_.end()) return it->second;
    if (!create) return nullptr;
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
    streams_[id] = stream;
    return stream;
  }
  HRESULT HandOut(IStream* stream, IProperty** out) {
    IStream* clone = nullptr;
    if (FAILED(stream->Clone(&clone))) return E_FAIL;
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    auto* property = new Property(clone, this);
    property->AddRef();
    *out = property;
    ++openCount;
    return S_OK;
  }

  std::optional<GUID> id_;
  std::map<GUID, IStream*, GuidLess> streams_;
  uint64_t written_ = 0;  // bytes property writes have moved
  std::atomic<ULONG> refs_{0};
  bool deleteOnLastRelease_ = false;
};

// A new set whose GetID answers id, with one reference for the caller; its last Release deletes
// it.
inline FakePropertySet* NewPropertySet(const GUID& id) {
  auto* set = new FakePropertySet(id);
  set->deleteOnLastRelease_ = true;
  set->AddRef();
  return set;
}

}  // namespace storetest
