/*
 * Reads and writes path properties through the outer object's string handler. A write also moves
 * the object's entry in the path index, which needs the old path as well as the new one.
 */
#include "store/CoreKinds/FileName.h"

#include <string>

#include "Common/COM/CoTaskString.h"
#include "Common/PathText.h"
#include "store/CoreKinds/HandlerLinks.h"
#include "store/CoreKinds/StoredText.h"
#include "store/interfaces/CoreKinds.h"

using namespace corekinds;

HRESULT FileName::ReadPath(GUID PropID, LPSTR* Path) {
  if (!Path) return E_INVALIDARG;
  *Path = nullptr;
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    return ReadOptionalText(StringHandlerOf(Outer()), PropID, Path);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT FileName::WritePath(GUID PropID, LPSTR Path) {
  if (!IsBound()) return PEL_E_NOTBOUND;
  try {
    // A null Path is stored as the universal form of an empty one.
    std::string path = PathText::UniversalPath(Path ? Path : "");
    Face<IStringHandler> strings = StringHandlerOf(Outer());
    // Read before StrToProp overwrites the property, since Rename below needs the earlier path to
    // find the entry.
    CoTaskString old;  // an earlier path that cannot be read counts as none
    ReadOptionalText(strings, PropID, &old.taskMem);
    old.AdoptTaskMem();
    HRESULT hr = strings->StrToProp(PropID, path.data());
    if (FAILED(hr)) return hr;
    const GUID id = ObjectID();
    UpdateIndexMap(ArkID_UNCToObjMap, [&](IStringToGuidMap* paths) {
      return paths->Rename(old.c_str(), path.c_str(), id);
    });
    return S_OK;
  } catch (...) {
    return E_UNEXPECTED;
  }
}
