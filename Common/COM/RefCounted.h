// RefCounted: the base of the client layer's own reference-counted objects (held through
// FacePtr or IPtr). The count starts at 0 and is changed with interlocked operations, so
// references may be taken and dropped on any thread.
#pragma once

#include <atomic>

#include "platform/base/types.h"

class RefCounted {
 public:
  RefCounted() = default;
  // A copy is a new object: its count starts at 0.
  RefCounted(const RefCounted&) : refCount_(0) {}
  RefCounted& operator=(const RefCounted&) { return *this; }

  // Destroys an object that nobody references (returns 0); otherwise returns the count.
  virtual LONG ReleaseIfUnreferenced() {
    LONG count = refCount_.load();
    if (count != 0) return count;
    Destroy();
    return 0;
  }
  virtual ULONG AddRef() { return static_cast<ULONG>(++refCount_); }
  // Destroys the object when the count reaches 0; returns the new count.
  virtual ULONG Release() {
    LONG count = --refCount_;
    if (count == 0) Destroy();
    return static_cast<ULONG>(count);
  }
  virtual void Destroy() { delete this; }
  virtual ~RefCounted() = default;

 private:
  std::atomic<LONG> refCount_{0};
};
