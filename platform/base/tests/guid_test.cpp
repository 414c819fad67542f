/*
 * Checks the text forms, the ordering and the creation of GUIDs. One sample value, whose hex
 * digits include letters, runs through the text tests, so upper and lower case really differ.
 * Parsing is checked against exact results, ordering against values picked so that a comparison of
 * raw little-endian memory would fail, and creation by the version bits and by distinctness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/taskmem.h"
#include "platform/base/unicode.h"

namespace {

// Being constexpr, the text is parsed while compiling, so the parse tests below compare against a
// value the run-time parser had no part in.
constexpr GUID kSample = MakeGuid("{8B6B8860-9E57-11D3-88EF-00C0F01CA6A0}");

TEST(GuidText, RegistryFormIsBracedUpperCase) {
  EXPECT_EQ(GuidToString(kSample), "{8B6B8860-9E57-11D3-88EF-00C0F01CA6A0}");
  EXPECT_EQ(GuidToString(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
  GUID lower{};
  ASSERT_TRUE(ParseGuid("{8b6b8860-9e57-11d3-88ef-00c0f01ca6a0}", lower));
  EXPECT_EQ(lower, kSample);
}

TEST(GuidText, ClsidFromStringTakesOnlyTheBracedForm) {
  struct Case {
    const char* text;
    HRESULT expected;
  } cases[] = {
      {"{8B6B8860-9E57-11D3-88EF-00C0F01CA6A0}", S_OK},
      {"8B6B8860-9E57-11D3-88EF-00C0F01CA6A0", CO_E_CLASSSTRING},
      {"{8B6B8860-9E57-11D3-88EF-00C0F01CA6A0", CO_E_CLASSSTRING},
      {"{8B6B8860-9E57-11D3-88EF-00C0F01CA6AG}", CO_E_CLASSSTRING},
      {"{8B6B8860+9E57-11D3-88EF-00C0F01CA6A0}", CO_E_CLASSSTRING},
      {"Pellin.Name", CO_E_CLASSSTRING},
      {"", CO_E_CLASSSTRING},
  };
  for (const auto& c : cases) {
    // Cleared for each case, so a result left from an earlier one cannot pass for this one.
    CLSID out = GUID_NULL;
    std::u16string wide = Utf8ToUtf16(c.text);
    EXPECT_EQ(CLSIDFromString(wide.c_str(), &out), c.expected) << c.text;
    if (c.expected == S_OK) {
      EXPECT_EQ(out, kSample);
    }
  }
  EXPECT_EQ(CLSIDFromString(nullptr, nullptr), E_INVALIDARG);
}

TEST(GuidText, StringFromClsidRoundTrips) {
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
  CLSID back{};
  EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
  EXPECT_EQ(back, kSample);
  // StringFromCLSID hands the string's ownership to the caller, so it is freed here, after its
  // last use.
  CoTaskMemFree(text);
  OLECHAR small[10];
  // The braced form takes 38 characters and a terminator, so ten units cannot hold it and the
  // answer is 0.
  EXPECT_EQ(StringFromGUID2(kSample, small, 10), 0);
}

TEST(GuidOrder, ComparesFieldWiseNotByMemoryImage) {
  // Data1 0x00000100 is below 0x00000001FF... only when compared as a number, not byte-wise
  // (the little-endian image of 0x100 starts with 00 01, of 0x2 with 02 00).
  GUID a = MakeGuid("{00000002-0000-0000-0000-000000000000}");
  GUID b = MakeGuid("{00000100-0000-0000-0000-000000000000}");
  EXPECT_LT(CompareGuids(a, b), 0);
  // Data2 is 2 against 0x100; in memory 02 00 against 00 01, which a byte-wise comparison would
  // order the other way.
  GUID c = MakeGuid("{00000001-0002-0000-0000-000000000000}");
  GUID d = MakeGuid("{00000001-0100-0000-0000-000000000000}");
  EXPECT_LT(CompareGuids(c, d), 0);
  // Data4 is a byte array, so its order is that of the text: 00 01 comes before 01 00.
  GUID e = MakeGuid("{00000001-0001-0001-0001-000000000000}");
  GUID f = MakeGuid("{00000001-0001-0001-0100-000000000000}");
  EXPECT_LT(CompareGuids(e, f), 0);
  EXPECT_EQ(CompareGuids(kSample, kSample), 0);
  // Sorted, this is c, d, a, b: Data1 is 1, 1, 2 and 0x100, and Data2 decides between c and d.
  std::vector<GUID> v{b, a, d, c};
  std::sort(v.begin(), v.end(), GuidLess{});
  EXPECT_EQ(v.front(), c);
  EXPECT_EQ(v.back(), b);
}

TEST(GuidCreate, NewGuidsAreDistinctVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    GUID g{};
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    // The top four bits of Data3 hold the version; the top two bits of Data4[0] are 10 for the
    // standard variant.
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    seen.insert(GuidToString(g));
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_INVALIDARG);
}

}  // namespace
