// Ptr: the holder of an object that carries its own reference count, a `refCount` member of T
// (an atomic 32-bit signed count). Copying adds a reference, assignment releases the old one, and
// the last release deletes the object. The policy APW checks the count: adding expects 0..100,
// releasing 1..100; a count outside the range is reported as a failed assertion and the operation
// goes on. An exception while deleting is reported and swallowed.
#pragma once

#include <atomic>
#include <utility>

#include "Common/ReportMacros.h"
#include "platform/base/exception.h"
#include "platform/base/types.h"

template <class T>
struct APW {
  static void CheckAdd(const T* obj) {
    LONG count = obj->refCount.load();
    if (count < 0 || count > 100)
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".",
                "obj->refCount>=0 && obj->refCount<=100");
  }
  static void CheckRelease(const T* obj) {
    LONG count = obj->refCount.load();
    if (count < 1 || count > 100)
      REPORT_AT(kReportFailure, kCategoryAssertion, "Failed \"%s\".",
                "obj->refCount>=1 && obj->refCount<=100");
  }
};

template <class T, class Policy = APW<T>>
class Ptr {
 public:
  Ptr() = default;
  // Adds a reference.
  explicit Ptr(T* obj) : obj_(obj) { AddRef(); }
  // Takes over a reference the caller holds already (an object made with a count of 1).
  static Ptr Adopt(T* obj) {
    Ptr p;
    p.obj_ = obj;
    return p;
  }
  Ptr(const Ptr& other) : obj_(other.obj_) { AddRef(); }
  Ptr(Ptr&& other) noexcept : obj_(std::exchange(other.obj_, nullptr)) {}
  // A Ptr to a derived class converts to a Ptr to its base (adding a reference; moved, taking
  // over the other's).
  template <class U, class P>
  Ptr(const Ptr<U, P>& other) : obj_(other.get()) {  // NOLINT(google-explicit-constructor)
    AddRef();
  }
  template <class U, class P>
  Ptr(Ptr<U, P>&& other) noexcept  // NOLINT(google-explicit-constructor)
      : obj_(std::exchange(other.obj_, nullptr)) {}
  Ptr& operator=(const Ptr& other) {
    if (obj_ != other.obj_) {
      T* old = std::exchange(obj_, other.obj_);
      AddRef();
      ReleaseObject(old);
    }
    return *this;
  }
  Ptr& operator=(Ptr&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(obj_, std::exchange(other.obj_, nullptr));
      ReleaseObject(old);
    }
    return *this;
  }
  ~Ptr() { ReleaseObject(std::exchange(obj_, nullptr)); }

  // Releases the object (if any) and empties the holder.
  void Release() { ReleaseObject(std::exchange(obj_, nullptr)); }

  T* get() const { return obj_; }
  T* operator->() const { return obj_; }
  T& operator*() const { return *obj_; }
  explicit operator bool() const { return obj_ != nullptr; }
  bool IsEmpty() const { return obj_ == nullptr; }

 private:
  template <class U, class P>
  friend class Ptr;

  void AddRef() {
    if (!obj_) return;
    Policy::CheckAdd(obj_);
    ++obj_->refCount;
  }
  static void ReleaseObject(T* obj) {
    if (!obj) return;
    Policy::CheckRelease(obj);
    if (--obj->refCount != 0) return;
    try {
      delete obj;
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("An undescribed exception was caught destroying a Ptr.");
    }
  }

  T* obj_ = nullptr;
};
