// Strings and lists of page elements kept in their page's arena (see PageArena.h): their memory
// is given back with the arena. Elements without an arena keep theirs on the heap.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "envelopes/html/PageArena.h"

template <class T>
class PageAllocator {
 public:
  using value_type = T;

  explicit PageAllocator(PageArena* arena) : arena_(arena) {}
  template <class U>
  PageAllocator(const PageAllocator<U>& other) : arena_(other.Arena()) {}  // NOLINT

  T* allocate(size_t n) {
    return arena_ ? static_cast<T*>(arena_->Allocate(n * sizeof(T))) : std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    if (!arena_) std::allocator<T>().deallocate(p, n);
  }

  PageArena* Arena() const { return arena_; }
  template <class U>
  bool operator==(const PageAllocator<U>& other) const {
    return arena_ == other.Arena();
  }

 private:
  PageArena* arena_;
};

using PageString = std::basic_string<char, std::char_traits<char>, PageAllocator<char>>;
template <class T>
using PageVector = std::vector<T, PageAllocator<T>>;
