// Reading a string property that may be absent, as the path and URI handlers do.
#pragma once

#include "store/interfaces/TypedHandlers.h"

namespace corekinds {

// strings->StrFromProp(id, out), where a property that does not exist is no failure: S_OK with
// *out NULL. Other failures are answered, *out NULL.
inline HRESULT ReadOptionalText(IStringHandler* strings, const GUID& id, LPSTR* out) {
  *out = nullptr;
  HRESULT hr = strings->StrFromProp(id, out);
  if (FAILED(hr)) *out = nullptr;
  return hr == PEL_E_NOSUCHPROPERTY ? S_OK : hr;
}

}  // namespace corekinds
