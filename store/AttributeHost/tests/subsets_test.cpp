// Subsets: nested property sets in sub-storages, with names that fit the compound file and
// indexes of their own that survive new entries.
#include <cstring>

#include "store/AttributeHost/tests/prop_handler_fixture.h"

namespace storetest {
namespace {

constexpr GUID kSubset = MakeGuid("{5EB99220-1870-11D3-BD4B-00C0F01CA6A0}");
constexpr GUID kNested = MakeGuid("{6EB99220-1870-11D3-BD4B-00C0F01CA6A0}");

TEST_F(PropHandlerTest, PropertiesInsideSubsetsAreStoredUnderNamesThatFit) {
  {
    Ref<IPropertySet> set = Bind(root_.get());
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kLow, "inside"), S_OK);
    Ref<IPropertySet> nested;
    ASSERT_EQ(subset->CreateSubSet(kNested, nested.Out()), S_OK);
    ASSERT_EQ(WriteProperty(nested.get(), kHigh, Pattern(5000, 1)), S_OK);
  }
  // The same names at every level: the GUID text without braces, cut to 30 characters.
  Ref<IStorage> subStorage;
  ASSERT_EQ(root_->OpenStorage(Utf8ToUtf16(StoredNameOf(kSubset)).c_str(), nullptr, kOpenMode,
                               nullptr, 0, subStorage.Out()),
            S_OK);
  std::vector<std::string> names = ElementNames(subStorage.get());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{StoredNameOf(kLow), StoredNameOf(kNested),
                                             StoredNameOf(PropID_PropertyIndex),
                                             StoredNameOf(PropID_SubSetIndex)}));
  subStorage.Reset();

  Ref<IPropertySet> set = Bind(root_.get());
  EXPECT_EQ(SubsetsOf(set.get()), std::vector<GUID>{kSubset});
  Ref<IPropertySet> subset;
  ASSERT_EQ(set->OpenSubSet(kSubset, subset.Out()), S_OK);
  Ref<IPropertySet> again;
  ASSERT_EQ(set->OpenSubSet(kSubset, again.Out()), S_OK);
  EXPECT_EQ(again.get(), subset.get());
  EXPECT_EQ(ReadProperty(subset.get(), kLow), "inside");
  EXPECT_EQ(SubsetsOf(subset.get()), std::vector<GUID>{kNested});
  Ref<IPropertySet> nested;
  ASSERT_EQ(subset->OpenSubSet(kNested, nested.Out()), S_OK);
  EXPECT_EQ(ReadProperty(nested.get(), kHigh), Pattern(5000, 1));
  EXPECT_EQ(set->CreateSubSet(kSubset, Ref<IPropertySet>().Out()), STG_E_FILEALREADYEXISTS);
  EXPECT_EQ(set->OpenSubSet(kHigh, Ref<IPropertySet>().Out()), STG_E_FILENOTFOUND);
}

// Regression: a subset opened again started with empty lists and, when it changed, wrote only
// its new entries over its stored index.
TEST_F(PropHandlerTest, ASubsetKeepsItsStoredIndexWhenEntriesAreAdded) {
  {
    Ref<IPropertySet> set = Bind(root_.get());
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kLow, "first"), S_OK);
    ASSERT_EQ(subset->CreateSubSet(kNested, Ref<IPropertySet>().Out()), S_OK);
  }
  {
    Ref<IPropertySet> set = Bind(root_.get());
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->OpenSubSet(kSubset, subset.Out()), S_OK);
    EXPECT_EQ(PropertiesOf(subset.get()), (std::vector<GUID>{kLow, PropID_PropertyIndex}));
    ASSERT_EQ(WriteProperty(subset.get(), kHigh, "second"), S_OK);
    ASSERT_EQ(subset->CreateSubSet(kMiddle, Ref<IPropertySet>().Out()), S_OK);
  }
  Ref<IPropertySet> set = Bind(root_.get());
  Ref<IPropertySet> subset;
  ASSERT_EQ(set->OpenSubSet(kSubset, subset.Out()), S_OK);
  EXPECT_EQ(PropertiesOf(subset.get()), (std::vector<GUID>{kLow, PropID_PropertyIndex, kHigh}));
  EXPECT_EQ(SubsetsOf(subset.get()), (std::vector<GUID>{kMiddle, kNested}));
  EXPECT_EQ(ReadProperty(subset.get(), kLow), "first");
  EXPECT_EQ(ReadProperty(subset.get(), kHigh), "second");
}

}  // namespace
}  // namespace storetest

namespace storetest {
namespace {

// Regression: a subset released after its parent set wrote its lists after the parent had
// committed, so they never reached the object.
TEST_F(PropHandlerTest, ASubsetReleasedAfterItsParentStillHasItsListsStored) {
  constexpr GUID kSubset = MakeGuid("{5EB99220-1870-11D3-BD4B-00C0F01CA6A0}");
  {
    Ref<IPropertySet> set = Bind(root_.get());
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kLow, "inside"), S_OK);
    set.Reset();
    // The parent committed its storage: what the file holds now must list the subset's entries.
    Ref<IStorage> copy;
    std::vector<uint8_t> image;
    {
      HGLOBAL block = nullptr;
      ASSERT_EQ(GetHGlobalFromILockBytes(bytes_.get(), &block), S_OK);
      const auto* data = static_cast<const uint8_t*>(GlobalLock(block));
      image.assign(data, data + GlobalSize(block));
      GlobalUnlock(block);
    }
    Ref<ILockBytes> copyBytes;
    HGLOBAL copyBlock = GlobalAlloc(GMEM_MOVEABLE, image.size());
    std::memcpy(GlobalLock(copyBlock), image.data(), image.size());
    GlobalUnlock(copyBlock);
    ASSERT_EQ(CreateILockBytesOnHGlobal(copyBlock, TRUE, copyBytes.Out()), S_OK);
    ASSERT_EQ(
        StgOpenStorageOnILockBytes(copyBytes.get(), nullptr, kOpenMode, nullptr, 0, copy.Out()),
        S_OK);
    Ref<IPropertySet> reopened = Bind(copy.get());
    Ref<IPropertySet> stored;
    ASSERT_EQ(reopened->OpenSubSet(kSubset, stored.Out()), S_OK);
    EXPECT_EQ(PropertiesOf(stored.get()), (std::vector<GUID>{kLow, PropID_PropertyIndex}));
    EXPECT_EQ(ReadProperty(stored.get(), kLow), "inside");
  }
}

}  // namespace
}  // namespace storetest
