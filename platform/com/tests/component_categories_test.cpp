// The runtime's component categories manager: marks under the class keys, the classes of a
// category, and unmarking.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com.h"
#include "platform/com/comcat.h"
#include "platform/com/tests/test_registry.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace comtest;

// Marks classes through ICatRegister and reads the result back through ICatInformation, two
// interfaces of the same manager object, with direct registry checks beside them. The fixture
// enters an apartment, creates the manager and gives both interfaces back before leaving. The
// class ids belong to no real component; a mark needs only the id.
constexpr CATID kBand = MakeGuid("{00021493-0000-0000-C000-000000000046}");
constexpr CATID kOther = MakeGuid("{00021494-0000-0000-C000-000000000046}");
constexpr CATID kContainer = MakeGuid("{6C1A0F3E-2B7D-4E95-8A40-1D3C5E7F9B20}");
constexpr CLSID kA = MakeGuid("{A0000000-0000-4000-8000-00000000000A}");
constexpr CLSID kB = MakeGuid("{B0000000-0000-4000-8000-00000000000B}");
constexpr CLSID kC = MakeGuid("{C0000000-0000-4000-8000-00000000000C}");

class ComponentCategories : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(ICatRegister), reinterpret_cast<void**>(&reg_)),
              S_OK);
    // A second interface on the same object, with its own reference, so TearDown releases both.
    ASSERT_EQ(reg_->QueryInterface(IID_OF(ICatInformation), reinterpret_cast<void**>(&info_)),
              S_OK);
  }
  void TearDown() override {
    // GoogleTest calls TearDown even after a failed assertion in SetUp, so either pointer may
    // still be null. Both must go before CoUninitialize.
    if (info_) info_->Release();
    if (reg_) reg_->Release();
    CoUninitialize();
  }

  // Fetches one class at a time until Next stops answering S_OK. A failed call is recorded as a
  // test failure and gives an empty list. The enumerator's order is kept, and the callers compare
  // it exactly.
  std::vector<CLSID> ClassesOf(ULONG implementedCount, const CATID* implemented,
                               ULONG requiredCount, const CATID* required) {
    IEnumCLSID* classes = nullptr;
    EXPECT_EQ(info_->EnumClassesOfCategories(implementedCount, implemented, requiredCount,
                                             required, &classes),
              S_OK);
    std::vector<CLSID> found;
    if (!classes) return found;
    CLSID clsid;
    ULONG fetched = 0;
    while (classes->Next(1, &clsid, &fetched) == S_OK) found.push_back(clsid);
    classes->Release();
    return found;
  }

  ICatRegister* reg_ = nullptr;
  ICatInformation* info_ = nullptr;
};

TEST_F(ComponentCategories, MarksAClassAndFindsTheClassesOfACategory) {
  CATID band[] = {kBand};
  CATID both[] = {kBand, kOther};
  CATID other[] = {kOther};
  CATID container[] = {kContainer};
  // The set-up for the queries below: A is in band, B in band and other, C in other, and B alone
  // requires container.
  ASSERT_EQ(reg_->RegisterClassImplCategories(kA, 1, band), S_OK);
  ASSERT_EQ(reg_->RegisterClassImplCategories(kB, 2, both), S_OK);
  ASSERT_EQ(reg_->RegisterClassImplCategories(kC, 1, other), S_OK);
  ASSERT_EQ(reg_->RegisterClassReqCategories(kB, 1, container), S_OK);
  EXPECT_TRUE(KeyExists(ClassKey(kA) + "\\Implemented Categories\\" + GuidToString(kBand)));
  EXPECT_TRUE(KeyExists(ClassKey(kB) + "\\Required Categories\\" + GuidToString(kContainer)));

  // Any class of the category; with no requirements allowed, B (which needs a container) drops.
  EXPECT_EQ(ClassesOf(1, band, kAnyCategories, nullptr), (std::vector<CLSID>{kA, kB}));
  // A count of 0 means that the caller offers nothing, which is stricter than kAnyCategories,
  // where requirements are ignored.
  EXPECT_EQ(ClassesOf(1, band, 0, nullptr), (std::vector<CLSID>{kA}));
  // Offering container meets B's requirement, and A, which requires nothing, stays in.
  EXPECT_EQ(ClassesOf(1, band, 1, container), (std::vector<CLSID>{kA, kB}));
  // Several categories are joined by "or": A matches through band and C through other, while B
  // matches both and is still listed once.
  EXPECT_EQ(ClassesOf(2, both, kAnyCategories, nullptr), (std::vector<CLSID>{kA, kB, kC}));
  // No match is S_FALSE, a success code, so a caller has to compare with S_OK and not just test
  // for failure.
  EXPECT_EQ(info_->IsClassOfCategories(kC, 1, band, kAnyCategories, nullptr), S_FALSE);
  EXPECT_EQ(info_->IsClassOfCategories(kC, 1, other, 0, nullptr), S_OK);
}

TEST_F(ComponentCategories, UnmarkingRemovesTheMarkAndAnEmptyListButLeavesTheClass) {
  CATID both[] = {kBand, kOther};
  CATID band[] = {kBand};
  ASSERT_EQ(reg_->RegisterClassImplCategories(kA, 2, both), S_OK);
  ASSERT_EQ(reg_->UnRegisterClassImplCategories(kA, 1, band), S_OK);
  EXPECT_TRUE(ClassesOf(1, band, kAnyCategories, nullptr).empty());
  // The list key stays because the mark for kOther is still under it.
  EXPECT_TRUE(KeyExists(ClassKey(kA) + "\\Implemented Categories"));
  // A mark that is gone already is no failure; the emptied list goes, the class key stays.
  ASSERT_EQ(reg_->UnRegisterClassImplCategories(kA, 2, both), S_OK);
  EXPECT_FALSE(KeyExists(ClassKey(kA) + "\\Implemented Categories"));
  EXPECT_TRUE(KeyExists(ClassKey(kA)));
  // kB was never marked in this test, and removing its mark still succeeds.
  EXPECT_EQ(reg_->UnRegisterClassImplCategories(kB, 1, band), S_OK);
}

TEST_F(ComponentCategories, RegistersCategoryDescriptionsAndRefusesMissingLists) {
  CATEGORYINFO info{kBand, 0x409, "Side bars"};
  ASSERT_EQ(reg_->RegisterCategories(1, &info), S_OK);
  // The description is a value named after the locale id in hex digits, so 0x409 becomes "409".
  EXPECT_EQ(ReadText("Component Categories\\" + GuidToString(kBand), "409"), "Side bars");
  CATID band[] = {kBand};
  ASSERT_EQ(reg_->UnRegisterCategories(1, band), S_OK);
  EXPECT_FALSE(KeyExists("Component Categories\\" + GuidToString(kBand)));

  // A count of 1 with a null list is refused.
  EXPECT_EQ(reg_->RegisterClassImplCategories(kA, 1, nullptr), E_INVALIDARG);
  // A non-null start value shows that the failing call clears the output.
  IEnumCLSID* none = reinterpret_cast<IEnumCLSID*>(0x1);
  EXPECT_EQ(info_->EnumClassesOfCategories(1, nullptr, kAnyCategories, nullptr, &none),
            E_INVALIDARG);
  EXPECT_EQ(none, nullptr);
  // The manager is the runtime's own: it cannot be aggregated and needs no registry.
  IUnknown* outer = reg_;
  IUnknown* inner = nullptr;
  // Asks for IUnknown, the one interface allowed when aggregating, so the refusal can only come
  // from the outer object being given.
  EXPECT_EQ(CoCreateInstance(CLSID_StdComponentCategoriesMgr, outer, CLSCTX_INPROC_SERVER,
                             IID_IUnknown, reinterpret_cast<void**>(&inner)),
            CLASS_E_NOAGGREGATION);
}

}  // namespace
