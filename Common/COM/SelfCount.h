// The reference count of an object that counts its own references. A last release sets the count
// to -1: the object is ending, and from then on AddRef takes no reference and answers 0, so a
// dying object is never handed out again.
#pragma once

#include <atomic>

#include "platform/base/types.h"

class SelfCount {
 public:
  // The new count, or 0 when the object is ending.
  ULONG Add() {
    LONG count = refs_.load();
    do {
      if (count < 0) return 0;
    } while (!refs_.compare_exchange_weak(count, count + 1));
    return static_cast<ULONG>(count + 1);
  }

  // The new count; 0 when there was no reference to drop; -1 exactly once, for the last release,
  // when the caller destroys the object.
  LONG Drop() {
    LONG count = refs_.load();
    LONG next;
    do {
      if (count <= 0) return 0;
      next = count == 1 ? -1 : count - 1;
    } while (!refs_.compare_exchange_weak(count, next));
    return next;
  }

  // Lowers the count to `held` when it is above it (dropping references that other holders took,
  // as a forced disconnection does); never ends the object.
  void LowerTo(LONG held) {
    LONG count = refs_.load();
    while (count > held && !refs_.compare_exchange_weak(count, held)) {
    }
  }

 private:
  std::atomic<LONG> refs_{0};
};
