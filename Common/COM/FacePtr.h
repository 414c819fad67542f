// FacePtr: the counted pointer to a RefCounted object (through its RefCounted part).
#pragma once

#include <utility>

#include "Common/COM/RefCounted.h"

template <class T>
class FacePtr {
 public:
  FacePtr() = default;
  // Adds a reference.
  explicit FacePtr(T* raw) : p(raw) { AddRefOf(p); }
  FacePtr(const FacePtr& other) : p(other.p) { AddRefOf(p); }
  FacePtr(FacePtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  // Adds the new reference, then releases the old one.
  FacePtr& operator=(T* raw) {
    AddRefOf(raw);
    ReleaseOf(std::exchange(p, raw));
    return *this;
  }
  FacePtr& operator=(const FacePtr& other) { return *this = other.p; }
  FacePtr& operator=(FacePtr&& other) noexcept {
    if (this != &other) ReleaseOf(std::exchange(p, std::exchange(other.p, nullptr)));
    return *this;
  }
  virtual ~FacePtr() { ReleaseOf(std::exchange(p, nullptr)); }

  T* operator->() const { return p; }
  T& operator*() const { return *p; }
  explicit operator bool() const { return p != nullptr; }

  T* p = nullptr;

 private:
  static void AddRefOf(T* t) {
    if (t) static_cast<RefCounted*>(t)->AddRef();
  }
  static void ReleaseOf(T* t) {
    if (t) static_cast<RefCounted*>(t)->Release();
  }
};
