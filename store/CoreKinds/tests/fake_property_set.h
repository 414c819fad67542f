// A property set in memory for binding handlers in tests: each property is a memory stream, each
// open hands out an IProperty on its own clone (seek pointer at 0), as the store's sets do. Writes
// can be made to fail, and the bytes of every property can be read and planted.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/storage/hglobal_streams.h"
#include "store/interfaces/PropertySet.h"

namespace corekindstest {

using Bytes = std::vector<unsigned char>;

// The map holds one stream for each property, and handlers work on clones that share its bytes but
// have their own seek pointer. Handed-out properties also refer to the set's failWrites, so the
// set must outlive them.
class FakePropertySet final : public IPropertySet {
 public:
  FakePropertySet() = default;
  ~FakePropertySet() {
    for (auto& [id, stream] : streams_) stream->Release();
  }

  // Looked up at each call, so a change also reaches properties that are already open. SetSize on
  // a property fails as well, while Put writes to the stream directly and can still plant bytes.
  bool failWrites = false;  // every Write of a property fails and writes nothing
  // Counts successful creates and opens alike and is not reset here, so a test compares it with an
  // earlier value.
  int openCount = 0;        // properties handed out

  // The property's bytes; empty when it does not exist.
  Bytes Get(const GUID& id) {
    auto it = streams_.find(id);
    if (it == streams_.end()) return {};
    IStream* clone = nullptr;
    it->second->Clone(&clone);
    ULARGE_INTEGER end{};
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
    // The size was found by seeking to the end; without going back, the Read below would get
    // nothing.
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    Bytes bytes(static_cast<size_t>(end.QuadPart));
    ULONG read = 0;
    if (!bytes.empty()) clone->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    clone->Release();
    return bytes;
  }
  bool Has(const GUID& id) const { return streams_.count(id) != 0; }
  // Creates or replaces the property with these bytes.
  void Put(const GUID& id, const Bytes& bytes) {
    IStream* stream = StreamOf(id, true);
    ULARGE_INTEGER size{};
    // Cut to 0 first, or a 24-byte record put over one of 28 bytes would keep the last 4 old
    // bytes.
    stream->SetSize(size);
    // An earlier Put left the pointer at its end, and writing from there would leave a gap of
    // zeros in front.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    ULONG written = 0;
    if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  }
  // Starts at 0 because the test's own hold is not counted: what is left is what others have not
  // released.
  ULONG References() const { return refs_; }

  // IUnknown: counted, never deleted by Release (the test owns the object).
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
  ULONG Release() override { return --refs_; }

  HRESULT GetID(GUID* objectID) override {
    *objectID = GUID_NULL;
    return E_UNEXPECTED;
  }
  HRESULT CreateProperty(GUID withId, IProperty** out) override {
    // Creating refuses an id that exists and OpenProperty one that does not; OpenOrCreateProp
    // takes both.
    if (Has(withId)) return STG_E_FILEALREADYEXISTS;
    return HandOut(StreamOf(withId, true), out);
  }
  HRESULT CreateSubSet(GUID, IPropertySet**) override { return E_FAIL; }
  HRESULT OpenProperty(GUID withId, IProperty** out) override {
    if (!Has(withId)) {
      *out = nullptr;
      return STG_E_FILENOTFOUND;
    }
    return HandOut(StreamOf(withId, false), out);
  }
  HRESULT OpenSubSet(GUID, IPropertySet**) override { return STG_E_FILENOTFOUND; }
  HRESULT OpenOrCreateProp(GUID withId, IProperty** out) override {
    return HandOut(StreamOf(withId, true), out);
  }
  // Deleting a property that does not exist succeeds too. One that is still open keeps its clone,
  // and so its bytes, after the entry is gone.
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
  // An IProperty over its own clone of a property's stream.
  class Property final : public IProperty {
   public:
    // Takes over the caller's reference to the stream without adding one; the last Release gives
    // it back. failWrites must be bound by reference, since a copy would freeze the switch at the
    // moment of opening.
    Property(IStream* stream, const bool& failWrites) : stream_(stream), failWrites_(failWrites) {}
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
      // Kept in a local because refs_ no longer exists after the delete.
      ULONG left = --refs_;
      if (left == 0) {
        stream_->Release();
        delete this;
      }
      return left;
    }
    HRESULT Read(void* pv, ULONG cb, ULONG* read) override { return stream_->Read(pv, cb, read); }
    HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
      if (failWrites_) {
        // The caller may pass NULL for the count; otherwise it must read 0, for callers that go by
        // the count and not by the result.
        if (written) *written = 0;
        return STG_E_MEDIUMFULL;
      }
      return stream_->Write(pv, cb, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
      return stream_->Seek(move, origin, at);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override {
      // Were this to succeed while writes fail, a handler that cuts the property before writing
      // would destroy the old value.
      return failWrites_ ? STG_E_MEDIUMFULL : stream_->SetSize(size);
    }
    HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* r, ULARGE_INTEGER* w) override {
      return stream_->CopyTo(to, cb, r, w);
    }
    HRESULT Commit(DWORD flags) override { return stream_->Commit(flags); }
    HRESULT Revert() override { return stream_->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return stream_->Stat(stat, flags); }
    // Gives a clone of the bare stream, not a Property, so writes through it do not heed
    // failWrites and openCount does not rise.
    HRESULT Clone(IStream** out) override { return stream_->Clone(out); }
    HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
    HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
    HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

   private:
    IStream* stream_;
    const bool& failWrites_;
    // A new Property has no reference yet; HandOut adds the first one, which belongs to the
    // caller.
    ULONG refs_ = 0;
  };

  // The pointer returned is borrowed from the map and must not be released. It is null for a
  // missing id without create, which is why OpenProperty asks Has first.
  IStream* StreamOf(const GUID& id, bool create) {
    auto it = streams_.find(id);
    if (it != streams_.end()) return it->second;
    if (!create) return nullptr;
    IStream* stream = nullptr;
    // TRUE lets the memory go with the last stream on it, so nobody has to free it by hand.
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    streams_[id] = stream;
    return stream;
  }
  HRESULT HandOut(IStream* stream, IProperty** out) {
    IStream* clone = nullptr;
    if (FAILED(stream->Clone(&clone))) return E_FAIL;
    // A clone starts at its source's position, which after Put is the end; a value has to be read
    // from offset 0.
    clone->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
    auto* property = new Property(clone, failWrites);
    property->AddRef();
    *out = property;
    ++openCount;
    return S_OK;
  }

  struct GuidLess {
    // GUID has no order of its own, and the map needs one that treats equal ids as the same key.
    bool operator()(const GUID& a, const GUID& b) const { return CompareGuids(a, b) < 0; }
  };
  // One reference for each entry, released by DeleteProperty or the destructor.
  std::map<GUID, IStream*, GuidLess> streams_;
  ULONG refs_ = 0;
};

}  // namespace corekindstest
