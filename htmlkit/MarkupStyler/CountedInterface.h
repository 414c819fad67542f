// The IUnknown of an element object that serves one interface: its count is the object's own
// `refCount` (the one its counted pointers use), and every reference taken through the
// interface also keeps the module loaded until it is given back.
#pragma once

#include "platform/com/module/module_lock.h"
#include "platform/com/unknown.h"

template <class Self, class Interface>
class CountedInterface : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_OF(Interface)) {
      *ppv = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override {
    ModuleLock();
    return static_cast<ULONG>(++static_cast<Self*>(this)->refCount);
  }
  ULONG Release() override {
    Self* self = static_cast<Self*>(this);
    LONG left = --self->refCount;
    if (left == 0) delete self;
    ModuleUnlock();
    return static_cast<ULONG>(left);
  }
};
