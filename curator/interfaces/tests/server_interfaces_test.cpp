// The database server's interfaces through real proxies: a thread of the multithreaded apartment
// calls fake server objects that live in a single-threaded apartment of the same process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/apartments.h"
#include "curator/interfaces/curator_idl.h"
#include "platform/base/taskmem.h"
#include "platform/base/threads.h"
#include "platform/com/messages.h"
#include "platform/com/remoting.h"
#include "platform/storage/hglobal_streams.h"
#include "testsupport/ref.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::Ref;

// The five ids differ only in their last byte, so a comparison succeeds only when the whole GUID
// arrived and no two arguments were swapped.
constexpr GUID kCategoryID = MakeGuid("{6B0E9E01-2C3A-4F6B-8E11-0A1B2C3D4E01}");
constexpr GUID kChildID = MakeGuid("{6B0E9E01-2C3A-4F6B-8E11-0A1B2C3D4E02}");
constexpr GUID kObjectA = MakeGuid("{6B0E9E01-2C3A-4F6B-8E11-0A1B2C3D4E03}");
constexpr GUID kObjectB = MakeGuid("{6B0E9E01-2C3A-4F6B-8E11-0A1B2C3D4E04}");
constexpr GUID kPropID = MakeGuid("{6B0E9E01-2C3A-4F6B-8E11-0A1B2C3D4E05}");
// What FakeIds answers past its last id, the same value ICategoryEnum::PeekAhead documents for the
// end.
constexpr HRESULT kEndOfEnum = static_cast<HRESULT>(0x80009001);

// Reference counting and the thread of the last call, shared by the fakes below.
template <class I>
class Fake : public I {
 public:
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (iid == IID_IUnknown || iid == IID_OF(I) || Answers(iid)) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // Kept in a local, because refs_ no longer exists once delete this has run.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Written only by methods that use Called(), so it stays 0 while none of those has run.
  std::atomic<DWORD> thread{0};

 protected:
  // Release deletes through Fake, so the destructor must be virtual for a derived fake to free
  // what it holds, such as the properties of FakePropertySet.
  virtual ~Fake() = default;
  virtual bool Answers(REFIID) { return false; }
  void Called() { thread = GetCurrentThreadId(); }

 private:
  // Starts at 1: whoever makes a fake with new owns that reference and either releases it or hands
  // it on as an out-value.
  std::atomic<ULONG> refs_{1};
};

// Walks its own copy of the ids, so members added to the source afterwards are not seen. GetNext
// moves on only after a successful peek; at the end it keeps answering kEndOfEnum and leaves the
// out-value alone.
class FakeIds final : public Fake<IObjectEnum> {
 public:
  explicit FakeIds(std::vector<GUID> ids) : ids_(std::move(ids)) {}
  HRESULT GetNext(GUID* next) override {
    HRESULT hr = PeekAhead(next);
    if (SUCCEEDED(hr)) ++at_;
    return hr;
  }
  HRESULT HasMore() override { return at_ < ids_.size() ? S_OK : S_FALSE; }
  HRESULT HasObject(GUID id) override {
    for (const GUID& g : ids_)
      if (g == id) return S_OK;
    return S_FALSE;
  }
  HRESULT PeekAhead(GUID* peek) override {
    Called();
    if (at_ >= ids_.size()) return kEndOfEnum;
    *peek = ids_[at_];
    return S_OK;
  }
  HRESULT IsFinite() override { return S_FALSE; }

 private:
  std::vector<GUID> ids_;
  size_t at_ = 0;
};

// Its fields carry no lock: calls through a proxy run on the thread of the single-threaded
// apartment, and the test reads the fields there after the other thread's work is done. Methods
// the tests do not need answer E_NOTIMPL.
class FakeCategory final : public Fake<ICategory> {
 public:
  explicit FakeCategory(GUID id) : id_(id) {}
  std::string name;
  std::vector<GUID> objects;

  HRESULT GetID(GUID* out) override {
    Called();
    *out = id_;
    return S_OK;
  }
  // The copy has to be task-allocated, because by COM's rule the receiver of an out-string frees
  // it with CoTaskMemFree.
  HRESULT GetName(char** out) override {
    Called();
    *out = CoTaskStrDup(name.c_str());
    return S_OK;
  }
  HRESULT SetName(const char* text) override {
    Called();
    // NULL becomes the empty name, as ICategory::SetName lays down; a std::string must not be
    // assigned a null pointer.
    name = text ? text : "";
    return S_OK;
  }
  // The enumerator's first reference passes to the caller, so nothing is released here.
  HRESULT ListDecreed(IObjectEnum** out) override {
    *out = new FakeIds(objects);
    return S_OK;
  }
  HRESULT AddObject(GUID id) override {
    if (id == GUID_NULL) return E_INVALIDARG;
    // Appends without looking for duplicates, so a call delivered twice would show up in objects.
    objects.push_back(id);
    return S_OK;
  }
  HRESULT ForgetObject(GUID) override { return E_NOTIMPL; }
  HRESULT ListParents(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT ListParentSet(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListSubcats(ICategoryEnum**) override { return E_NOTIMPL; }
  HRESULT CreateSubcat(ICategory**) override { return E_NOTIMPL; }
  // The new category is not linked to this one; its single reference goes to the caller.
  HRESULT CreateSubcatIDed(GUID id, ICategory** out) override {
    *out = new FakeCategory(id);
    return S_OK;
  }
  HRESULT AddSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT ForgetSubcat(GUID) override { return E_NOTIMPL; }
  HRESULT AddHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT RemoveHandler(CLSID) override { return E_NOTIMPL; }
  HRESULT ListHandlers(IObjectEnum**) override { return E_NOTIMPL; }
  // Answers the iid back, the depth in its first field.
  HRESULT GetHandlerClsid(IID iid, LONG depth, CLSID* out) override {
    *out = iid;
    // Both inputs end up in one value: a depth of 7 makes the first 32 bits 7 and leaves the other
    // 96 bits of the iid as they came.
    out->Data1 = static_cast<uint32_t>(depth);
    return S_OK;
  }
  HRESULT QueryHandler(IID, LONG, IUnknown** out) override {
    *out = nullptr;
    return E_FAIL;
  }
  HRESULT AggregateHandler(GUID, IID, LONG, IUnknown**) override { return E_NOTIMPL; }
  HRESULT Reserved(LONG) override { return E_NOTIMPL; }

 private:
  GUID id_;
};

// A property over a memory stream.
class FakeProperty final : public Fake<IProperty> {
 public:
  // The null handle lets the stream allocate its own memory, and TRUE frees that memory when the
  // stream is released for the last time.
  FakeProperty() { CreateStreamOnHGlobal(nullptr, TRUE, stream_.Out()); }
  HRESULT Read(void* pv, ULONG cb, ULONG* read) override {
    Called();
    return stream_->Read(pv, cb, read);
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
    Called();
    return stream_->Write(pv, cb, written);
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pos) override {
    return stream_->Seek(move, origin, pos);
  }
  HRESULT SetSize(ULARGE_INTEGER size) override { return stream_->SetSize(size); }
  HRESULT CopyTo(IStream* to, ULARGE_INTEGER cb, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return stream_->CopyTo(to, cb, read, written);
  }
  HRESULT Commit(DWORD flags) override { return stream_->Commit(flags); }
  HRESULT Revert() override { return stream_->Revert(); }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG* stat, DWORD flag) override { return stream_->Stat(stat, flag); }
  HRESULT Clone(IStream** out) override { return stream_->Clone(out); }
  HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
  HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
  HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

  // The stream's whole content.
  std::vector<BYTE> Bytes() {
    STATSTG stat{};
    // Without the name flag, Stat could allocate a name that the caller would have to free.
    stream_->Stat(&stat, 1 /* STATFLAG_NONAME */);
    std::vector<BYTE> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
    Ref<IStream> copy;
    // The clone shares the bytes but has a position of its own, so reading here does not move the
    // position that clients of the property see.
    stream_->Clone(copy.Out());
    LARGE_INTEGER zero{};
    // A clone starts where the original stands, which after a write is behind the data, so it has
    // to go back to 0 first.
    copy->Seek(zero, 0, nullptr);
    ULONG read = 0;
    copy->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
    bytes.resize(read);
    return bytes;
  }

 protected:
  // Without these two, asking the property for IStream would be refused although it implements the
  // stream methods.
  bool Answers(REFIID iid) override {
    return iid == IID_OF(IStream) || iid == IID_OF(ISequentialStream);
  }

 private:
  Ref<IStream> stream_;
};

// One property object per id, made on first open.
class FakePropertySet final : public Fake<IPropertySet> {
 public:
  // Gives back the reference that each property was made with; a property a client still holds
  // outlives the set.
  ~FakePropertySet() override {
    for (auto& [id, property] : properties_) property->Release();
  }
  FakeProperty* Find(GUID id) {
    auto it = properties_.find(id);
    return it == properties_.end() ? nullptr : it->second;
  }
  // The id is fixed, whatever object was opened. ReservedPointerIsNotCarried opens kObjectA and so
  // gets the id it expects.
  HRESULT GetID(GUID* out) override {
    *out = kObjectA;
    return S_OK;
  }
  HRESULT CreateProperty(GUID, IProperty**) override { return E_NOTIMPL; }
  HRESULT CreateSubSet(GUID, IPropertySet**) override { return E_NOTIMPL; }
  HRESULT OpenProperty(GUID id, IProperty** out) override {
    FakeProperty* property = Find(id);
    *out = property;
    // By now *out is null, so a caller never sees a stale pointer beside the failure.
    if (!property) return STG_E_FILENOTFOUND;
    property->AddRef();
    return S_OK;
  }
  HRESULT OpenSubSet(GUID, IPropertySet**) override { return E_NOTIMPL; }
  HRESULT OpenOrCreateProp(GUID id, IProperty** out) override {
    // The reference from new stays with the map; OpenProperty adds the caller's. Opening the same
    // id again therefore gives the same property with its bytes kept.
    if (!Find(id)) properties_[id] = new FakeProperty;
    return OpenProperty(id, out);
  }
  HRESULT DeleteProperty(GUID) override { return E_NOTIMPL; }
  HRESULT AddFilter(GUID) override { return E_NOTIMPL; }
  HRESULT DelFilter(GUID) override { return E_NOTIMPL; }
  HRESULT ListProperties(IObjectEnum** out) override {
    std::vector<GUID> ids;
    for (auto& [id, property] : properties_) ids.push_back(id);
    *out = new FakeIds(ids);
    return S_OK;
  }
  HRESULT ListSubSets(IObjectEnum**) override { return E_NOTIMPL; }
  HRESULT ListFilters(IObjectEnum**) override { return E_NOTIMPL; }

 private:
  // GUID needs an ordering to be a map key, and any consistent one serves. Comparing raw bytes
  // means ListProperties lists the ids in byte order, not in the order the properties were made.
  std::map<GUID, FakeProperty*, bool (*)(const GUID&, const GUID&)> properties_{
      [](const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }};
};

// Records every tree event.
class TreeSink final : public Fake<ICategoryTreeEvents> {
 public:
  std::vector<std::string> heard;
  // Holds no reference, so it may only be compared by address once the call is over.
  ICategory* lastCategory = nullptr;
  HRESULT OnNameChange(ICategory* category, const char* oldName, const char* newName) override {
    Called();
    lastCategory = category;
    // Both names must be non-null, since they are appended to a std::string directly.
    heard.push_back(std::string("name ") + oldName + " -> " + newName);
    return S_OK;
  }
  HRESULT OnCategoryAdd(ICategory* parent, GUID childID) override {
    lastCategory = parent;
    heard.push_back(childID == kChildID ? "add child" : "add other");
    return S_OK;
  }
  HRESULT OnCategoryForget(ICategory*, GUID) override { return E_NOTIMPL; }
};

using tamsel::testing::PumpUntil;
using tamsel::testing::RunInMta;

// A stream that carries object's interface I to another apartment.
template <class I>
IStream* MarshalForThread(I* object) {
  IStream* stream = nullptr;
  // The stream keeps the object referenced until it is unmarshaled, so each stream made here
  // should go to exactly one Unmarshal.
  EXPECT_EQ(S_OK, CoMarshalInterThreadInterfaceInStream(IID_OF(I), object, &stream));
  return stream;
}

// Has to run on the thread whose apartment will use the pointer. The stream is released by the
// call and must not be used again; on failure the result is null, which the tests catch with
// ASSERT_TRUE.
template <class I>
I* Unmarshal(IStream* stream) {
  I* p = nullptr;
  EXPECT_EQ(S_OK, CoGetInterfaceAndReleaseStream(stream, IID_OF(I), reinterpret_cast<void**>(&p)));
  return p;
}

class ServerInterfacesTest : public tamsel::testing::TamselTest {
 protected:
  // CoInitialize puts the test thread in a single-threaded apartment. Calls from other apartments
  // to the fakes made here arrive as messages on this thread, so it has to dispatch messages while
  // the other thread works, or the proxy calls would never return.
  void SetUp() override { ASSERT_EQ(S_OK, CoInitialize(nullptr)); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(ServerInterfacesTest, CategoryCallsCarryStringsGuidsAndEnumerators) {
  FakeCategory* category = new FakeCategory(kCategoryID);
  IStream* stream = MarshalForThread<ICategory>(category);
  const DWORD staThread = GetCurrentThreadId();
  // The lambda runs on another thread, in the multithreaded apartment. A failed ASSERT inside it
  // leaves only the lambda, so the checks after RunInMta still run.
  RunInMta([&] {
    Ref<ICategory> proxy(Unmarshal<ICategory>(stream));
    ASSERT_TRUE(proxy);
    // Within one apartment, unmarshaling gives back the object itself. The differing address shows
    // that the calls below really cross to the other apartment.
    EXPECT_NE(static_cast<void*>(category), static_cast<void*>(proxy.get()));

    GUID id{};
    EXPECT_EQ(S_OK, proxy->GetID(&id));
    EXPECT_EQ(kCategoryID, id);
    // The umlauts put bytes above 0x7F into the text, so a conversion or a cut on the way would
    // show.
    EXPECT_EQ(S_OK, proxy->SetName("Schöne Bücher"));
    char* name = nullptr;
    EXPECT_EQ(S_OK, proxy->GetName(&name));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ("Schöne Bücher", name);
    CoTaskMemFree(name);
    // Replaces the earlier name with an empty one, which the check of category->name after the
    // lambda confirms.
    EXPECT_EQ(S_OK, proxy->SetName(nullptr));

    EXPECT_EQ(S_OK, proxy->AddObject(kObjectA));
    EXPECT_EQ(S_OK, proxy->AddObject(kObjectB));
    EXPECT_EQ(E_INVALIDARG, proxy->AddObject(GUID_NULL));

    // Two IID-typed arguments and a number in, a CLSID out.
    CLSID handler{};
    EXPECT_EQ(S_OK, proxy->GetHandlerClsid(IID_OF(IObjectEnum), 7, &handler));
    GUID expected = IID_OF(IObjectEnum);
    expected.Data1 = 7;
    EXPECT_EQ(expected, handler);

    // A failed call sends no out-values.
    IUnknown* none = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(E_FAIL, proxy->QueryHandler(IID_OF(IObjectEnum), -1, &none));
    // none started as 1, so the null must have been written during the failed call.
    EXPECT_EQ(nullptr, none);

    // The member enumerator is itself a proxy; walk it by the enumerator contract.
    Ref<IObjectEnum> members;
    ASSERT_EQ(S_OK, proxy->ListDecreed(members.Out()));
    std::vector<GUID> seen;
    GUID peek{};
    EXPECT_EQ(S_OK, members->PeekAhead(&peek));
    EXPECT_EQ(kObjectA, peek);
    EXPECT_EQ(S_OK, members->HasObject(kObjectB));
    EXPECT_EQ(S_FALSE, members->HasObject(kChildID));
    // Neither PeekAhead nor HasObject moved the position, so the walk still begins with kObjectA.
    while (members->HasMore() == S_OK) {
      GUID next{};
      ASSERT_EQ(S_OK, members->GetNext(&next));
      seen.push_back(next);
    }
    EXPECT_EQ((std::vector<GUID>{kObjectA, kObjectB}), seen);
    GUID untouched = kChildID;
    // One step past the end: the position stays at 2 and the failure code comes through the proxy
    // unchanged.
    EXPECT_EQ(kEndOfEnum, members->GetNext(&untouched));
    EXPECT_EQ(S_FALSE, members->IsFinite());

    // A category made on the server comes back as a proxy of its own.
    Ref<ICategory> child;
    ASSERT_EQ(S_OK, proxy->CreateSubcatIDed(kChildID, child.Out()));
    EXPECT_EQ(S_OK, child->GetID(&id));
    EXPECT_EQ(kChildID, id);
  });
  // The last call to record its thread was SetName(nullptr). It was made on the other thread and
  // still ran on this one.
  EXPECT_EQ(staThread, category->thread.load());
  EXPECT_EQ("", category->name);
  // The refused GUID_NULL left no trace, and the two accepted ids were each added once, in order.
  EXPECT_EQ((std::vector<GUID>{kObjectA, kObjectB}), category->objects);
  category->Release();
}

TEST_F(ServerInterfacesTest, PropertyBytesGoBothWaysThroughThePropertySet) {
  FakePropertySet* set = new FakePropertySet;
  IStream* stream = MarshalForThread<IPropertySet>(set);
  // Zero bytes at the start and in the middle, and values above 0x7F: handling the buffer as text
  // would cut or change it.
  const std::vector<BYTE> written = {0x00, 0x01, 0xFE, 0xFF, 'a', 'b', 0x00, 0x7F};
  RunInMta([&] {
    Ref<IPropertySet> proxy(Unmarshal<IPropertySet>(stream));
    ASSERT_TRUE(proxy);
    Ref<IProperty> property;
    // OpenProperty makes nothing, so the id stays unknown until OpenOrCreateProp below.
    EXPECT_EQ(STG_E_FILENOTFOUND, proxy->OpenProperty(kPropID, property.Out()));
    EXPECT_FALSE(property);
    ASSERT_EQ(S_OK, proxy->OpenOrCreateProp(kPropID, property.Out()));
    ULONG count = 0;
    EXPECT_EQ(S_OK, property->Write(written.data(), static_cast<ULONG>(written.size()), &count));
    EXPECT_EQ(written.size(), count);

    // The base interface's methods go through the same proxy.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER at{};
    // Reads and writes share one position. The write left it at 8, so without this seek the read
    // would find nothing.
    EXPECT_EQ(S_OK, property->Seek(zero, 0 /* STREAM_SEEK_SET */, &at));
    EXPECT_EQ(0u, at.QuadPart);
    // A buffer larger than the property: only what was read comes back.
    std::vector<BYTE> read(32, 0xAA);
    // A stream may answer a short read with S_OK or S_FALSE, so only success is asked for. The
    // request is for 32 bytes, and count has to say 8.
    EXPECT_TRUE(SUCCEEDED(property->Read(read.data(), static_cast<ULONG>(read.size()), &count)));
    ASSERT_EQ(written.size(), count);
    EXPECT_EQ(written, std::vector<BYTE>(read.begin(), read.begin() + count));
    // Index 8, the first byte behind the data, keeps its fill value: the proxy did not write past
    // what was read.
    EXPECT_EQ(0xAA, read[count]);

    Ref<IStream> asStream;
    EXPECT_EQ(S_OK,
              property->QueryInterface(IID_OF(IStream), reinterpret_cast<void**>(asStream.Out())));
    EXPECT_TRUE(asStream);

    Ref<IObjectEnum> ids;
    ASSERT_EQ(S_OK, proxy->ListProperties(ids.Out()));
    GUID first{};
    EXPECT_EQ(S_OK, ids->GetNext(&first));
    EXPECT_EQ(kPropID, first);
  });
  // Find adds no reference; the pointer is good until the set is released below.
  FakeProperty* property = set->Find(kPropID);
  ASSERT_NE(nullptr, property);
  EXPECT_EQ(written, property->Bytes());
  set->Release();
}

TEST_F(ServerInterfacesTest, EventSinkHearsCallbacksWithItsCategory) {
  TreeSink* sink = new TreeSink;
  FakeCategory* category = new FakeCategory(kCategoryID);
  IStream* sinkStream = MarshalForThread<ICategoryTreeEvents>(sink);
  IStream* categoryStream = MarshalForThread<ICategory>(category);
  const DWORD staThread = GetCurrentThreadId();
  RunInMta([&] {
    Ref<ICategoryTreeEvents> events(Unmarshal<ICategoryTreeEvents>(sinkStream));
    Ref<ICategory> categoryProxy(Unmarshal<ICategory>(categoryStream));
    ASSERT_TRUE(events);
    ASSERT_TRUE(categoryProxy);
    EXPECT_EQ(S_OK, events->OnNameChange(categoryProxy.get(), "Alt", "Neu"));
    EXPECT_EQ(S_OK, events->OnCategoryAdd(categoryProxy.get(), kChildID));
    // The sink's failure code reaches the caller as it is, and the call adds nothing to heard.
    EXPECT_EQ(E_NOTIMPL, events->OnCategoryForget(categoryProxy.get(), kChildID));
  });
  // OnNameChange is the one event that records its thread, so this speaks for that call.
  EXPECT_EQ(staThread, sink->thread.load());
  EXPECT_EQ((std::vector<std::string>{"name Alt -> Neu", "add child"}), sink->heard);
  // The category comes home as the object itself, not as a proxy of a proxy.
  EXPECT_EQ(static_cast<ICategory*>(category), sink->lastCategory);
  sink->Release();
  category->Release();
}

// Keeps what the argument kinds of the typed handlers bring in, and answers with it.
class FakeUri final : public Fake<IURIProperty> {
 public:
  // Tells NULL from empty text, which the string alone cannot, since both leave it empty.
  bool gotText = false;
  std::string text;
  char mapIt = 0;
  HRESULT ReadURI(GUID, LPSTR* out) override {
    *out = gotText ? static_cast<LPSTR>(CoTaskMemAlloc(text.size() + 1)) : nullptr;
    // The length includes the terminating zero, so an empty text still comes back as a one-byte
    // allocation and not as NULL.
    if (*out) std::memcpy(*out, text.c_str(), text.size() + 1);
    return S_OK;
  }
  HRESULT WriteURI(GUID, LPSTR uri, char map) override {
    gotText = uri != nullptr;
    text = uri ? uri : "";
    if (uri && *uri) uri[0] = '#';  // the callee may write to its copy
    mapIt = map;
    return S_OK;
  }
};

// The bit is kept as a whole char, so values other than 0 and 1, such as -1, come back as they
// were set.
class FakeNumbers final : public Fake<INumericHandler> {
 public:
  char bit = 0;
  HRESULT GetPropDouble(GUID, double*) override { return E_NOTIMPL; }
  HRESULT SetPropDouble(GUID, double) override { return E_NOTIMPL; }
  HRESULT GetPropLong(GUID, LONG*) override { return E_NOTIMPL; }
  HRESULT SetPropLong(GUID, LONG) override { return E_NOTIMPL; }
  HRESULT GetPropByte(GUID, unsigned char*) override { return E_NOTIMPL; }
  HRESULT SetPropByte(GUID, unsigned char) override { return E_NOTIMPL; }
  HRESULT GetPropBit(GUID, char* out) override {
    *out = bit;
    return S_OK;
  }
  HRESULT SetPropBit(GUID, char to) override {
    bit = to;
    return S_OK;
  }
};

class FakeGuidHandler final : public Fake<IGuidHandler> {
 public:
  std::vector<GUID> stored;
  bool gotArray = false;
  HRESULT GuidFromProp(GUID, GUID*) override { return E_NOTIMPL; }
  HRESULT GuidToProp(GUID, GUID) override { return E_NOTIMPL; }
  HRESULT GuidFromStream(IStream*, GUID*) override { return E_NOTIMPL; }
  HRESULT GuidToStream(IStream*, GUID) override { return E_NOTIMPL; }
  HRESULT ReadArray(GUID, GuidArray* out) override {
    out->size = static_cast<LONG>(stored.size());
    out->Guids = nullptr;
    // An empty list is answered as size 0 with a null pointer and no allocation; otherwise the
    // receiver frees the array with CoTaskMemFree.
    if (!stored.empty()) {
      out->Guids = static_cast<GUID*>(CoTaskMemAlloc(stored.size() * sizeof(GUID)));
      std::memcpy(out->Guids, stored.data(), stored.size() * sizeof(GUID));
    }
    return S_OK;
  }
  HRESULT WriteArray(GUID, GuidArray* set) override {
    // Recorded before the null check, so that a call without an array leaves its mark too.
    gotArray = set != nullptr;
    if (!set) return E_POINTER;
    // Copies the ids, because the caller's array is good only during the call. A size of 0 with a
    // null pointer gives an empty range.
    stored.assign(set->Guids, set->Guids + set->size);
    return S_OK;
  }
  HRESULT ReadSet(GUID, IIdBag**) override { return E_NOTIMPL; }
  HRESULT WriteSet(GUID, IIdBag*) override { return E_NOTIMPL; }
  HRESULT AddToSet(GUID, GUID) override { return E_NOTIMPL; }
  HRESULT RemoveFromSet(GUID, GUID) override { return E_NOTIMPL; }
  HRESULT ReadList(GUID, IGuidList**) override { return E_NOTIMPL; }
  HRESULT WriteList(GUID, IGuidList*) override { return E_NOTIMPL; }
  HRESULT ListToStream(IStream*, IGuidList*) override { return E_NOTIMPL; }
  HRESULT ListFromStream(IStream*, IGuidList*) override { return E_NOTIMPL; }
};

class FakeManager final : public Fake<IPersistenceManager> {
 public:
  // The first argument of the four calls that take one, in the order they came.
  std::vector<void*> reserved;
  GUID deleted{};
  HRESULT OpenObject(void* r, GUID, IPropertySet** out) override {
    reserved.push_back(r);
    *out = new FakePropertySet;
    return S_OK;
  }
  HRESULT CreateObject(void* r, GUID, IPropertySet**) override {
    reserved.push_back(r);
    return E_NOTIMPL;
  }
  HRESULT DeleteObject(void* r, GUID id) override {
    reserved.push_back(r);
    deleted = id;
    return S_OK;
  }
  HRESULT ListObjects(void* r, IObjectEnum** out) override {
    reserved.push_back(r);
    *out = new FakeIds({kObjectA});
    return S_OK;
  }
  HRESULT GetEmptyEnum(IEmptyObjectEnum**) override { return E_NOTIMPL; }
};

TEST_F(ServerInterfacesTest, WritableTextAndCharsRoundTrip) {
  FakeUri* uri = new FakeUri;
  FakeNumbers* numbers = new FakeNumbers;
  IStream* uriStream = MarshalForThread<IURIProperty>(uri);
  IStream* numbersStream = MarshalForThread<INumericHandler>(numbers);
  RunInMta([&] {
    Ref<IURIProperty> uriProxy(Unmarshal<IURIProperty>(uriStream));
    Ref<INumericHandler> numbersProxy(Unmarshal<INumericHandler>(numbersStream));
    ASSERT_TRUE(uriProxy);
    ASSERT_TRUE(numbersProxy);
    struct Case {
      const char* text;
      char mapIt;
    };
    // Ordinary text, empty text and no text must stay three different things on the way, and the
    // flags 1, -1 and 0 travel with them.
    for (const Case& c : {Case{"file:///Bücher/a b", 1}, Case{"", -1}, Case{nullptr, 0}}) {
      SCOPED_TRACE(c.text ? c.text : "NULL");
      std::string mine = c.text ? c.text : "";
      // The parameter is writable text, so the test passes its own buffer and not the literal. The
      // fake overwrites the first character of what it receives.
      EXPECT_EQ(S_OK, uriProxy->WriteURI(kPropID, c.text ? mine.data() : nullptr, c.mapIt));
      EXPECT_EQ(c.text ? c.text : "", mine);  // the callee wrote to its own copy only
      // The fake's fields are read from this thread directly; the call that wrote them has
      // returned and no other is running.
      EXPECT_EQ(c.text != nullptr, uri->gotText);
      EXPECT_EQ(c.text ? c.text : "", uri->text);
      EXPECT_EQ(c.mapIt, uri->mapIt);
      // A start value of 1 shows that the NULL answer was really written and not just left over.
      char* back = reinterpret_cast<char*>(1);
      EXPECT_EQ(S_OK, uriProxy->ReadURI(kPropID, &back));
      if (c.text) {
        ASSERT_NE(nullptr, back);
        EXPECT_STREQ(c.text, back);
      } else {
        EXPECT_EQ(nullptr, back);
      }
      // CoTaskMemFree accepts NULL, so the case without text needs no branch.
      CoTaskMemFree(back);

      EXPECT_EQ(S_OK, numbersProxy->SetPropBit(kPropID, c.mapIt));
      // 42 is none of the three values sent, so an out-value that was never written would fail the
      // comparison.
      char bit = 42;
      EXPECT_EQ(S_OK, numbersProxy->GetPropBit(kPropID, &bit));
      EXPECT_EQ(c.mapIt, bit);
    }
  });
  uri->Release();
  numbers->Release();
}

TEST_F(ServerInterfacesTest, GuidArraysTravelTaskAllocated) {
  FakeGuidHandler* handler = new FakeGuidHandler;
  IStream* stream = MarshalForThread<IGuidHandler>(handler);
  RunInMta([&] {
    Ref<IGuidHandler> proxy(Unmarshal<IGuidHandler>(stream));
    ASSERT_TRUE(proxy);
    for (const std::vector<GUID>& ids :
         {std::vector<GUID>{kObjectA, kObjectB, kChildID}, std::vector<GUID>{}}) {
      std::vector<GUID> sent = ids;
      GuidArray in{static_cast<LONG>(sent.size()), sent.empty() ? nullptr : sent.data()};
      EXPECT_EQ(S_OK, proxy->WriteArray(kPropID, &in));
      EXPECT_EQ(ids, handler->stored);
      // The size starts at -1, so the 0 of the empty case must have come from the call.
      GuidArray out{-1, nullptr};
      ASSERT_EQ(S_OK, proxy->ReadArray(kPropID, &out));
      ASSERT_EQ(static_cast<LONG>(ids.size()), out.size);
      EXPECT_EQ(ids, std::vector<GUID>(out.Guids, out.Guids + out.size));
      CoTaskMemFree(out.Guids);
    }
    EXPECT_EQ(E_POINTER, proxy->WriteArray(kPropID, nullptr));
    // The preceding WriteArray left gotArray true. That it is false now shows the NULL call
    // reached the fake, and that E_POINTER is the fake's own answer.
    EXPECT_FALSE(handler->gotArray);
  });
  handler->Release();
}

TEST_F(ServerInterfacesTest, ReservedPointerIsNotCarried) {
  FakeManager* manager = new FakeManager;
  IStream* stream = MarshalForThread<IPersistenceManager>(manager);
  int local = 0;
  RunInMta([&] {
    Ref<IPersistenceManager> proxy(Unmarshal<IPersistenceManager>(stream));
    ASSERT_TRUE(proxy);
    Ref<IPropertySet> set;
    ASSERT_EQ(S_OK, proxy->OpenObject(nullptr, kObjectA, set.Out()));
    GUID id{};
    EXPECT_EQ(S_OK, set->GetID(&id));
    EXPECT_EQ(kObjectA, id);
    EXPECT_EQ(E_NOTIMPL, proxy->CreateObject(nullptr, kObjectB, set.Out()));
    EXPECT_EQ(S_OK, proxy->DeleteObject(&local, kObjectB));  // a stray pointer stays home
    Ref<IObjectEnum> ids;
    ASSERT_EQ(S_OK, proxy->ListObjects(nullptr, ids.Out()));
    EXPECT_EQ(S_OK, ids->GetNext(&id));
    EXPECT_EQ(kObjectA, id);
    Ref<IEmptyObjectEnum> empty;
    EXPECT_EQ(E_NOTIMPL, proxy->GetEmptyEnum(empty.Out()));
  });
  // Four entries for OpenObject, CreateObject, DeleteObject and ListObjects; GetEmptyEnum takes no
  // such argument. DeleteObject was given the address of local, yet its entry is null like the
  // others.
  EXPECT_EQ((std::vector<void*>(4, nullptr)), manager->reserved);
  EXPECT_EQ(kObjectB, manager->deleted);
  manager->Release();
}

class FakeSession final : public Fake<ISession> {
 public:
  HRESULT SetName(const char* name) override {
    Called();
    // The parameter hides the field of the same name, so this-> is needed to reach the field.
    this->name = name ? name : "";
    return S_OK;
  }
  HRESULT GetName(char** out) override {
    *out = static_cast<char*>(CoTaskMemAlloc(name.size() + 1));
    std::memcpy(*out, name.c_str(), name.size() + 1);
    return S_OK;
  }
  std::string name;
};

// Hands out its one session a single time, with a reference added for the caller; after that
// HasMore answers S_FALSE and GetNext fails.
class FakeSessionList final : public Fake<ISessionEnum> {
 public:
  explicit FakeSessionList(ISession* only) : only_(only) {}
  HRESULT HasMore() override { return given_ ? S_FALSE : S_OK; }
  HRESULT GetNext(ISession** out) override {
    if (given_) return E_UNEXPECTED;
    given_ = true;
    only_->AddRef();
    *out = only_;
    return S_OK;
  }

 private:
  // Borrowed without a reference, so the session set must outlive the list.
  ISession* only_;
  bool given_ = false;
};

// One session serves every OpenSession and also the list, so a name set through one pointer can be
// read through another.
class FakeSessionSet final : public Fake<ISessionSet> {
 public:
  ~FakeSessionSet() override { session->Release(); }
  HRESULT OpenSession(LONG value, ISession** out) override {
    this->value = value;
    session->AddRef();
    *out = session;
    return S_OK;
  }
  HRESULT ListSessions(ISessionEnum** out) override {
    *out = new FakeSessionList(session);
    return S_OK;
  }
  // The set owns the reference from new and gives it back in its destructor; OpenSession adds one
  // for each caller.
  FakeSession* session = new FakeSession;
  LONG value = 0;
};

TEST_F(ServerInterfacesTest, SessionsCarryTheirValueNameAndList) {
  FakeSessionSet* set = new FakeSessionSet;
  IStream* stream = MarshalForThread<ISessionSet>(set);
  RunInMta([&] {
    Ref<ISessionSet> proxy(Unmarshal<ISessionSet>(stream));
    ASSERT_TRUE(proxy);
    Ref<ISession> session;
    // A negative value shows that the sign survives the trip.
    ASSERT_EQ(S_OK, proxy->OpenSession(-7, session.Out()));
    ASSERT_TRUE(session);
    EXPECT_EQ(S_OK, session->SetName("Bücher client"));
    Ref<ISessionEnum> list;
    ASSERT_EQ(S_OK, proxy->ListSessions(list.Out()));
    EXPECT_EQ(S_OK, list->HasMore());
    Ref<ISession> listed;
    ASSERT_EQ(S_OK, list->GetNext(listed.Out()));
    char* name = nullptr;
    ASSERT_EQ(S_OK, listed->GetName(&name));
    // The name was set through session and is read through listed, so both proxies lead to the
    // same object.
    EXPECT_STREQ("Bücher client", name);
    CoTaskMemFree(name);
    EXPECT_EQ(S_FALSE, list->HasMore());
    // The list is used up after one session, and its E_UNEXPECTED arrives unchanged.
    EXPECT_EQ(E_UNEXPECTED, list->GetNext(listed.Out()));
  });
  EXPECT_EQ(-7, set->value);
  EXPECT_EQ("Bücher client", set->session->name);
  set->Release();
}

}  // namespace
