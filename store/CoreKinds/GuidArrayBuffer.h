// A GuidArray's task-allocated memory owned for the length of a call: freed at the end unless
// handed on with Release.
#pragma once

#include <utility>

#include "platform/base/taskmem.h"
#include "store/interfaces/TypedHandlers.h"

namespace corekinds {

class GuidArrayBuffer {
 public:
  GuidArrayBuffer() = default;
  GuidArrayBuffer(const GuidArrayBuffer&) = delete;
  GuidArrayBuffer& operator=(const GuidArrayBuffer&) = delete;
  ~GuidArrayBuffer() { CoTaskMemFree(array.Guids); }

  // Hands the array on; the buffer is empty afterwards.
  GuidArray Release() { return std::exchange(array, GuidArray{0, nullptr}); }

  GuidArray array{0, nullptr};
};

}  // namespace corekinds
