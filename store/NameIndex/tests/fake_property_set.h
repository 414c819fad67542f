// A property set over memory for the index tests: each property is a memory stream, and each
// open hands out a property object over a clone of it with its own seek pointer at 0. Failures
// on demand: OpenOrCreateProp can be made to fail, and property writes can be limited to a byte
// budget, beyond which they fail.
#pragma once

#include <atomic>
#include <map>
#include <vector>

#include "Common/COM/Face.h"
#include "platform/storage/hglobal_streams.h"
#include "store/interfaces/PropertySet.h"

namespace nameindextest {

// Reference counting for the fakes. The count starts at 0, so whoever creates an object must
// AddRef it before handing it out; the Release that brings the count back to 0 deletes it.
template <class I>
class Counted : public I {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local because refs_ is gone once the object has been deleted.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  virtual ~Counted() = default;

 protected:
  std::atomic<ULONG> refs_{0};
};

// Declared early because a property points back to its set, while the set's methods create
// properties.
class FakePropertySet;

class FakeProperty final : public Counted<IProperty> {
 public:
  FakeProperty(IStream* stream, const FakePropertySet* set) : stream_(stream), set_(set) {}

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid != IID_IUnknown && iid != IID_OF(IStream) && iid != IID_OF(IProperty)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IProperty*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override { return stream_->Read(pv, cb, read); }
  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override;
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    return stream_->Seek(move, origin, position);
  }
  HRESULT SetSize(ULARGE_INTEGER size) override { return stream_->SetSize(size); }
  HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return stream_->CopyTo(to, cb, read, written);
  }
  // Writes reach the shared memory at once, so there is nothing left to commit, and Revert takes
  // nothing back.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD flags) override { return stream_->Stat(stat, flags); }
  // Hands out the bare memory stream, not a FakeProperty, so writes through the clone do not count
  // against the budget.
  HRESULT Clone(IStream** out) override { return stream_->Clone(out); }
  HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
  HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
  HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

 private:
  Face<IStream> stream_;
  // Not reference-counted: the set must outlive its properties for as long as they are written to,
  // since Write reads and updates its counters.
  const FakePropertySet* set_;
};

class FakePropertySet final : public Counted<IPropertySet> {
 public:
  explicit FakePropertySet(const GUID& id) : id_(id) {}

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid != IID_IUnknown && iid != IID_OF(IPropertySet)) {
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    *ppv = static_cast<IPropertySet*>(this);
    AddRef();
    return S_OK;
  }
  HRESULT GetID(GUID* id) override {
    *id = id_;
    return S_OK;
  }
  HRESULT CreateProperty(GUID id, IProperty** out) override {
    if (streams_.count(id)) return STG_E_FILEALREADYEXISTS;
    Face<IStream> stream;
    // TRUE ties the memory to the streams: it is freed when the last stream over it, clones
    // included, is released.
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream.p);
    if (FAILED(hr)) return hr;
    streams_[id] = stream;
    // A caller that passes NULL gets the property created but not opened.
    return out ? OpenProperty(id, out) : S_OK;
  }
  HRESULT CreateSubSet(GUID, IPropertySet**) override { return E_NOTIMPL; }
  HRESULT OpenProperty(GUID id, IProperty** out) override {
    if (!out) return E_FAIL;
    *out = nullptr;
    auto found = streams_.find(id);
    if (found == streams_.end()) return STG_E_FILENOTFOUND;
    Face<IStream> clone;
    HRESULT hr = found->second->Clone(&clone.p);
    if (FAILED(hr)) return hr;
    LARGE_INTEGER zero{};
    // A clone starts at its source's seek position, which SetBytes leaves behind the written
    // bytes, so it is moved to 0 explicitly.
    clone->Seek(zero, STREAM_SEEK_SET, nullptr);
    *out = new FakeProperty(clone, this);
    (*out)->AddRef();
    return S_OK;
  }
  HRESULT OpenSubSet(GUID, IPropertySet**) override { return E_NOTIMPL; }
  HRESULT OpenOrCreateProp(GUID id, IProperty** out) override {
    // Tested before anything else, so a failure on demand neither creates the property nor touches
    // *out.
    if (FAILED(openOrCreateFailure)) return openOrCreateFailure;
    HRESULT hr = OpenProperty(id, out);
    return hr == STG_E_FILENOTFOUND ? CreateProperty(id, out) : hr;
  }
  HRESULT DeleteProperty(GUID id) override {
    // Deleting an absent property succeeds too. Properties already open keep their clone and with
    // it the old bytes.
    streams_.erase(id);
    return S_OK;
  }
  HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
  HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
  HRESULT ListProperties(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubSets(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

  bool Has(const GUID& id) const { return streams_.count(id) != 0; }

  // The property's whole content; empty when it does not exist.
  std::vector<BYTE> Bytes(const GUID& id) const {
    auto found = streams_.find(id);
    if (found == streams_.end()) return {};
    // Reading through a clone leaves the stored stream's own seek position where it was.
    Face<IStream> clone;
    found->second->Clone(&clone.p);
    STATSTG stat{};
    clone->Stat(&stat, STATFLAG_NONAME);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    clone->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (!bytes.empty()) clone->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    return bytes;
  }

  // Replaces the property's content (creating it).
  void SetBytes(const GUID& id, const std::vector<BYTE>& bytes) {
    Face<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream.p);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // The stream is replaced, not overwritten: properties opened earlier still see the old
    // content. The bytes went straight to the stream, so written_ does not count them.
    streams_[id] = stream;
  }

  HRESULT openOrCreateFailure = S_OK;  // what OpenOrCreateProp answers, when a failure
  // The default is the largest 64-bit value, in effect no limit. The budget is compared with the
  // total written since the set was made, over all its properties, not with a single write.
  uint64_t writeBudget = ~0ull;        // bytes that property writes may still move

 private:
  friend class FakeProperty;
  GUID id_;
  std::map<GUID, Face<IStream>, GuidLess> streams_;
  // Mutable because properties hold the set by a const pointer and still add to this total.
  mutable uint64_t written_ = 0;
};

// Defined down here because it needs the complete FakePropertySet.
inline HRESULT FakeProperty::Write(const void* pv, ULONG cb, ULONG* written) {
  if (written) *written = 0;
  // A write passes whole or not at all. With a budget of 8 and 5 bytes written, 4 more would make
  // 9 and are refused, leaving the total at 5; 3 more would just fit.
  if (set_->written_ + cb > set_->writeBudget) return STG_E_MEDIUMFULL;
  set_->written_ += cb;
  return stream_->Write(pv, cb, written);
}

// A new set with one reference for the caller.
inline FakePropertySet* NewPropertySet(const GUID& id) {
  auto* set = new FakePropertySet(id);
  set->AddRef();
  return set;
}

}  // namespace nameindextest
