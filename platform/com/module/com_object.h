// Base classes for the objects of a component: reference counting, QueryInterface over the listed
// interfaces, and the module lock held while the object lives.
//
// A plain object (cannot be aggregated):
//
//   class Counter : public ComObject<ICounter> {
//    public:
//     HRESULT Increment(LONG by, LONG* now) override;
//   };
//
// An object that can be aggregated takes the controlling unknown in its constructor:
//
//   class Named : public Aggregatable<INamed> {
//    public:
//     explicit Named(IUnknown* outer) : Aggregatable(outer) {}
//     ...
//   };
//
// Aggregation: an outer object creates the inner one with CoCreateInstance(clsid, outer's own
// IUnknown, ..., IID_IUnknown, &inner) and keeps `inner`, the inner object's non-delegating
// unknown. The outer's QueryInterface hands interfaces it does not implement itself to
// inner->QueryInterface; the interfaces it gets back delegate QueryInterface, AddRef and Release
// to the outer, so the pair has one identity and one reference count. The outer releases `inner`
// when it is destroyed, and only then.
//
// Objects start with no reference; the class factory's QueryInterface gives the first. The last
// Release deletes the object. Derived classes answer further interfaces (base interfaces of the
// listed ones, tear-offs) by overriding FindInterface and calling the base.
#pragma once

#include <atomic>

#include "platform/com/module/module_lock.h"
#include "platform/com/unknown.h"

namespace com_object_detail {
// The interface of `self` whose IID is iid, among Interfaces; NULL when none.
template <class Self, class... Interfaces>
void* FindListed(Self* self, REFIID iid) {
  void* found = nullptr;
  ((iid == IID_OF(Interfaces) ? (found = static_cast<Interfaces*>(self), true) : false) || ...);
  return found;
}

template <class First, class... Rest>
struct FirstOf {
  using type = First;
};
}  // namespace com_object_detail

template <class... Interfaces>
class ComObject : public Interfaces... {
  using First = typename com_object_detail::FirstOf<Interfaces...>::type;

 public:
  ComObject() { ModuleLock(); }
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = FindInterface(iid);
    if (!*ppv) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // The object's identity: the IUnknown that QueryInterface(IID_IUnknown) answers.
  IUnknown* NonDelegatingUnknown() { return static_cast<First*>(this); }

 protected:
  virtual ~ComObject() { ModuleUnlock(); }

  virtual void* FindInterface(REFIID iid) {
    if (iid == IID_IUnknown) return NonDelegatingUnknown();
    return com_object_detail::FindListed<ComObject, Interfaces...>(this, iid);
  }

 private:
  std::atomic<ULONG> refs_{0};
};

template <class... Interfaces>
class Aggregatable : public Interfaces... {
 public:
  // outer: the controlling unknown when the object is created aggregated, else NULL.
  explicit Aggregatable(IUnknown* outer) : controlling_(outer ? outer : &inner_) {
    inner_.owner = this;
    ModuleLock();
  }
  Aggregatable(const Aggregatable&) = delete;
  Aggregatable& operator=(const Aggregatable&) = delete;

  // The IUnknown of every listed interface delegates to the controlling unknown.
  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    return controlling_->QueryInterface(iid, ppv);
  }
  ULONG AddRef() override { return controlling_->AddRef(); }
  ULONG Release() override { return controlling_->Release(); }

  // The non-delegating unknown: the object's own identity and reference count, which the
  // outer object (or, unaggregated, every client through the delegating methods) holds.
  IUnknown* NonDelegatingUnknown() { return &inner_; }

  // True when the object lives inside an outer object.
  bool IsAggregated() const { return controlling_ != &inner_; }

 protected:
  virtual ~Aggregatable() { ModuleUnlock(); }

  // The listed interface for iid (IUnknown is answered by the non-delegating unknown itself).
  virtual void* FindInterface(REFIID iid) {
    return com_object_detail::FindListed<Aggregatable, Interfaces...>(this, iid);
  }

 private:
  struct Inner final : IUnknown {
    HRESULT QueryInterface(REFIID iid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (iid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
      }
      *ppv = owner->FindInterface(iid);
      if (!*ppv) return E_NOINTERFACE;
      // The reference goes to the controlling unknown, through the interface's own AddRef.
      static_cast<IUnknown*>(*ppv)->AddRef();
      return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override {
      ULONG left = --refs;
      if (left == 0) delete owner;
      return left;
    }
    Aggregatable* owner = nullptr;
    std::atomic<ULONG> refs{0};
  };

  Inner inner_;
  IUnknown* const controlling_;
};
