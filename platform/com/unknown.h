// IUnknown and the binding of interface ids to interface types.
//
// Interfaces are abstract classes with their methods in slot order. Each is declared with
// TAMSEL_INTERFACE (at global namespace scope) so that IID_OF(IFoo) names its IID at compile
// time:
//
//   struct IFoo : IUnknown { virtual HRESULT Bar(LONG x) = 0; };
//   TAMSEL_INTERFACE(IFoo, "{01234567-89AB-CDEF-0123-456789ABCDEF}")
//
// Out-strings and out-arrays are task-allocated and freed by the caller. No exception crosses an
// interface method.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"

template <class I>
struct InterfaceId;  // specialised by TAMSEL_INTERFACE for every interface type

#define TAMSEL_INTERFACE(Type, text)                    \
  template <>                                            \
  struct InterfaceId<Type> {                             \
    static constexpr GUID value = MakeGuid(text);        \
  };

#define IID_OF(Type) (InterfaceId<Type>::value)

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};
TAMSEL_INTERFACE(IUnknown, "{00000000-0000-0000-C000-000000000046}")

inline constexpr IID IID_IUnknown = IID_OF(IUnknown);

// QueryInterface typed by the target interface.
template <class I>
HRESULT QueryInterfaceOf(IUnknown* source, I** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!source) return E_POINTER;
  return source->QueryInterface(IID_OF(I), reinterpret_cast<void**>(out));
}

inline void SafeRelease(IUnknown* p) {
  if (p) p->Release();
}
