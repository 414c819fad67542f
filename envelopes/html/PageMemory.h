// The text and the lists that page elements hold, kept small (16 bytes each) and placed in their
// page's arena (PageArena.h), whose memory goes with the whole page. Elements without an arena
// keep them on the heap. The arena is passed to every call that may grow them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "envelopes/html/PageArena.h"

namespace page_memory {

constexpr uint32_t kOnHeap = 0x80000000u;

// Room for `count` objects of `size` bytes: in the arena, or on the heap without one. *capacity
// becomes count, with kOnHeap set for the heap.
inline void* Room(size_t count, size_t size, PageArena* arena, uint32_t* capacity) {
  if (count >= kOnHeap / size) throw std::length_error("page element too large");
  *capacity = static_cast<uint32_t>(count) | (arena ? 0 : kOnHeap);
  const size_t bytes = count * size;
  return arena ? arena->Allocate(bytes) : ::operator new(bytes);
}

// Gives back room that Room made with that capacity (arena room goes with its arena).
inline void Free(void* room, uint32_t capacity) {
  if (capacity & kOnHeap) ::operator delete(room);
}

}  // namespace page_memory

// A piece of text.
class PageText {
 public:
  PageText() = default;
  PageText(const PageText&) = delete;
  PageText& operator=(const PageText&) = delete;
  ~PageText() { page_memory::Free(data_, capacity_); }

  std::string_view View() const { return {data_, size_}; }
  operator std::string_view() const { return View(); }  // NOLINT(google-explicit-constructor)
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char* begin() { return data_; }
  char* end() { return data_ + size_; }
  const char* begin() const { return data_; }
  const char* end() const { return data_ + size_; }

  void Assign(std::string_view text, PageArena* arena) {
    size_ = 0;
    Append(text, arena);
  }
  void Append(std::string_view text, PageArena* arena) {
    if (text.empty()) return;
    // A part of this text that would move when the text grows is copied first.
    if (text.data() >= data_ && text.data() < data_ + size_ &&
        size_ + text.size() > (capacity_ & ~page_memory::kOnHeap)) {
      Append(std::string(text), arena);
      return;
    }
    Reserve(size_ + text.size(), arena);
    std::memmove(data_ + size_, text.data(), text.size());  // text may be a part of this one
    size_ += static_cast<uint32_t>(text.size());
  }
  void Clear() { size_ = 0; }

  // What TextStream::TakeUntil appends through.
  struct Appender {
    PageText& text;
    PageArena* arena;
    void append(const char* bytes, size_t count) { text.Append({bytes, count}, arena); }
  };

 private:
  void Reserve(size_t wanted, PageArena* arena) {
    const uint32_t capacity = capacity_ & ~page_memory::kOnHeap;
    if (wanted <= capacity) return;
    const size_t grown = std::max<size_t>(wanted, std::max<size_t>(2 * capacity, 16));
    uint32_t newCapacity = 0;
    char* room = static_cast<char*>(page_memory::Room(grown, 1, arena, &newCapacity));
    if (size_) std::memcpy(room, data_, size_);
    page_memory::Free(data_, std::exchange(capacity_, newCapacity));
    data_ = room;
  }

  char* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;  // with kOnHeap set when data_ is on the heap
};

// A list of T (the counted pointers to an element's parts or children).
template <class T>
class PageList {
 public:
  PageList() = default;
  PageList(const PageList&) = delete;
  PageList& operator=(const PageList&) = delete;
  ~PageList() {
    clear();
    page_memory::Free(data_, capacity_);
  }

  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T& back() { return data_[size_ - 1]; }

  void push_back(T item, PageArena* arena) {
    const uint32_t capacity = capacity_ & ~page_memory::kOnHeap;
    if (size_ == capacity) Grow(std::max<size_t>(2 * capacity, 4), arena);
    new (data_ + size_) T(std::move(item));
    ++size_;
  }
  // Removes [first, last), keeping the order of the rest.
  void erase(T* first, T* last) {
    T* end = data_ + size_;
    T* to = std::move(last, end, first);
    for (T* p = to; p != end; ++p) p->~T();
    size_ = static_cast<uint32_t>(to - data_);
  }
  void clear() {
    // Destroyed from the back, each item while the list no longer holds it.
    while (size_ > 0) {
      T item = std::move(data_[size_ - 1]);
      data_[--size_].~T();
    }
  }

 private:
  void Grow(size_t capacity, PageArena* arena) {
    uint32_t newCapacity = 0;
    T* room = static_cast<T*>(page_memory::Room(capacity, sizeof(T), arena, &newCapacity));
    for (uint32_t i = 0; i < size_; ++i) {
      new (room + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    page_memory::Free(data_, std::exchange(capacity_, newCapacity));
    data_ = room;
  }

  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;  // with kOnHeap set when data_ is on the heap
};
