// VARIANT: a value of one of a few types, as interfaces exchange values whose type the callee
// chooses. Strings are UTF-8 (VT_LPSTR), task-allocated and freed by VariantClear.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/base/hresult.h"
#include "platform/base/taskmem.h"
#include "platform/base/types.h"

using VARTYPE = USHORT;
using VARIANT_BOOL = SHORT;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_NULL = 1;
constexpr VARTYPE VT_I2 = 2;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_R4 = 4;
constexpr VARTYPE VT_R8 = 5;
constexpr VARTYPE VT_BOOL = 11;
constexpr VARTYPE VT_I1 = 16;
constexpr VARTYPE VT_UI1 = 17;
constexpr VARTYPE VT_UI2 = 18;
constexpr VARTYPE VT_UI4 = 19;
constexpr VARTYPE VT_I8 = 20;
constexpr VARTYPE VT_UI8 = 21;
constexpr VARTYPE VT_LPSTR = 30;

constexpr HRESULT DISP_E_TYPEMISMATCH = HResult(0x80020005);
constexpr HRESULT DISP_E_OVERFLOW = HResult(0x8002000A);

struct VARIANT {
  VARTYPE vt;
  WORD reserved1;
  WORD reserved2;
  WORD reserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    SHORT iVal;
    USHORT uiVal;
    CHAR cVal;
    BYTE bVal;
    float fltVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    LPSTR pszVal;
  };
};

inline void VariantInit(VARIANT* v) {
  v->vt = VT_EMPTY;
  v->reserved1 = v->reserved2 = v->reserved3 = 0;
  v->llVal = 0;
}

inline HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  if (v->vt == VT_LPSTR) CoTaskMemFree(v->pszVal);
  VariantInit(v);
  return S_OK;
}

// The value as a double: numbers and booleans convert, a string when it is a whole decimal
// number. DISP_E_TYPEMISMATCH otherwise.
inline HRESULT VariantToDouble(const VARIANT* v, double* out) {
  if (!v || !out) return E_INVALIDARG;
  switch (v->vt) {
    case VT_I1:
      *out = v->cVal;
      return S_OK;
    case VT_UI1:
      *out = v->bVal;
      return S_OK;
    case VT_I2:
      *out = v->iVal;
      return S_OK;
    case VT_UI2:
      *out = v->uiVal;
      return S_OK;
    case VT_I4:
      *out = v->lVal;
      return S_OK;
    case VT_UI4:
      *out = v->ulVal;
      return S_OK;
    case VT_I8:
      *out = static_cast<double>(v->llVal);
      return S_OK;
    case VT_UI8:
      *out = static_cast<double>(v->ullVal);
      return S_OK;
    case VT_R4:
      *out = v->fltVal;
      return S_OK;
    case VT_R8:
      *out = v->dblVal;
      return S_OK;
    case VT_BOOL:
      *out = v->boolVal ? -1.0 : 0.0;
      return S_OK;
    case VT_LPSTR: {
      if (!v->pszVal || !*v->pszVal) return DISP_E_TYPEMISMATCH;
      char* end = nullptr;
      errno = 0;
      double value = std::strtod(v->pszVal, &end);
      if (*end != '\0' || !std::isfinite(value)) return DISP_E_TYPEMISMATCH;
      if (errno == ERANGE) return DISP_E_OVERFLOW;
      *out = value;
      return S_OK;
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

// Converts src into dest as type vt; only VT_R8 is a target here. dest may be src.
inline HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT, VARTYPE vt) {
  if (!dest || !src) return E_INVALIDARG;
  if (vt != VT_R8) return DISP_E_TYPEMISMATCH;
  double value = 0;
  HRESULT hr = VariantToDouble(src, &value);
  if (FAILED(hr)) return hr;
  if (dest != src) VariantInit(dest);
  VariantClear(dest);
  dest->vt = VT_R8;
  dest->dblVal = value;
  return S_OK;
}
