// The object side of a category membership: a stored object's own record of the categories that
// hold it (PropID_Parents, a GUID list in the property encoding), reached inside the server
// through the persistence manager, with a GuidHandler bound to the object's property set.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/Interface.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/interfaces/TypedHandlers.h"

namespace curator {

class MemberRecord {
 public:
  MemberRecord(IPersistenceManager* store, const GUID& objectID)
      : store_(store), objectID_(objectID) {}

  // Opens the stored object and binds a GuidHandler to it. S_OK; STG_E_FILENOTFOUND when the
  // store has no such object; another failure when it cannot be opened or no handler can be made
  // (PEL_E_NOTBINDABLE without a persistence manager or for GUID_NULL).
  HRESULT Open();
  // The object's property set (no reference added); NULL until opened.
  IPropertySet* Set() const { return set_.p; }
  // Whether the stored object is a category (it has the marker property).
  bool IsCategory() const;
  // The recorded categories in a new list (one reference for the caller); an object without a
  // record gives an empty list. A record that cannot be read is a failure (*out NULL).
  HRESULT Read(IGuidList** out);
  HRESULT Write(IGuidList* list);
  // Lets the object go (nothing holds it open afterwards).
  void Close();

 private:
  IPersistenceManager* store_;
  GUID objectID_;
  Face<IPropertySet> set_;
  Interface<IGuidHandler> handler_;
};

}  // namespace curator
