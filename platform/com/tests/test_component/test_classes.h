// The classes of the test component library, as its clients know them: by CLSID and interface.
#pragma once

#include "platform/com/unknown.h"

struct ICounter : IUnknown {
  virtual HRESULT Increment(LONG by, LONG* now) = 0;
};
TAMSEL_INTERFACE(ICounter, "{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F01}")

// Name out-value is task-allocated.
struct INamed : IUnknown {
  virtual HRESULT SetName(LPCSTR name) = 0;
  virtual HRESULT GetName(LPSTR* name) = 0;
};
TAMSEL_INTERFACE(INamed, "{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F02}")

// A counter; cannot be aggregated. Apartment threading, ProgID "TamselTest.Counter".
inline constexpr CLSID CLSID_TestCounter = MakeGuid("{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F10}");
// A named object; can be aggregated. Both threading models, no ProgID.
inline constexpr CLSID CLSID_TestNamed = MakeGuid("{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F11}");
// A class the library does not serve.
inline constexpr CLSID CLSID_TestUnserved = MakeGuid("{5E1A7C20-3B4D-4F61-9A0E-2C7D8B9E1F12}");
