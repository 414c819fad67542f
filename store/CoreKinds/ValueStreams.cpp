/*
 * Moves integers, GUIDs and strings between streams and memory as plain memory images. Each call
 * works at the stream's current position, so a caller that has asked for the size must go back to
 * the start before it reads. The GUID and string functions answer with an HRESULT, while the two
 * for a bare count throw, and the readers and writers of one form must change together. No writer
 * sets the stream's size, so old bytes behind a shorter value stay unless the caller cuts them.
 */
#include "store/CoreKinds/ValueStreams.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

#include "Common/ReportMacros.h"
#include "Common/StateStreamError.h"
#include "platform/base/taskmem.h"

// Values are copied without swapping bytes; on a big-endian machine each stored count would be
// read reversed.
static_assert(std::endian::native == std::endian::little, "stored forms are little-endian");

namespace corekinds {

DWORD StreamSize(IStream* stream) {
  LARGE_INTEGER move{};
  ULARGE_INTEGER end{};
  HRESULT hr = stream->Seek(move, STREAM_SEEK_END, &end);
  if (FAILED(hr)) {
    REPORT_HRESULT(hr);
    return 0;
  }
  // A stream of 4 GiB + 5 bytes gives 5.
  return end.u.LowPart;
}

HRESULT SeekToStart(IStream* stream) {
  LARGE_INTEGER move{};
  return stream->Seek(move, STREAM_SEEK_SET, nullptr);
}

HRESULT ReadGuid(IStream* stream, GUID* out) {
  if (!stream) return E_FAIL;
  try {
    ULONG numRead = 0;
    HRESULT hr = stream->Read(out, sizeof(GUID), &numRead);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    REPORT_ASSERT(numRead == sizeof(GUID));
    // The byte count alone decides. It starts at 0, so a Read that fails without setting it counts
    // as short.
    return numRead == sizeof(GUID) ? S_OK : E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading a GUID from a stream.");
    return E_FAIL;
  }
}

HRESULT WriteGuid(IStream* stream, const GUID& value) {
  if (!stream) return E_FAIL;
  try {
    ULONG numWritten = 0;
    HRESULT hr = stream->Write(&value, sizeof(GUID), &numWritten);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    REPORT_ASSERT(numWritten == sizeof(GUID));
    return numWritten == sizeof(GUID) ? S_OK : E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught writing a GUID to a stream.");
    return E_FAIL;
  }
}

HRESULT ReadGuids(IStream* stream, GUID* out, ULONG count, ULONG* got) {
  *got = 0;
  if (!stream) return E_FAIL;
  try {
    ULONG moved = 0;
    const ULONG want = count * static_cast<ULONG>(sizeof(GUID));
    HRESULT hr = stream->Read(out, want, &moved);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    // Keeps *got within count even if the stream claims more than was asked. With count 3, want is
    // 48; 40 bytes moved give *got 2 and a remainder of 8.
    moved = std::min(moved, want);
    *got = moved / static_cast<ULONG>(sizeof(GUID));
    if (*got == count) return S_OK;
    // The GUID that came short, as ReadGuid reports it.
    const ULONG numRead = moved % static_cast<ULONG>(sizeof(GUID));
    // The remainder is at most 15, so this check fails whenever it is reached; it is here for its
    // report, whose text contains the variable's name.
    REPORT_ASSERT(numRead == sizeof(GUID));
    return E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading a GUID from a stream.");
    return E_FAIL;
  }
}

HRESULT WriteCountedGuids(IStream* stream, const std::vector<GUID>& ids, LONG count) {
  if (!stream) return E_FAIL;
  try {
    // The count takes the first 4 bytes and the GUIDs follow without a gap: two ids make 36 bytes.
    // count is stored as given and not compared with ids.size().
    std::string bytes(sizeof count + ids.size() * sizeof(GUID), '\0');
    std::memcpy(bytes.data(), &count, sizeof count);
    // data() of an empty vector may be null, which memcpy must not be given even for 0 bytes.
    if (!ids.empty())
      std::memcpy(bytes.data() + sizeof count, ids.data(), ids.size() * sizeof(GUID));
    ULONG moved = 0;
    HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &moved);
    if (FAILED(hr)) REPORT_HRESULT(hr);
    if (moved == bytes.size()) return S_OK;
    // A constant that makes the next check fail and report; the real number of bytes is in moved.
    const ULONG numWritten = 0;
    REPORT_ASSERT(numWritten == sizeof(GUID));
    return E_FAIL;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught writing a GUID to a stream.");
    return E_FAIL;
  }
}

LONG ReadLong(IStream* stream) {
  if (!stream) throw StateStreamError();
  LONG value = 0;
  ULONG numRead = 0;
  try {
    HRESULT hr = stream->Read(&value, sizeof value, &numRead);
    if (FAILED(hr)) REPORT_HRESULT(hr);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught reading a long from a stream.");
    // Whatever the stream throws becomes the one exception type that callers have to catch.
    throw StateStreamError();
  }
  if (numRead != sizeof value) {
    // The stored count is 32 bits; the report keeps the text of the stored form's definition.
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "numRead == sizeof(long)");
    REPORT_FAILURE("GuidHandler::ReadLong: numRead == %ld", static_cast<long>(numRead));
    throw StateStreamError();
  }
  return value;
}

void WriteLong(IStream* stream, LONG value) {
  if (!stream) throw StateStreamError();
  ULONG numWritten = 0;
  HRESULT hr = stream->Write(&value, sizeof value, &numWritten);
  if (FAILED(hr)) REPORT_HRESULT(hr);
  if (numWritten != sizeof value) {
    REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".", "numWritten == sizeof(long)");
    throw StateStreamError();
  }
}

HRESULT ReadStringBytes(IStream* stream, LONG length, LPSTR* out) {
  *out = nullptr;
  // Nothing is read for such a length, so the stream stays where it was.
  if (length <= 0 || length > kMaxStringLength) return S_OK;
  // Freed again when the read throws.
  std::unique_ptr<char, void (*)(void*)> text(
      static_cast<char*>(CoTaskMemAlloc(static_cast<SIZE_T>(length) + 1)), &CoTaskMemFree);
  if (!text) {
    REPORT_FAILURE("Allocating memory: %d", static_cast<int>(length + 1));
    return E_FAIL;
  }
  // Read's result is not looked at; the zeros stand in for what did not arrive. With length 5 and
  // only "abc" left, the caller gets "abc" followed by zeros.
  std::memset(text.get(), 0, static_cast<size_t>(length) + 1);
  ULONG numRead = 0;
  stream->Read(text.get(), static_cast<ULONG>(length), &numRead);
  text.get()[length] = '\0';
  *out = text.release();
  return S_OK;
}

HRESULT ReadCountedString(IStream* stream, LPSTR* out) {
  LONG length = 0;
  ULONG numRead = 0;
  // A partly read length is dropped as well, so a missing or cut value gives NULL with S_OK and
  // not an error.
  if (FAILED(stream->Read(&length, sizeof length, &numRead)) || numRead != sizeof length)
    length = 0;
  return ReadStringBytes(stream, length, out);
}

HRESULT WriteCountedString(IStream* stream, const char* text) {
  size_t size = text ? std::strlen(text) : 0;
  // Checked before the first Write, and it also makes the cast to LONG lossless.
  if (size > static_cast<size_t>(kMaxStringLength)) return E_INVALIDARG;
  LONG length = static_cast<LONG>(size);
  ULONG numWritten = 0;
  HRESULT hr = stream->Write(&length, sizeof length, &numWritten);
  if (FAILED(hr)) return hr;
  if (numWritten != sizeof length) return E_FAIL;
  // An empty string is just four zero bytes, and reads back as NULL, not as "".
  if (length == 0) return S_OK;
  // The terminator is not stored: "hello" takes 4 + 5 = 9 bytes. If this Write fails, the length
  // is already in the stream.
  hr = stream->Write(text, static_cast<ULONG>(length), &numWritten);
  if (FAILED(hr)) return hr;
  return numWritten == static_cast<ULONG>(length) ? S_OK : E_FAIL;
}

}  // namespace corekinds
