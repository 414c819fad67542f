// Damaged index streams give an error status and a set that touches nothing; counts are believed
// only as far as the stream holds GUIDs.
#include "store/AttributeHost/tests/prop_handler_fixture.h"

namespace storetest {
namespace {

struct DamagedIndex {
  const char* name;
  std::string bytes;
};
void PrintTo(const DamagedIndex& index, std::ostream* out) { *out << index.name; }

std::string Header(DWORD version, DWORD count) {
  std::string bytes(reinterpret_cast<const char*>(&version), 4);
  return bytes.append(reinterpret_cast<const char*>(&count), 4);
}
std::string Guids(size_t n) { return std::string(16 * n, '\x42'); }

const DamagedIndex kDamaged[] = {
    {"HugeCount", Header(1, 0xFFFFFFFF) + Guids(2)},
    {"CountPastTheEnd", Header(1, 3) + Guids(2)},
    {"HalfAGuid", Header(1, 1) + std::string(8, '\x42')},
    {"ShortHeader", std::string("\x01\x00\x00", 3)},
    {"Empty", ""},
};

class HostileIndex : public PropHandlerTest, public ::testing::WithParamInterface<DamagedIndex> {};

TEST_P(HostileIndex, OfTheSetRefusesToBind) {
  for (const GUID& index : {PropID_PropertyIndex, PropID_SubSetIndex}) {
    SCOPED_TRACE(GuidToString(index));
    Ref<IStorage> storage;
    ASSERT_EQ(root_->CreateStorage(Utf8ToUtf16(StoredNameOf(index)).c_str(), kCreateMode, 0, 0,
                                   storage.Out()),
              S_OK);
    PutRaw(storage.get(), kLow, "kept");
    PutRaw(storage.get(), index, GetParam().bytes);
    HRESULT bound = S_OK;
    Ref<IPropertySet> set = Bind(storage.get(), &bound);
    EXPECT_EQ(bound, STG_E_DOCFILECORRUPT);
    EXPECT_EQ(set->OpenProperty(kLow, Ref<IProperty>().Out()), E_FAIL);
    set.Reset();
    // Nothing was written: the streams are as they were.
    Ref<IStream> stream;
    ASSERT_EQ(storage->OpenStream(Utf8ToUtf16(StoredNameOf(index)).c_str(), nullptr, kOpenMode, 0,
                                  stream.Out()),
              S_OK);
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    EXPECT_EQ(stat.cbSize.QuadPart, GetParam().bytes.size());
  }
}

TEST_P(HostileIndex, OfASubsetIsAnErrorOfOpenSubSet) {
  constexpr GUID kSubset = MakeGuid("{5EB99220-1870-11D3-BD4B-00C0F01CA6A0}");
  {
    Ref<IPropertySet> set = Bind(root_.get());
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kLow, "kept"), S_OK);
  }
  {
    Ref<IStorage> storage;
    ASSERT_EQ(root_->OpenStorage(Utf8ToUtf16(StoredNameOf(kSubset)).c_str(), nullptr, kOpenMode,
                                 nullptr, 0, storage.Out()),
              S_OK);
    PutRaw(storage.get(), PropID_PropertyIndex, GetParam().bytes);
  }
  Ref<IPropertySet> set = Bind(root_.get());
  Ref<IPropertySet> subset;
  EXPECT_EQ(set->OpenSubSet(kSubset, subset.Out()), STG_E_DOCFILECORRUPT);
  EXPECT_FALSE(subset);
}

INSTANTIATE_TEST_SUITE_P(Indexes, HostileIndex, ::testing::ValuesIn(kDamaged),
                         [](const auto& info) { return std::string(info.param.name); });

// The whole image that the lock bytes hold.
std::string ImageOf(ILockBytes* bytes) {
  STATSTG stat{};
  EXPECT_EQ(bytes->Stat(&stat, STATFLAG_NONAME), S_OK);
  std::string image(stat.cbSize.QuadPart, '\0');
  ULONG got = 0;
  ULARGE_INTEGER start{};
  bytes->ReadAt(start, image.data(), static_cast<ULONG>(image.size()), &got);
  return image;
}

// Regression: an index stream that would not open (its chain damaged) was taken for an absent
// one, so the set bound with empty lists and its next save wrote them over the real ones.
TEST_F(PropHandlerTest, AnIndexStreamThatDoesNotOpenIsDamagedNotAbsent) {
  for (const GUID& index : {PropID_PropertyIndex, PropID_SubSetIndex}) {
    SCOPED_TRACE(GuidToString(index));
    Ref<ILockBytes> bytes;
    Ref<IStorage> root;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreateMode, 0, root.Out()), S_OK);
    PutRaw(root.get(), kLow, "kept");
    PutRaw(root.get(), index, IndexBytes({kLow}, 1));
    root.Reset();
    // The index stream's directory entry claims more bytes than its chain holds.
    std::string image = ImageOf(bytes.get());
    std::u16string name = Utf8ToUtf16(StoredNameOf(index));
    const std::string key(reinterpret_cast<const char*>(name.data()), 2 * name.size());
    const size_t entry = image.find(key);
    ASSERT_NE(entry, std::string::npos);
    const DWORD claimed = 4000;
    image.replace(entry + 0x78, 4, reinterpret_cast<const char*>(&claimed), 4);
    ULARGE_INTEGER start{};
    ASSERT_EQ(bytes->WriteAt(start, image.data(), static_cast<ULONG>(image.size()), nullptr), S_OK);
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpenMode, nullptr, 0, root.Out()),
              S_OK);

    HRESULT bound = S_OK;
    Ref<IPropertySet> set = Bind(root.get(), &bound);
    EXPECT_EQ(bound, STG_E_DOCFILECORRUPT);
    EXPECT_EQ(set->OpenProperty(kLow, Ref<IProperty>().Out()), E_FAIL);
    set.Reset();
    root->Commit(STGC_DEFAULT);
    root.Reset();
    // Left as it is, for a repair tool.
    EXPECT_EQ(ImageOf(bytes.get()), image);
  }
}

TEST_F(PropHandlerTest, AnIndexOutOfOrderOrWithRepeatsIsPutRight) {
  PutRaw(root_.get(), PropID_PropertyIndex, IndexBytes({kHigh, kLow, kHigh, kMiddle}, 4));
  Ref<IPropertySet> set = Bind(root_.get());
  EXPECT_EQ(PropertiesOf(set.get()), (std::vector<GUID>{kLow, kMiddle, kHigh}));
}

}  // namespace
}  // namespace storetest
