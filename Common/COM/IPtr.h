// IPtr: the holder that the containers keep. Holds one reference on an interface or a
// RefCounted object (anything with AddRef and Release).
#pragma once

#include <utility>

template <class I>
class IPtr {
 public:
  IPtr() = default;
  // Adds a reference.
  explicit IPtr(I* raw) : p(raw) {
    if (p) p->AddRef();
  }
  IPtr(const IPtr& other) : p(other.p) {
    if (p) p->AddRef();
  }
  IPtr(IPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  // Adds the new reference, then releases the old one.
  IPtr& operator=(const IPtr& other) { return *this = other.p; }
  IPtr& operator=(IPtr&& other) noexcept {
    if (this != &other) {
      I* old = std::exchange(p, std::exchange(other.p, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  IPtr& operator=(I* raw) {
    if (raw) raw->AddRef();
    I* old = std::exchange(p, raw);
    if (old) old->Release();
    return *this;
  }
  virtual ~IPtr() {
    if (I* old = std::exchange(p, nullptr)) old->Release();
  }

  I* operator->() const { return p; }
  operator I*() const { return p; }

  I* p = nullptr;
};
