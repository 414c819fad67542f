// The search tool's answer to which control performs an action: the search control for the
// search action, nothing for any other (the out value untouched).
#pragma once

#include "client/ActionManager/ActionInterfaces.h"
#include "search/Scout/ScoutIds.h"

inline HRESULT ScoutControlFor(const GUID& action, CLSID* clsid) {
  if (action != ActionID_Search) return PEL_E_ACTIONNOTHANDLED;
  if (!clsid) return E_INVALIDARG;
  *clsid = CLSID_Scout;
  return S_OK;
}
