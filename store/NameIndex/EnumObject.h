// The base of the index's enumerators: a reference-counted object that answers IUnknown and its
// one interface, E_INVALIDARG for a NULL out pointer, and keeps the library loaded while it lives.
#pragma once

#include <utility>

#include "platform/com/module/com_object.h"

template <class I>
class EnumObject : public ComObject<I> {
 public:
  using Interface = I;

  HRESULT QueryInterface(REFIID iid, void** ppv) override {
    if (!ppv) return E_INVALIDARG;
    return ComObject<I>::QueryInterface(iid, ppv);
  }
};

// A new enumerator T with one reference for the caller, through its interface. Throws what T's
// constructor throws.
template <class T, class... Args>
typename T::Interface* NewEnumerator(Args&&... args) {
  T* made = new T(std::forward<Args>(args)...);
  typename T::Interface* handed = made;
  handed->AddRef();
  return handed;
}
