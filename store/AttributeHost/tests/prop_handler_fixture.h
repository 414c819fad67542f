// Property sets made by CLSID and bound to compound files in memory.
#pragma once

#include "platform/storage/hglobal_streams.h"
#include "store/testing/property_set_helpers.h"

namespace storetest {

constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

class PropHandlerTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes_.Out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes_.get(), kCreateMode, 0, root_.Out()), S_OK);
  }
  void TearDown() override {
    root_.Reset();
    bytes_.Reset();
    StoreTest::TearDown();
  }

  // A new set bound to storage; *result gets SetStorage's answer.
  static Ref<IPropertySet> Bind(IStorage* storage, HRESULT* result = nullptr) {
    Ref<IPropHandlerInit> init;
    HRESULT hr = CoCreateInstance(CLSID_PropHandler, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_OF(IPropHandlerInit), reinterpret_cast<void**>(init.Out()));
    EXPECT_EQ(hr, S_OK);
    Ref<IPropertySet> set;
    if (FAILED(hr)) return set;
    hr = init->SetStorage(storage);
    if (result) *result = hr;
    init->QueryInterface(IID_OF(IPropertySet), reinterpret_cast<void**>(set.Out()));
    return set;
  }

  // Writes a raw stream under the name the set uses for id.
  static void PutRaw(IStorage* storage, const GUID& id, const std::string& bytes) {
    Ref<IStream> stream;
    std::u16string name = Utf8ToUtf16(StoredNameOf(id));
    ASSERT_EQ(storage->CreateStream(name.c_str(), kCreateMode, 0, 0, stream.Out()), S_OK);
    ASSERT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), nullptr), S_OK);
  }

  // The stored form of an index listing ids (with the given count field).
  static std::string IndexBytes(const std::vector<GUID>& ids, DWORD count, DWORD version = 1) {
    std::string bytes(reinterpret_cast<const char*>(&version), 4);
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    for (const GUID& id : ids) bytes.append(reinterpret_cast<const char*>(&id), sizeof id);
    return bytes;
  }

  Ref<ILockBytes> bytes_;
  Ref<IStorage> root_;
};

inline constexpr GUID kLow = MakeGuid("{00000001-0000-0000-0000-000000000000}");
inline constexpr GUID kMiddle = MakeGuid("{5AA3A400-0000-0000-0000-000000000001}");
inline constexpr GUID kHigh = MakeGuid("{F0000000-0000-0000-0000-000000000000}");

}  // namespace storetest
