// The string-to-GUID index: names, file paths, URIs and resource locations mapped to the GUIDs of
// the objects that bear them. One string may stand for several objects and one object may bear
// several strings. Served in-process by the NameIndex library (class StringToGuidMap, ProgID
// "Pellin.StringToGuidMapper", aggregatable, apartment-threaded).
//
// The index is a handler: the object that holds it (a type category such as "Named Objects" or
// "UNCToObjMap") aggregates it and binds it to its own property set with IPelPersist::SetObject
// (store/interfaces/PelPersist.h). The whole index then lives in one property of that set, whose
// ID is the bound object's GUID; SetObject loads it, Commit saves it, and so does the release of
// an index that still has unsaved changes. The stored form is written up in
// docs/formats/name-index.md.
//
// Strings are UTF-8, compared byte for byte (case-sensitive); a NULL string is the empty string.
// Returned strings are task-allocated; the caller frees them with CoTaskMemFree.
#pragma once

#include "store/interfaces/GuidCollections.h"
#include "store/interfaces/PelPersist.h"

// An enumerator of strings with the contract of IObjectEnum: call GetNext while HasMore answers
// S_OK. A NULL out pointer gives E_INVALIDARG.
struct IStringEnum : IUnknown {
  // A copy of the string at the position (task memory), then advances; S_OK. PEL_E_ENDOFENUM at
  // the end. With a NULL out it still advances and answers E_INVALIDARG.
  virtual HRESULT GetNext(LPSTR* out) = 0;
  // S_OK while a string remains, S_FALSE after the last.
  virtual HRESULT HasMore() = 0;
  // S_OK when any string of the whole enumeration (not only the rest) equals name, else S_FALSE.
  virtual HRESULT HasObject(LPCSTR name) = 0;
  // What GetNext would yield, without advancing; PEL_E_ENDOFENUM at the end.
  virtual HRESULT PeekAhead(LPSTR* out) = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IStringEnum, "{EEDB29A0-3ECB-11D3-BD4B-00C0F01CA6A0}")

// One name with the objects mapped to it. The receiver frees name (CoTaskMemFree; NULL when
// memory ran out) and releases ids.
struct NameEntry {
  LPSTR name;
  IObjectEnum* ids;
};

// One object with its names. The receiver releases names.
struct ObjectEntry {
  GUID id;
  IStringEnum* names;
};

// Every name of the index, each with its GUIDs, in no particular order.
struct INameEntryEnum : IUnknown {
  // The next entry and S_OK; S_FALSE at the end (entry untouched); E_INVALIDARG for NULL;
  // E_UNEXPECTED when the entry could not be made.
  virtual HRESULT GetNext(NameEntry* entry) = 0;
  virtual HRESULT HasMore() = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(INameEntryEnum, "{F922FF48-E70E-446D-84C5-0A1D317DAF94}")

// Every object of the index, each with its names, in no particular order.
struct IObjectEntryEnum : IUnknown {
  // As INameEntryEnum::GetNext.
  virtual HRESULT GetNext(ObjectEntry* entry) = 0;
  virtual HRESULT HasMore() = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IObjectEntryEnum, "{27B41CAF-ED48-479C-A553-F3056ABF9CBD}")

// Enumerators stay usable while the index changes: ListIDs walks the name's live set (a GUID
// mapped behind its position is still yielded, one unmapped before it is reached is not);
// ListNames yields the object's names as they were when it was made; the entry enumerators walk
// the names or objects mapped when they were made, skipping those unmapped since, each with its
// GUIDs or names as they are when it is reached.
struct IStringToGuidMap : IUnknown {
  // Maps name to id. A pair mapped already is kept once in the name's set, but the object's list
  // of names gains the name again. S_OK; E_UNEXPECTED on failure.
  virtual HRESULT Map(LPCSTR name, GUID id) = 0;
  // Unmap(oldName, id), then Map(newName, id). S_OK when both succeed, else E_FAIL.
  virtual HRESULT Rename(LPCSTR oldName, LPCSTR newName, GUID id) = 0;
  // Removes one mapping of name to id (the empty name like any other). S_OK, also when it was not
  // mapped. E_UNEXPECTED on failure.
  virtual HRESULT Unmap(LPCSTR name, GUID id) = 0;
  // Removes every name of id. S_OK; E_UNEXPECTED on failure.
  virtual HRESULT UnmapAll(GUID id) = 0;
  // UnmapAll(id), then Map(name, id); the result of Map.
  virtual HRESULT SetOnlyName(GUID id, LPCSTR name) = 0;
  // The GUIDs mapped to name in ascending GUID order. E_INVALIDARG for a NULL out, and (NULL
  // stored) for a name that is not mapped; E_UNEXPECTED on failure. The enumerator's HasObject
  // tests the name's set.
  virtual HRESULT ListIDs(LPCSTR name, IObjectEnum** ids) = 0;
  // The names of id, newest first (a name mapped twice comes twice). E_INVALIDARG for a NULL out,
  // and (NULL stored) for an id without names; E_UNEXPECTED on failure.
  virtual HRESULT ListNames(GUID id, IStringEnum** names) = 0;
  // S_OK; E_INVALIDARG for NULL; E_UNEXPECTED (NULL stored) when the enumerator cannot be made.
  virtual HRESULT EnumNames(INameEntryEnum** entries) = 0;
  virtual HRESULT EnumEntries(IObjectEntryEnum** entries) = 0;
};
TAMSEL_INTERFACE(IStringToGuidMap, "{ECA2AE80-A062-11D3-88EF-00C0F01CA6A0}")

// The holding of an index's commits while the server makes a batch of objects whose stores each
// commit the index (the web envelopes' maps), each time writing its whole image: while held,
// Commit writes nothing and answers S_OK, and the changes wait, as those of the indexes that are
// never committed by their users (the names index) do, for the index's next commit: the server
// commits its categories' handlers at each of its commit points, which is when anything is
// stored. Holds nest.
struct IIndexCommitHold : IUnknown {
  virtual HRESULT HoldCommits() = 0;
  // S_OK; E_UNEXPECTED without a hold.
  virtual HRESULT ReleaseCommits() = 0;
};
TAMSEL_INTERFACE(IIndexCommitHold, "{1BFE8F93-C320-4AB1-877E-F859394C1C31}")

// IPelPersist of StringToGuidMap:
//   SetObject  binds the set and the GUID and loads the stored index when there is one (the
//              current content is kept when there is none). S_OK; a stored index that cannot be
//              read, or is damaged, leaves the content as it was and answers the failure
//              (STG_E_DOCFILECORRUPT for a damaged image); from then on nothing is saved over
//              that stored index until a later load succeeds.
//   Commit     saves the index when it has unsaved changes. S_OK when none are left; E_FAIL when
//              the index is unbound, its last load failed, or the write failed.
//   Revert     drops the content and loads the stored index again; S_OK or the load's failure
//              (the index is then empty).
inline constexpr CLSID CLSID_StringToGuidMap = MakeGuid("{0C8D9E81-3ECA-11D3-BD4B-00C0F01CA6A0}");
