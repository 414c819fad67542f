// The persistence manager: the front door of the object store. Callers open, create and delete
// stored objects by GUID and receive each object as an IPropertySet (store/interfaces/
// PropertySet.h). Served in-process by the SaveBroker library (class PersistenceManager, ProgID
// "Pellin.PersistenceManager", aggregatable, apartment-threaded). Creating it creates and boots
// the storage manager (store/interfaces/StorageManager.h); when the database has not been made,
// the user is told so and the creation fails with E_UNEXPECTED.
//
// An object is open while some caller holds its property set: opening it again in the process
// gives the same set. Releasing the last reference saves the set's indexes; what changed stays in
// memory until the next commit point. The object also answers IStorageCommit: CommitStorages is a
// commit point (store/interfaces/StorageManager.h), which first has every open set write its
// index lists.
#pragma once

#include "store/interfaces/PropertySet.h"
#include "store/interfaces/StorageManager.h"

// The shape of IObjectEnum, over nothing.
struct IEmptyObjectEnum : IUnknown {
  // 0x80009001 (end of the enumeration); *next is not touched.
  virtual HRESULT GetNext(GUID* next) = 0;
  // S_FALSE.
  virtual HRESULT HasMore() = 0;
  virtual HRESULT HasObject(GUID withId) = 0;
  // 0x80009001; *peek is not touched.
  virtual HRESULT PeekAhead(GUID* peek) = 0;
  // S_FALSE.
  virtual HRESULT IsFinite() = 0;
};
TAMSEL_INTERFACE(IEmptyObjectEnum, "{5EB99220-1870-11D3-BD4B-00C0F01CA6A0}")

// `reserved` is ignored (callers may pass a pointer to a zeroed record). NULL outs answer
// E_INVALIDARG; 0x80008008 without a storage manager.
struct IPersistenceManager : IUnknown {
  // The stored object's property set, one reference for the caller. E_INVALIDARG for GUID_NULL;
  // STG_E_FILENOTFOUND for an object without a file; the storage manager's or the set's failure
  // otherwise (*out NULL).
  virtual HRESULT OpenObject(void* reserved, GUID objectID, IPropertySet** out) = 0;
  // A new empty stored object (GUID_NULL: a new GUID, which GetID of the set tells). An object
  // that exists already gives no set and STG_E_FILEALREADYEXISTS (or the failure of opening its
  // file). The file is written at the next commit point.
  virtual HRESULT CreateObject(void* reserved, GUID objectID, IPropertySet** out) = 0;
  // Deletes the object: its file goes at the next commit point. Holders of an open object keep
  // using its set in memory, but nothing they change is stored any more.
  virtual HRESULT DeleteObject(void* reserved, GUID objectID) = 0;
  // E_NOTIMPL.
  virtual HRESULT ListObjects(void* reserved, IObjectEnum** out) = 0;
  // An enumerator that yields nothing.
  virtual HRESULT GetEmptyEnum(IEmptyObjectEnum** out) = 0;
};
TAMSEL_INTERFACE(IPersistenceManager, "{E0729603-078F-11D3-BD4B-00C0F01CA6A0}")

inline constexpr CLSID CLSID_PersistenceManager =
    MakeGuid("{E0BC36E0-185E-11D3-BD4B-00C0F01CA6A0}");
