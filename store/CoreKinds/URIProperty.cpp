/*
 * Reads and writes go through the string handler reached from the outer object, and exceptions end
 * in both methods as E_UNEXPECTED, so none crosses the interface.
 */
#include "store/CoreKinds/URIProperty.h"

#include "store/CoreKinds/HandlerLinks.h"
#include "store/CoreKinds/StoredText.h"
#include "store/interfaces/CoreKinds.h"

using namespace corekinds;

HRESULT URIProperty::ReadURI(GUID PropID, LPSTR* theURI) {
  if (!theURI) return E_INVALIDARG;
  *theURI = nullptr;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    return ReadOptionalText(StringHandlerOf(Outer()), PropID, theURI);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT URIProperty::WriteURI(GUID PropID, LPSTR theURI, char mapIt) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    HRESULT hr = StringHandlerOf(Outer())->StrToProp(PropID, theURI);
    // Any success code of the store goes back unchanged, since hr is not touched after this line.
    if (FAILED(hr) || !mapIt) return hr;
    const GUID id = ObjectID();
    UpdateIndexMap(ArkID_URIToObjMap,
                   [&](IStringToGuidMap* uris) { return uris->SetOnlyName(id, theURI); });
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
