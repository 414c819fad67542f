// NumericHandler against the stored bytes: doubles, longs, bytes and bits at offset 0.
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"

namespace {

using namespace corekindstest;

using NumericHandlerTest = HandlerTest;

TEST_F(NumericHandlerTest, ValuesAreTheirLittleEndianBytes) {
  FakePropertySet set;
  Bound<INumericHandler> h(CLSID_NumericHandler, set);
  const GUID d = MakeGuid("{7E570000-2222-4000-8000-000000000001}");
  const GUID l = MakeGuid("{7E570000-2222-4000-8000-000000000002}");
  const GUID b = MakeGuid("{7E570000-2222-4000-8000-000000000003}");
  const GUID bit = MakeGuid("{7E570000-2222-4000-8000-000000000004}");
  EXPECT_EQ(h->SetPropDouble(d, 1.5), S_OK);
  EXPECT_EQ(h->SetPropLong(l, -2), S_OK);
  EXPECT_EQ(h->SetPropByte(b, 0xC8), S_OK);
  EXPECT_EQ(h->SetPropBit(bit, 1), S_OK);
  EXPECT_EQ(set.Get(d), (Bytes{0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  EXPECT_EQ(set.Get(l), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(set.Get(b), (Bytes{0xC8}));
  EXPECT_EQ(set.Get(bit), (Bytes{1}));

  double dv = 0;
  LONG lv = 0;
  unsigned char bv = 0;
  char cv = 0;
  EXPECT_EQ(h->GetPropDouble(d, &dv), S_OK);
  EXPECT_EQ(dv, 1.5);
  EXPECT_EQ(h->GetPropLong(l, &lv), S_OK);
  EXPECT_EQ(lv, -2);
  EXPECT_EQ(h->GetPropByte(bit, &bv), S_OK);  // a bit reads as a byte
  EXPECT_EQ(bv, 1);
  EXPECT_EQ(h->GetPropBit(b, &cv), S_OK);
  EXPECT_EQ(static_cast<unsigned char>(cv), 0xC8);

  // A write goes over offset 0 and leaves a longer value's tail.
  EXPECT_EQ(h->SetPropLong(d, 7), S_OK);
  EXPECT_EQ(set.Get(d), (Bytes{7, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
  EXPECT_EQ(h->GetPropLong(d, &lv), S_OK);
  EXPECT_EQ(lv, 7);

  const GUID missing = MakeGuid("{7E570000-2222-4000-8000-0000000000FF}");
  EXPECT_EQ(h->GetPropDouble(missing, &dv), HResult(0x80008002));
  EXPECT_EQ(h->GetPropLong(missing, &lv), HResult(0x80008002));
  EXPECT_EQ(h->GetPropByte(missing, &bv), HResult(0x80008002));
  EXPECT_FALSE(set.Has(missing));
}

// A property shorter than the value holds no such value: the read fails and leaves the caller's
// variable as it was, instead of handing out a half-filled number.
TEST_F(NumericHandlerTest, ReadOfAShortPropertyFails) {
  FakePropertySet set;
  Bound<INumericHandler> h(CLSID_NumericHandler, set);
  set.Put(kProp, {0x34, 0x12});
  LONG lv = -1;
  EXPECT_TRUE(FAILED(h->GetPropLong(kProp, &lv)));
  EXPECT_EQ(lv, -1);
  double dv = 2.5;
  set.Put(kProp, {1, 2, 3, 4, 5, 6, 7});
  EXPECT_TRUE(FAILED(h->GetPropDouble(kProp, &dv)));
  EXPECT_EQ(dv, 2.5);
  unsigned char bv = 9;
  set.Put(kProp, {});
  EXPECT_TRUE(FAILED(h->GetPropByte(kProp, &bv)));
  EXPECT_EQ(bv, 9);
  char cv = 9;
  EXPECT_TRUE(FAILED(h->GetPropBit(kProp, &cv)));
  EXPECT_EQ(cv, 9);
}

}  // namespace
