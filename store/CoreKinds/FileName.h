// FileName: file paths in properties of the object, stored through the object's string handler
// in their universal form (PathText::UniversalPath), and kept in the server's "UNCToObjMap" index.
// The contract is IFilename's (store/interfaces/NamingHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/NamingHandlers.h"

class FileName final : public PelHandler<IFilename> {
 public:
  explicit FileName(IUnknown* outer) : PelHandler(outer) {}

  // S_OK with *Path NULL when the property does not exist; other failures of the string handler
  // are answered. E_UNEXPECTED without a string handler.
  HRESULT ReadPath(GUID PropID, LPSTR* Path) override;
  // Stores the universal form of Path; only when that succeeded does the object's entry in the
  // index move from the property's earlier path (or "") to the new one. A failed store is
  // answered; a failed index update is only reported.
  HRESULT WritePath(GUID PropID, LPSTR Path) override;
};
