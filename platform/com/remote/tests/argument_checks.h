// Calls with every kind of argument, checked on the caller's side; the same checks run between
// apartments and between processes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/com/remote/tests/test_objects.h"

// Puts one ITestCalls through a fixed sequence of calls and checks results, out-values and memory
// ownership as the caller sees them. The steps run in order on the same object and share some
// state: the byte pattern built for Bytes is written to the stream later, and the sink given to
// Hold is what GetHeld must return. A failed ASSERT returns from this function alone, so the
// calling test carries on.
inline void CheckEveryArgumentKind(ITestCalls* calls) {
  EXPECT_EQ(S_OK, calls->Nothing());

  LONG a2 = 0;
  double d2 = 0;
  BYTE b2 = 0;
  BOOL f2 = FALSE;
  ULONGLONG big2 = 0;
  // S_FALSE is a success code other than S_OK, so the exact HRESULT has to arrive. The 64-bit
  // value needs both halves: cut to 32 bits, the answer would be 2.
  EXPECT_EQ(S_FALSE,
            calls->Numbers(-7, 1.25, 254, FALSE, 0xFFFFFFFF00000001ull, &a2, &d2, &b2, &f2, &big2));
  EXPECT_EQ(7, a2);
  EXPECT_EQ(2.5, d2);
  EXPECT_EQ(255, b2);
  EXPECT_EQ(TRUE, f2);
  EXPECT_EQ(0xFFFFFFFF00000002ull, big2);

  // An empty string and a null one must stay distinct: "" comes back as "!", null as null.
  struct EchoCase {
    const char* in;
    const char* out;
  } echoes[] = {{"caf\xc3\xa9", "caf\xc3\xa9!"}, {"", "!"}, {nullptr, nullptr}};
  for (const EchoCase& c : echoes) {
    // A non-null start value shows that the call overwrites the pointer even when the answer is
    // null.
    char* copy = reinterpret_cast<char*>(1);
    EXPECT_EQ(S_OK, calls->Echo(c.in, &copy));
    if (c.out) {
      ASSERT_NE(nullptr, copy);
      EXPECT_STREQ(c.out, copy);
      // Task-allocated on this side: it can be reallocated and freed here.
      copy = static_cast<char*>(CoTaskMemRealloc(copy, 64));
      ASSERT_NE(nullptr, copy);
    } else {
      EXPECT_EQ(nullptr, copy);
    }
    // Null is accepted here, so the null case needs no branch.
    CoTaskMemFree(copy);
  }
  std::string big(100000, 'x');
  char* bigCopy = nullptr;
  EXPECT_EQ(S_OK, calls->Echo(big.c_str(), &bigCopy));
  EXPECT_EQ(big + "!", bigCopy);
  CoTaskMemFree(bigCopy);

  const GUID first = MakeGuid("{01234567-89AB-CDEF-0123-456789ABCDEF}");
  const GUID second = MakeGuid("{FEDCBA98-7654-3210-FEDC-BA9876543210}");
  GuidArray array{};
  EXPECT_EQ(S_OK, calls->Guids(first, second, &array));
  ASSERT_EQ(3, array.size);
  EXPECT_EQ(first, array.Guids[0]);
  EXPECT_EQ(second, array.Guids[1]);
  EXPECT_EQ(GUID_NULL, array.Guids[2]);
  CoTaskMemFree(array.Guids);

  // This array lives on the stack and stays the caller's, unlike the returned one freed above.
  GUID list[] = {first, second, first};
  GuidArray in{3, list};
  LONG count = 0;
  GUID last{};
  EXPECT_EQ(S_OK, calls->CountGuids(&in, &count, &last));
  EXPECT_EQ(3, count);
  EXPECT_EQ(first, last);
  EXPECT_EQ(E_INVALIDARG, calls->CountGuids(nullptr, &count, &last));

  std::vector<BYTE> bytes(4096);
  // The cast wraps modulo 256, for example i = 37 gives 259 - 256 = 3.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(i * 7);
  std::vector<BYTE> back(4096, 0xAA);
  ULONG got = 0;
  EXPECT_EQ(S_OK, calls->Bytes(bytes.data(), 4096, back.data(), &got));
  EXPECT_EQ(2048u, got);
  // ASSERT stops at the first wrong byte and prints its index instead of reporting up to 2048
  // failures.
  for (size_t i = 0; i < 2048; ++i) ASSERT_EQ(static_cast<BYTE>(bytes[i] ^ 0xFF), back[i]) << i;
  EXPECT_EQ(0xAA, back[2048]);  // what did not travel back is left as it was

  // A failure passes through unchanged and leaves the out-values NULL/zero.
  for (HRESULT failure : {E_FAIL, STG_E_FILENOTFOUND, HResult(0x80008023)}) {
    LONG number = 5;
    char* text = reinterpret_cast<char*>(1);
    ITestSink* sink = reinterpret_cast<ITestSink*>(1);
    EXPECT_EQ(failure, calls->Fail(failure, &number, &text, &sink));
    EXPECT_EQ(0, number);
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(nullptr, sink);
  }

  IStream* stream = nullptr;
  ASSERT_EQ(S_OK, calls->MakeStream(&stream));
  ULONG written = 0;
  EXPECT_EQ(S_OK, stream->Write(bytes.data(), 4096, &written));
  EXPECT_EQ(4096u, written);
  // Writing left the position at 4096, so reading needs a rewind first.
  LARGE_INTEGER zero{};
  ULARGE_INTEGER at{};
  EXPECT_EQ(S_OK, stream->Seek(zero, STREAM_SEEK_SET, &at));
  EXPECT_EQ(0u, at.QuadPart);
  std::vector<BYTE> readBack(5000);
  ULONG read = 0;
  // Asking for 5000 bytes when 4096 remain gives a short read, reported as S_FALSE.
  EXPECT_EQ(S_FALSE, stream->Read(readBack.data(), 5000, &read));
  EXPECT_EQ(4096u, read);
  EXPECT_EQ(0, std::memcmp(bytes.data(), readBack.data(), 4096));
  EXPECT_EQ(S_OK, stream->Seek(zero, STREAM_SEEK_SET, nullptr));
  EXPECT_EQ(S_OK, stream->Read(readBack.data(), 10, nullptr));  // no count asked for
  STATSTG stat{};
  // The default flag asks for the name too, which the caller must free.
  EXPECT_EQ(S_OK, stream->Stat(&stat, STATFLAG_DEFAULT));
  EXPECT_EQ(4096u, stat.cbSize.QuadPart);
  ASSERT_NE(nullptr, stat.pwcsName);
  EXPECT_EQ(std::u16string(u"bytes"), std::u16string(stat.pwcsName));
  CoTaskMemFree(stat.pwcsName);
  stream->Release();

  // An out-pointer whose interface is another argument.
  IExternalConnection* connection = nullptr;
  EXPECT_EQ(S_OK, calls->Ask(IID_OF(IExternalConnection), reinterpret_cast<void**>(&connection)));
  ASSERT_NE(nullptr, connection);
  connection->Release();
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(E_NOINTERFACE, calls->Ask(IID_OF(ISequentialStream), &none));
  EXPECT_EQ(nullptr, none);

  // An object of the caller's, passed in and back out, is the caller's own object again.
  TestSink* sink = new TestSink(1);
  EXPECT_EQ(S_OK, calls->Hold(sink));
  IUnknown* held = nullptr;
  EXPECT_EQ(S_OK, calls->GetHeld(&held));
  IUnknown* identity = nullptr;
  // COM identity is defined by the IUnknown pointer, so that is compared rather than the sink
  // pointer itself.
  sink->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
  EXPECT_EQ(identity, held);
  identity->Release();
  if (held) held->Release();
  BOOL same = FALSE;
  EXPECT_EQ(S_OK, calls->Same(sink, sink, &same));
  EXPECT_TRUE(same);
  EXPECT_EQ(S_OK, calls->Hold(nullptr));
  sink->Release();
}
