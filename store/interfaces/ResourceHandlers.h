// The CoreKinds handlers of resources and access rights: a map from resource GUIDs to locations
// (the one on the "ResourceMap" type category is the global resource table), an object's
// references to resources by resource type, and an object's suggested access rights.
// Returned strings are task-allocated; the caller frees them.
#pragma once

#include "store/interfaces/PelPersist.h"

struct IResourceMap : IUnknown {
  // The first location mapped to resID; E_FAIL when there is none.
  virtual HRESULT GetResourceLocation(GUID resID, LPSTR* location) = 0;
  // Maps resID to location, replacing its earlier location.
  virtual HRESULT MapResourceLocation(GUID resID, LPSTR location) = 0;
};
TAMSEL_INTERFACE(IResourceMap, "{638846C0-0522-11D5-B3B2-0020781C2204}")

// A resource reference is a GUID property of the object: the property GUID is the resource type,
// its value the resource GUID.
struct IResourceLocator : IUnknown {
  virtual HRESULT SetResource(GUID resType, GUID resID) = 0;
  // S_FALSE when the object references no resource of that type.
  virtual HRESULT GetResourceID(GUID resType, GUID* resID) = 0;
  // The location of the referenced resource in the global resource table. *Path is NULL unless
  // the answer is S_OK (S_FALSE when the object references no resource of that type; a failure
  // when the table cannot be reached or has no location for the resource).
  virtual HRESULT GetLocationFor(GUID resType, LPSTR* Path) = 0;
};
TAMSEL_INTERFACE(IResourceLocator, "{6CCF8567-F1B6-4015-BBA0-CB9E4FA631B3}")

// An object's owner and rights bits (0x01, 0x02, 0x04, 0x10, 0x20, 0x40 in use; 0x77 all).
struct SuggestedRights {
  GUID ownerID;
  LONG rights;
};
static_assert(sizeof(SuggestedRights) == 20);

// A stored record of an unknown version, or one cut short, reads as rights held with no rights
// bits (owner GUID_NULL), and is left as stored until rights are set.
struct ISuggestedAccess : IUnknown {
  // Copies the record (owner GUID_NULL, rights 0x77 when the object has none); S_OK when the
  // object has rights, else S_FALSE.
  virtual HRESULT GetSuggestedRights(SuggestedRights* AccessRights) = 0;
  // Stores the record and writes it at once; a failed write is answered (the record is kept for
  // the next IPelPersist::Commit).
  virtual HRESULT SetSuggestedRights(SuggestedRights updatedRights) = 0;
  virtual HRESULT HasRights() = 0;
  // Deletes the stored record.
  virtual HRESULT RevertToNone() = 0;
  virtual HRESULT Clone(ISuggestedAccess* toClone) = 0;
};
TAMSEL_INTERFACE(ISuggestedAccess, "{1B761440-C763-11D4-B3AF-0020781C2204}")
