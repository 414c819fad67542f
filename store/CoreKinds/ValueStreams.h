// The value encodings shared by the typed handlers, over any stream (a property is a stream whose
// value starts at offset 0). All integers are little-endian; a GUID is its 16-byte form (Data1,
// Data2, Data3 little-endian, then Data4), which is its memory image on this platform.
//
// Failed stream calls and short transfers are reported at the site of the call (the texts below
// are the reports' texts).
#pragma once

#include <vector>

#include "platform/com/stream.h"
#include "store/interfaces/TypedHandlers.h"

namespace corekinds {

// The stream's size: its end position, low 32 bits. A failed Seek is reported and counts as 0.
// The stream is left at its end.
DWORD StreamSize(IStream* stream);
// Seek(0, STREAM_SEEK_SET); its result.
HRESULT SeekToStart(IStream* stream);

// One GUID at the stream's position. S_OK only when all 16 bytes moved, else E_FAIL (also for a
// NULL stream); a short transfer reports Failed "numRead == sizeof(GUID)" (or numWritten).
HRESULT ReadGuid(IStream* stream, GUID* out);
HRESULT WriteGuid(IStream* stream, const GUID& value);
// Up to `count` GUIDs at the stream's position in one read: *got tells how many came whole. S_OK
// when all came, else E_FAIL after the same report as ReadGuid's.
HRESULT ReadGuids(IStream* stream, GUID* out, ULONG count, ULONG* got);
// A 32-bit count followed by the GUIDs, in one write. S_OK only when every byte moved, else E_FAIL
// (a short write reports Failed "numWritten == sizeof(GUID)").
HRESULT WriteCountedGuids(IStream* stream, const std::vector<GUID>& ids, LONG count);

// A 32-bit signed count. Throws StateStreamError unless all 4 bytes moved (also for a NULL
// stream), after reporting Failed "numRead == sizeof(long)" (or numWritten).
LONG ReadLong(IStream* stream);
void WriteLong(IStream* stream, LONG value);

// The longest string the stored forms hold; longer ones are refused on write, and a stored length
// outside 1..kMaxStringLength reads as no string.
inline constexpr LONG kMaxStringLength = kMaxStoredString;

// length bytes at the stream's position as a task-allocated, 0-terminated string in *out. A length
// outside 1..kMaxStringLength gives *out NULL and S_OK. E_FAIL when the memory cannot be had.
// Bytes missing at the end of the stream read as 0.
HRESULT ReadStringBytes(IStream* stream, LONG length, LPSTR* out);
// A string in the current form: a 32-bit length (a failed read counts as 0), then the bytes.
HRESULT ReadCountedString(IStream* stream, LPSTR* out);
// Writes the current form of text (NULL is the empty string): a 32-bit length, then the bytes.
// E_INVALIDARG, nothing written, for a string longer than kMaxStringLength; else the first failing
// Write's result, E_FAIL for a short write, S_OK.
HRESULT WriteCountedString(IStream* stream, const char* text);

}  // namespace corekinds
