// StringHandler against the stored bytes: the current form, the legacy form read, the length
// limits, and strings in a caller's stream.
#include <string>

#include "platform/base/taskmem.h"
#include "store/CoreKinds/tests/handler_fixture.h"
#include "store/CoreKinds/tests/value_bytes.h"

namespace {

using namespace corekindstest;

// What StrFromProp gives: the string, or "<null>" for no string.
std::string ReadBack(IStringHandler* h, const GUID& id, HRESULT expected = S_OK) {
  LPSTR text = reinterpret_cast<LPSTR>(1);
  EXPECT_EQ(h->StrFromProp(id, &text), expected);
  std::string out = text ? text : "<null>";
  CoTaskMemFree(text);
  return out;
}

using StringHandlerTest = HandlerTest;

// Regression: a read that threw answered S_FALSE with no string, which callers take for a
// property that holds none.
TEST_F(StringHandlerTest, AReadThatFailsIsAFailureNotAMissingString) {
  FakePropertySet set;
  Bound<IStringHandler> h(CLSID_StringHandler, set);
  char abc[] = "abc";
  ASSERT_EQ(h->StrToProp(kProp, abc), S_OK);
  set.throwOnRead = true;
  EXPECT_EQ(ReadBack(h.handler, kProp, E_UNEXPECTED), "<null>");
}

TEST_F(StringHandlerTest, PropertyHoldsALengthThenTheBytes) {
  FakePropertySet set;
  Bound<IStringHandler> h(CLSID_StringHandler, set);
  char abc[] = "abc";
  EXPECT_EQ(h->StrToProp(kProp, abc), S_OK);
  EXPECT_EQ(set.Get(kProp), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(ReadBack(h.handler, kProp), "abc");

  // A shorter value is written over the start; the old tail stays and is never read.
  char x[] = "x";
  EXPECT_EQ(h->StrToProp(kProp, x), S_OK);
  EXPECT_EQ(set.Get(kProp), (Bytes{1, 0, 0, 0, 'x', 'b', 'c'}));
  EXPECT_EQ(ReadBack(h.handler, kProp), "x");

  // The empty string (and a NULL one) is a zero length, and reads as no string.
  char empty[] = "";
  EXPECT_EQ(h->StrToProp(kProp, empty), S_OK);
  EXPECT_EQ(ReadBack(h.handler, kProp), "<null>");
  set.Put(kProp, {});
  EXPECT_EQ(h->StrToProp(kProp, nullptr), S_OK);
  EXPECT_EQ(set.Get(kProp), LongBytes(0));

  EXPECT_EQ(
      ReadBack(h.handler, MakeGuid("{7E570000-1111-4000-8000-0000000000FF}"), HResult(0x80008002)),
      "<null>");
}

TEST_F(StringHandlerTest, StoredFormsReadAsTheyWereWritten) {
  struct Case {
    const char* what;
    Bytes stored;
    std::string read;
  };
  const Case cases[] = {
      {"legacy form: size is the 16-bit length + 2", {3, 0, 'a', 'b', 'c'}, "abc"},
      {"legacy form of nothing", {0, 0}, "<null>"},
      {"current form", Concat({LongBytes(3), TextBytes("abc")}), "abc"},
      {"length 10000 is no string", Concat({LongBytes(10000), Bytes(10000, 'z')}), "<null>"},
      {"negative length is no string", Concat({LongBytes(0xFFFFFFFF), TextBytes("abc")}), "<null>"},
      {"longest string", Concat({LongBytes(9999), Bytes(9999, 'q')}), std::string(9999, 'q')},
      {"empty property", {}, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakePropertySet set;
    Bound<IStringHandler> h(CLSID_StringHandler, set);
    set.Put(kProp, c.stored);
    EXPECT_EQ(ReadBack(h.handler, kProp), c.read);
  }
}

// The stored form reads 10,000 bytes and more as no string, so such a string is refused with a
// failure status and nothing is written, instead of being stored and read back as nothing.
TEST_F(StringHandlerTest, StringOfTenThousandBytesIsRefusedOnWrite) {
  FakePropertySet set;
  Bound<IStringHandler> h(CLSID_StringHandler, set);
  std::string longest(9999, 'q');
  EXPECT_EQ(h->StrToProp(kProp, longest.data()), S_OK);
  EXPECT_EQ(ReadBack(h.handler, kProp), longest);
  const Bytes before = set.Get(kProp);

  const GUID fresh = MakeGuid("{7E570000-1111-4000-8000-0000000000F1}");
  for (size_t size : {10000u, 70000u}) {
    SCOPED_TRACE(size);
    std::string tooLong(size, 'z');
    EXPECT_TRUE(FAILED(h->StrToProp(kProp, tooLong.data())));
    EXPECT_EQ(set.Get(kProp), before);
    EXPECT_TRUE(FAILED(h->StrToProp(fresh, tooLong.data())));
    EXPECT_FALSE(set.Has(fresh));

    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    EXPECT_TRUE(FAILED(h->StrToStream(stream, tooLong.data())));
    ULARGE_INTEGER end{};
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
    EXPECT_EQ(end.QuadPart, 0u);
    stream->Release();
  }
}

TEST_F(StringHandlerTest, StreamFormIsALengthThenTheBytesAtThePosition) {
  OuterObject outer(CLSID_StringHandler);  // stream methods need no binding
  IStringHandler* h = outer.Get<IStringHandler>();
  ASSERT_NE(h, nullptr);
  IStream* stream = nullptr;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  char hi[] = "hi";
  char empty[] = "";
  EXPECT_EQ(h->StrToStream(stream, hi), S_OK);
  EXPECT_EQ(h->StrToStream(stream, empty), S_OK);
  ULARGE_INTEGER end{};
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_END, &end);
  EXPECT_EQ(end.QuadPart, 10u);
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  Bytes bytes(10);
  ULONG read = 0;
  stream->Read(bytes.data(), 10, &read);
  EXPECT_EQ(bytes, Concat({LongBytes(2), TextBytes("hi"), LongBytes(0)}));

  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
  LPSTR text = nullptr;
  EXPECT_EQ(h->StrFromStream(stream, &text), S_OK);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "hi");
  CoTaskMemFree(text);
  EXPECT_EQ(h->StrFromStream(stream, &text), S_OK);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(h->StrFromStream(nullptr, &text), E_INVALIDARG);
  EXPECT_EQ(h->StrToStream(nullptr, hi), E_INVALIDARG);
  stream->Release();
}

TEST_F(StringHandlerTest, FailedPropertyWriteIsReported) {
  FakePropertySet set;
  Bound<IStringHandler> h(CLSID_StringHandler, set);
  set.failWrites = true;
  char abc[] = "abc";
  EXPECT_EQ(h->StrToProp(kProp, abc), STG_E_MEDIUMFULL);
}

}  // namespace
