// Helpers of the storage tests: owning interface pointers, images in memory, stream contents.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/taskmem.h"
#include "platform/storage/hglobal_streams.h"
#include "platform/storage/storage.h"

namespace tamsel::storage::testing {

// Holds one reference.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  Ref(Ref&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T** Out() {
    Reset();
    return &p_;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// Bytes of a deterministic pattern.
std::string Pattern(size_t size, uint32_t seed);

// The whole image that lock bytes over a memory block hold.
std::vector<uint8_t> ImageOf(ILockBytes* bytes);
// New lock bytes (freeing their block) holding a copy of image.
Ref<ILockBytes> LockBytesWith(const std::vector<uint8_t>& image);

// Creates or replaces a stream and writes data into it.
HRESULT PutStream(IStorage* storage, const char16_t* name, const std::string& data);
// The whole content of a stream, read through one open; the HRESULT of the first failure goes
// to *status when given.
std::string GetStream(IStorage* storage, const char16_t* name, HRESULT* status = nullptr);

// The names of a storage's elements, in enumeration order, as UTF-8.
std::vector<std::string> ElementNames(IStorage* storage);

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpen = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

}  // namespace tamsel::storage::testing
