// GUID collections as value objects: the enumerator contract every list, set and category
// operation returns (IObjectEnum), the sorted GUID set (IIdBag, class IdBag) and the ordered GUID
// list (IGuidList, class GuidList). Both classes are served in-process by the IdBag library,
// apartment-threaded and aggregatable; create them by CLSID with CLSCTX_INPROC_SERVER.
//
// Predicates answer S_OK for yes and S_FALSE for no. Sets keep GUIDs in ascending GUID order
// (CompareGuids of platform/base/guid.h); neither collection ever holds a GUID twice.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// The contract of every GUID enumerator. A consumer calls GetNext while HasMore answers S_OK and
// stops at any other answer. HasMore answers only S_OK or S_FALSE: an enumerator without a
// collection answers S_FALSE. A NULL out pointer gives E_INVALIDARG.
struct IObjectEnum : IUnknown {
  // The GUID at the position, then advances; S_OK. PEL_E_ENDOFENUM (0x80009001) when no GUID
  // remains, *next untouched.
  virtual HRESULT GetNext(GUID* next) = 0;
  // S_OK when GetNext would yield a GUID, else S_FALSE.
  virtual HRESULT HasMore() = 0;
  // S_OK when the enumerated collection holds withId, S_FALSE when not (the set's enumerator
  // answers E_NOTIMPL).
  virtual HRESULT HasObject(GUID withId) = 0;
  // What GetNext would yield, without advancing; PEL_E_ENDOFENUM at the end.
  virtual HRESULT PeekAhead(GUID* peek) = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IObjectEnum, "{ABF3EA90-37C3-11D2-95BF-00006E248512}")

// A set of GUIDs in ascending order.
struct IIdBag : IUnknown {
  virtual HRESULT IsEmpty() = 0;
  // The number of GUIDs; S_OK, also for a NULL numElm (nothing written).
  virtual HRESULT GetLength(LONG* numElm) = 0;
  virtual HRESULT InSet(GUID ID) = 0;
  // Adds ID at its place in the order; nothing when it is there. S_OK.
  virtual HRESULT Insert(GUID ID) = 0;
  // Removes ID; nothing when it is absent. S_OK.
  virtual HRESULT Delete(GUID ID) = 0;
  virtual HRESULT Clear() = 0;
  // A new enumerator over the set in ascending order. It walks the live set: a GUID inserted
  // behind its position is still yielded, one deleted before it is reached is not.
  // E_INVALIDARG for NULL, E_UNEXPECTED on failure.
  virtual HRESULT ListGuids(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IIdBag, "{86AB4540-AC0D-11D3-88EF-00C0F01CA6A0}")

// An ordered list of GUIDs with 0-based positions and a changed flag. Every method that adds a
// GUID refuses or skips one that the list holds already. Methods that change the list set the
// changed flag, except Reverse. Unless said otherwise, failures give E_UNEXPECTED and the GUIDs
// handled so far stay as they are.
struct IGuidList : IUnknown {
  virtual HRESULT IsEmpty() = 0;
  // S_OK when the changed flag is set.
  virtual HRESULT IsDirty() = 0;
  // Sets the flag when setTo is exactly 1, clears it otherwise. S_OK.
  virtual HRESULT SetDirty(char setTo) = 0;
  // E_INVALIDARG for NULL.
  virtual HRESULT GetLength(LONG* numElm) = 0;
  virtual HRESULT InSet(GUID ID) = 0;
  // PEL_E_ENDOFENUM when index is negative or not below the length.
  virtual HRESULT GetAt(LONG index, GUID* itsID) = 0;
  // The position of ID and S_OK; -1 and S_FALSE when absent.
  virtual HRESULT IndexOf(GUID ID, LONG* itsIndex) = 0;
  virtual HRESULT AddTail(GUID ID) = 0;
  virtual HRESULT AddHead(GUID ID) = 0;
  // Inserts at the head for a negative index, before the GUID at index when there is one, at the
  // tail otherwise. S_FALSE (nothing changes) when the list holds ID.
  virtual HRESULT AddBefore(LONG index, GUID ID) = 0;
  // Add the GUIDs of the other list, the set, or the enumerator, in their order, before the
  // insertion point that AddBefore would use; GUIDs already held are skipped. E_INVALIDARG for
  // NULL.
  virtual HRESULT AddList(LONG index, IGuidList* iToInsert) = 0;
  virtual HRESULT AddSet(LONG index, IIdBag* iToInsert) = 0;
  virtual HRESULT AddFromEnum(LONG index, IObjectEnum* iToInsert) = 0;
  // Moves ID to stand before the GUID now at beforeIndex (an absent ID is added there). Nothing
  // when beforeIndex is ID's position or the one after it. The result of the insertion.
  virtual HRESULT MoveGuid(GUID ID, LONG beforeIndex) = 0;
  virtual HRESULT DeleteHead() = 0;
  virtual HRESULT DeleteTail() = 0;
  // index <= 0 removes the head, an index at or past the end removes nothing. S_OK.
  virtual HRESULT DeleteAt(LONG index) = 0;
  // Removes every GUID the enumerator yields; NULL does nothing. S_OK.
  virtual HRESULT DeleteGuids(IObjectEnum* iSet) = 0;
  // S_OK also when ID is absent.
  virtual HRESULT DeleteGuid(GUID ID) = 0;
  // Removes everything and sets the changed flag, also on an empty list.
  virtual HRESULT Clear() = 0;
  // Reverses the order; the changed flag stays as it is.
  virtual HRESULT Reverse() = 0;
  // A new enumerator over a copy of the list: later changes are not seen. Its HasObject tests
  // the whole copy. E_INVALIDARG for NULL.
  virtual HRESULT ListGuids(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IGuidList, "{EB75CB3B-CB82-4629-A4CE-36AAF09BA5C5}")

// No ProgIDs; registered under the names "IdBag" and "GuidList".
inline constexpr CLSID CLSID_IdBag = MakeGuid("{5889B8A0-AF0E-11D3-88F0-00C0F01CA6A0}");
inline constexpr CLSID CLSID_GuidList = MakeGuid("{EC545CD7-EAC6-4634-8586-240A2CA39A45}");
