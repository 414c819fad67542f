// The storage manager: one compound file per stored object in the database folder, handed out as
// an IStorage per object. Served in-process by the Vault library (class StorageManager, one
// static object per process, apartment-threaded); its only client is the persistence manager.
//
// Creating the class boots it: the per-user database record (Common/PrimaryDB.h) names the
// folder. Without a record the user is told to create the database and the creation fails with
// E_UNEXPECTED. When the record cannot be read the creation succeeds, but every call answers a
// failure status (no database).
#pragma once

#include "platform/storage/storage.h"
#include "store/interfaces/GuidCollections.h"

struct IStorageManager : IUnknown {
  // E_NOTIMPL.
  virtual HRESULT Reserved(void* unused) = 0;
  // The object's storage, one reference for the caller; an object open already gives the same
  // storage again. *out is NULL on failure: STG_E_FILENOTFOUND (no file), STG_E_PATHNOTFOUND (no
  // database folder), STG_E_INVALIDHEADER (not a compound file), STG_E_DOCFILECORRUPT (damaged),
  // E_FAIL (no database, or the file cannot be read), E_INVALIDARG (NULL out).
  virtual HRESULT OpenStorage(GUID objectID, IStorage** out) = 0;
  // A new empty object storage whose root class id is the object's GUID; GUID_NULL asks for a new
  // GUID. Nothing is on disk until the first write-back. An object that exists already (open, or
  // with a file, readable or not) is never replaced: STG_E_FILEALREADYEXISTS, or the failure of
  // opening its file; *out is NULL then.
  virtual HRESULT CreateStorage(GUID objectID, IStorage** out) = 0;
  // Deletes the object's file. S_OK when the database folder does not exist; E_FAIL for
  // GUID_NULL, without a database, or when the file cannot be deleted (a missing one included).
  // Callers defer the deletion of an object that is open.
  virtual HRESULT DestroyStorage(GUID objectID) = 0;
  // E_NOTIMPL; the argument is not touched.
  virtual HRESULT ListStorages(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IStorageManager, "{E0729602-078F-11D3-BD4B-00C0F01CA6A0}")

struct IStorageCommit : IUnknown {
  // Writes back every open object whose image changed since it was last read or written. S_OK,
  // or the failure of the first write-back that failed (the others are still tried); 0x80008003
  // without a database.
  virtual HRESULT CommitStorages() = 0;
};
TAMSEL_INTERFACE(IStorageCommit, "{59E4A8F6-20D0-473A-8CB6-2D0CAFFF39F0}")

// Registered under the description "Pellin.StorageManager.Local"; no ProgID.
inline constexpr CLSID CLSID_StorageManager = MakeGuid("{9C211AD0-2104-11D2-A2E3-000000000000}");
