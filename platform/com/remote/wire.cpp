/*
 * Builds a frame by appending fields to one buffer, and takes them out again through a cursor that
 * moves past what it has read. The bytes name no fields or types, so reads must follow the order
 * and widths of the writes. A failed read sets failed_, which nothing here clears, so a caller can
 * read several fields and ask ok() once.
 */
#include "platform/com/remote/wire.h"

#include "platform/base/taskmem.h"
#include "platform/com/remote/memory_budget.h"

namespace tamsel::remote {

void WireWriter::Bytes(const void* data, size_t size) {
  const size_t at = buf_.size();
  GrowFrame(buf_, at + size);
  if (size) std::memcpy(buf_.data() + at, data, size);
}

void WireWriter::String(const char* s) {
  if (!s) {
    Count(0);
    return;
  }
  // The terminator is counted: "abc" goes out as 4 and four bytes, "" as 1 and one byte, which
  // leaves 0 free to mean NULL.
  const size_t n = std::strlen(s) + 1;
  Count(static_cast<uint32_t>(n));
  Bytes(s, n);
}

void WireWriter::WideString(const OLECHAR* s) {
  if (!s) {
    Count(0);
    return;
  }
  size_t n = 0;
  while (s[n]) ++n;
  ++n;
  Count(static_cast<uint32_t>(n));
  Bytes(s, n * sizeof(OLECHAR));
}

void WireWriter::PodArray(const void* data, uint32_t count, size_t elementSize) {
  ArrayHeader(data, count);
  if (data) Bytes(data, count * elementSize);
}

bool WireReader::Bytes(void* out, size_t size) {
  if (failed_ || left() < size) {
    failed_ = true;
    return false;
  }
  if (size) std::memcpy(out, p_, size);
  p_ += size;
  return true;
}

bool WireReader::Flag() {
  uint8_t v = 0;
  Pod(v);
  if (v > 1) failed_ = true;
  return ok() && v == 1;
}

bool WireReader::OutCapacity(uint32_t* n, size_t elementSize) {
  *n = 0;
  uint32_t v = 0;
  if (!Pod(v)) return false;
  // Widened before multiplying: 0x20000000 elements of 8 bytes make 4 GiB, which a 32-bit product
  // would turn into 0. The allowance is charged only once the frame limit holds.
  const uint64_t bytes = static_cast<uint64_t>(v) * elementSize;
  if (bytes > kMaxMessageBytes || (allowance_ && !allowance_->Take(bytes))) {
    failed_ = true;
    return false;
  }
  *n = v;
  return true;
}

const char* WireReader::String() {
  uint32_t n = 0;
  if (!Pod(n) || n == 0) return nullptr;
  // n is at least 1 here, so p_[n - 1] exists; the zero there keeps a scan of the returned view
  // inside the buffer.
  if (left() < n || p_[n - 1] != 0) {
    failed_ = true;
    return nullptr;
  }
  const char* s = reinterpret_cast<const char*>(p_);
  p_ += n;
  return s;
}

char* WireReader::TaskString() {
  const char* s = String();
  if (!s) return nullptr;
  char* copy = CoTaskStrDup(s);
  if (!copy) failed_ = true;
  return copy;
}

OLECHAR* WireReader::TaskWideString() {
  uint32_t n = 0;
  if (!Pod(n) || n == 0) return nullptr;
  if (left() / sizeof(OLECHAR) < n) {
    failed_ = true;
    return nullptr;
  }
  auto* copy = static_cast<OLECHAR*>(CoTaskMemAlloc(n * sizeof(OLECHAR)));
  if (!copy) {
    failed_ = true;
    return nullptr;
  }
  Bytes(copy, n * sizeof(OLECHAR));
  if (copy[n - 1] != 0) {
    CoTaskMemFree(copy);
    failed_ = true;
    return nullptr;
  }
  return copy;
}

bool WireReader::ArrayHeader(uint32_t* n, size_t elementSize) {
  *n = 0;
  const bool present = Flag();
  uint32_t v = 0;
  Pod(v);
  if (!ok()) return false;
  // Every element takes at least one byte; plain elements take their whole size.
  const size_t least = elementSize ? 1 : 0;
  if (static_cast<uint64_t>(v) * least > left() || (!present && v)) {
    failed_ = true;
    return false;
  }
  *n = v;
  return present;
}

bool WireReader::PodArray(void* out, uint32_t capacity, size_t elementSize) {
  uint32_t n = 0;
  const bool present = ArrayHeader(&n, elementSize);
  // No array is a success and leaves out untouched; ok() tells it from a failed header.
  if (!present) return ok();
  // ArrayHeader asked for one byte per element only: 10 elements of 4 bytes pass it with 20 bytes
  // left and stop here, needing 40.
  if (n > capacity || static_cast<uint64_t>(n) * elementSize > left()) {
    failed_ = true;
    return false;
  }
  return Bytes(out, n * elementSize);
}

void* WireReader::TaskArray(uint32_t n, size_t elementSize) {
  void* p = CoTaskMemAlloc(static_cast<size_t>(n) * elementSize);
  if (!p) {
    failed_ = true;
    return nullptr;
  }
  std::memset(p, 0, static_cast<size_t>(n) * elementSize);
  return p;
}

}  // namespace tamsel::remote
