/*
 * Reads and writes the object's name through the string handler of the outer object, then brings
 * the server's name index into line. The property is written first, and the index is touched only
 * after that succeeded.
 */
#include "store/CoreKinds/Name.h"

#include "Common/ReportMacros.h"
#include "store/CoreKinds/HandlerLinks.h"
#include "store/interfaces/CoreKinds.h"

using namespace corekinds;

HRESULT Name::ReadName(LPSTR* ObjName) {
  if (!ObjName) return E_INVALIDARG;
  *ObjName = nullptr;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    // The temporary face holds its reference until the call returns, and no longer. A missing
    // string handler throws, which the catch answers.
    return StringHandlerOf(Outer())->StrFromProp(PropID_Name, ObjName);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT Name::WriteName(LPSTR ObjName) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    HRESULT hr = StringHandlerOf(Outer())->StrToProp(PropID_Name, ObjName);
    if (FAILED(hr)) {
      REPORT_FAILURE("Failed writing Name Property (object: %xd:name:%s)",
                     static_cast<unsigned>(ObjectID().Data1), ObjName ? ObjName : "");
      return hr;
    }
    const GUID id = ObjectID();
    // The result is not used: WriteName answers for the stored property alone.
    UpdateIndexMap(ArkID_NamedObjects,
                   [&](IStringToGuidMap* names) { return names->SetOnlyName(id, ObjName); });
    return hr;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
