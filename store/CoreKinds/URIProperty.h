// URIProperty: URIs in properties of the object, stored through the object's string handler, and
// on request kept in the server's "URIToObjMap" index. The contract is IURIProperty's
// (store/interfaces/NamingHandlers.h).
#pragma once

#include "store/CoreKinds/PelHandler.h"
#include "store/interfaces/NamingHandlers.h"

class URIProperty final : public PelHandler<IURIProperty> {
 public:
  explicit URIProperty(IUnknown* outer) : PelHandler(outer) {}

  // As FileName::ReadPath.
  HRESULT ReadURI(GUID PropID, LPSTR* theURI) override;
  // Stores the URI; when that succeeded and mapIt is not 0, the URI becomes the object's only
  // entry in the index. A failed store is answered; a failed index update is only reported.
  HRESULT WriteURI(GUID PropID, LPSTR theURI, char mapIt) override;
};
