// The CoreKinds handlers of an object's name, file paths and URIs. They store their strings
// through the string handler of the same object (the string form of TypedHandlers.h) and keep the
// server's indexes from those strings to the object current. Returned strings are task-allocated;
// the caller frees them. A write that fails leaves the index as it was and answers the failure; a
// value stored whose index update fails (no server, say) is still a success.
#pragma once

#include "store/interfaces/PelPersist.h"

// The name in PropID_Name (store/interfaces/CoreKinds.h); writing it maps the name to the object in
// the "Named Objects" index, replacing the object's earlier name there.
struct IName : IUnknown {
  virtual HRESULT ReadName(LPSTR* ObjName) = 0;
  virtual HRESULT WriteName(LPSTR ObjName) = 0;
};
TAMSEL_INTERFACE(IName, "{46004780-5185-11D3-BD4B-00C0F01CA6A0}")

// A file path in the property PropID, stored in its universal form (PathText::UniversalPath,
// Common/PathText.h): absolute (taken from the writer's current folder when relative), no doubled
// or trailing separators, otherwise as given ("." and ".." are kept, symbolic links are not
// followed). Writing it moves the object's entry in the "UNCToObjMap" index from the property's
// earlier path; look paths up through the same function.
// ReadPath answers S_OK with NULL when there is no path.
struct IFilename : IUnknown {
  virtual HRESULT ReadPath(GUID PropID, LPSTR* Path) = 0;
  virtual HRESULT WritePath(GUID PropID, LPSTR Path) = 0;
};
TAMSEL_INTERFACE(IFilename, "{F956706E-E5EF-4B8D-B707-81B972EB7B3A}")

// A URI in the property PropID; with mapIt non-zero, writing it also maps the URI to the object in
// the "URIToObjMap" index.
struct IURIProperty : IUnknown {
  virtual HRESULT ReadURI(GUID PropID, LPSTR* theURI) = 0;
  virtual HRESULT WriteURI(GUID PropID, LPSTR theURI, char mapIt) = 0;
};
TAMSEL_INTERFACE(IURIProperty, "{91EBFA08-8A9F-478B-B01D-09F4E79E75A9}")

// A placeholder: CloneFrom does nothing and answers S_OK.
struct IValueSpace : IUnknown {
  virtual HRESULT CloneFrom(IValueSpace* toClone) = 0;
};
TAMSEL_INTERFACE(IValueSpace, "{A5D12820-952A-11D4-BDA4-00C0F01CA6A0}")
