// StateStream: reads and writes the fixed-size fields of persisted structures on a stream.
// Positions and lengths are 32-bit. Every stream call that fails, and every read or write that
// moves fewer bytes than asked, is reported ("A COM interface method returned 0x%08lx", type 8,
// "COM interface or library failure", with the stream's status) and thrown as StateStreamError,
// so a caller never goes on with fields that were not read.
//
// The stream's reference belongs to the caller.
#pragma once

#include "Common/ReportMacros.h"
#include "Common/StateStreamError.h"
#include "platform/com/stream.h"

class StateStream {
 public:
  explicit StateStream(IStream* stream) : stream(stream) {}

  // Reads exactly byteCount bytes; a stream that ends sooner is a failure. Returns S_OK.
  HRESULT Read(void* buffer, ULONG byteCount) {
    ULONG done = 0;
    HRESULT hr = stream->Read(buffer, byteCount, &done);
    if (FAILED(hr) || done != byteCount) Fail(hr);
    return S_OK;
  }

  // For the readers that take what is there up to the end of the stream: reads at most
  // byteCount bytes and returns how many were read (fewer at the end). Only a failed stream
  // call throws.
  ULONG ReadAvailable(void* buffer, ULONG byteCount) {
    ULONG done = 0;
    HRESULT hr = stream->Read(buffer, byteCount, &done);
    if (FAILED(hr)) Fail(hr);
    return done;
  }

  // Writes all byteCount bytes or throws. Returns S_OK.
  HRESULT Write(const void* buffer, ULONG byteCount) {
    ULONG done = 0;
    HRESULT hr = stream->Write(buffer, byteCount, &done);
    if (FAILED(hr) || done != byteCount) Fail(hr);
    return S_OK;
  }

  // Moves to an absolute position.
  void Seek(ULONG position) { SeekTo(position, STREAM_SEEK_SET); }
  // The current position.
  ULONG Tell() { return SeekTo(0, STREAM_SEEK_CUR); }
  // Moves to the end; returns the position there.
  ULONG SeekToEnd() { return SeekTo(0, STREAM_SEEK_END); }
  // The stream's length; the position is left where it was.
  ULONG GetLength() {
    ULONG here = Tell();
    ULONG length = SeekToEnd();
    Seek(here);
    return length;
  }
  // Cuts the stream to size 0.
  void Truncate() {
    ULARGE_INTEGER zero{};
    HRESULT hr = stream->SetSize(zero);
    if (FAILED(hr)) Fail(hr);
  }

  IStream* stream;

 private:
  ULONG SeekTo(ULONG offset, DWORD origin) {
    LARGE_INTEGER move{};
    move.QuadPart = origin == STREAM_SEEK_SET ? static_cast<LONGLONG>(offset) : 0;
    ULARGE_INTEGER position{};
    HRESULT hr = stream->Seek(move, origin, &position);
    if (FAILED(hr)) Fail(hr);
    return static_cast<ULONG>(position.QuadPart);
  }

  [[noreturn]] static void Fail(HRESULT hr) {
    REPORT_HRESULT(hr);
    throw StateStreamError();
  }
};
