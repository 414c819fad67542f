// LinkDesk's help locator: finds and shows help for a request string (a link's target, a
// popup's help request). Created in-process by class id; keeps no state.
#pragma once

#include "platform/com/unknown.h"

struct IHelpLocator : IUnknown {
  // Opens a request that is a web address or a document URL through the system's URL rules;
  // shows any other request ("Fielded url request: <request>"). S_OK.
  virtual HRESULT Locate(LPCSTR request) = 0;
};
TAMSEL_INTERFACE(IHelpLocator, "{564A1ACF-1428-11D1-A081-0000E80DAD52}")

inline constexpr CLSID CLSID_ResourceLocator = MakeGuid("{564A1AD0-1428-11D1-A081-0000E80DAD52}");
