// The faces of the GUID sets: GuidListFace, a holder of a GUID list made on first use, and
// IdBagFace, a holder of an identifier bag.
#pragma once

#include "Common/COM/Face.h"
#include "Common/COM/guid.h"
#include "client/ObjectEnumFace.h"
#include "store/interfaces/GuidCollections.h"

class GuidListFace : public Face<IGuidList> {
 public:
  // The length; 0 (reported) when it cannot be had.
  LONG GetLength();
  // Makes the list when there is none, then appends id. The list's answer, or the creation's
  // failure.
  HRESULT AddTail(const guid& id);
  // The GUID at the position; GUID_NULL (reported) when there is none.
  guid GetAt(LONG index);
  // Makes the list when there is none; whether there is one.
  bool EnsureList();
  // The list's GUIDs in order; an empty face (reported) when they cannot be had.
  ObjectEnumFace ListGuids();
};

class IdBagFace : public Face<IIdBag> {
 public:
  // The number of ids; 0 (reported) when it cannot be had.
  LONG GetLength();
};
