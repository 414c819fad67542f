// The storage manager: one compound file per stored object in the database folder, handed out as
// an IStorage per object. Served in-process by the Vault library (class StorageManager, one
// static object per process, apartment-threaded); its only client is the persistence manager.
//
// Changes stay in memory until a commit point (CommitStorages) stores everything that changed
// since the last one as one transaction: after a crash the store is that of one commit point.
// Format of the files: docs/formats/object-file.md and docs/formats/store-journal.md.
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
  // GUID. Nothing is on disk until the next commit point. An object that exists already (open, or
  // with a file, readable or not) is never replaced: STG_E_FILEALREADYEXISTS, or the failure of
  // opening its file; *out is NULL then.
  virtual HRESULT CreateStorage(GUID objectID, IStorage** out) = 0;
  // Deletes the object: its file goes at the next commit point, and its image (also while clients
  // still hold it) is never written again. S_OK when the database folder does not exist; E_FAIL
  // for GUID_NULL, without a database, or when there is no such object (deleted already).
  virtual HRESULT DestroyStorage(GUID objectID) = 0;
  // E_NOTIMPL; the argument is not touched.
  virtual HRESULT ListStorages(IObjectEnum** iEnumer) = 0;
};
TAMSEL_INTERFACE(IStorageManager, "{E0729602-078F-11D3-BD4B-00C0F01CA6A0}")

struct IStorageCommit : IUnknown {
  // A commit point: every object whose image changed since the last one (open or closed since),
  // and every deletion, stored as one transaction. S_OK; the first failure otherwise (what could
  // not be stored is tried again at the next commit point); 0x80008003 without a database.
  virtual HRESULT CommitStorages() = 0;
};
TAMSEL_INTERFACE(IStorageCommit, "{59E4A8F6-20D0-473A-8CB6-2D0CAFFF39F0}")

// What the database server tells the storage manager about the objects its category tree reaches,
// so that no commit point stores an object that nothing reaches. In-process only.
struct IStorageReach : IUnknown {
  // hold TRUE: from now on objects that CreateStorage makes under a new GUID (GUID_NULL asked)
  // stay out of commit points (in memory only) until SetReached names them; FALSE: they are
  // stored from the next commit point on. An object created under a GUID its caller chose is
  // found by that GUID and is stored from the next commit point on either way.
  virtual HRESULT HoldNewObjects(BOOL hold) = 0;
  // reached FALSE: while the object stays open, commit points store it as absent (its file is
  // deleted); TRUE: it is stored again, whole. An object that is not in memory is not affected,
  // and one let go while unreached keeps its file. S_OK.
  virtual HRESULT SetReached(GUID objectID, BOOL reached) = 0;
};
TAMSEL_INTERFACE(IStorageReach, "{6F3C1B52-8E2D-4A47-9B1E-5C0D7A2F4E91}")

// Registered under the description "Pellin.StorageManager.Local"; no ProgID.
inline constexpr CLSID CLSID_StorageManager = MakeGuid("{9C211AD0-2104-11D2-A2E3-000000000000}");
