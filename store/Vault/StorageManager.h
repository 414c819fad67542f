// StorageManager: the one storage manager of the process (a static object that is never
// deleted), handed out by every class factory of the library. The database opens at the first
// creation (Boot) and closes when the library may be unloaded.
#pragma once

#include <atomic>
#include <memory>

#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "store/Vault/RootWrapper.h"
#include "store/interfaces/StorageManager.h"

class StorageManager final : public IStorageManager, public IStorageCommit, public IStorageReach {
 public:
  static StorageManager& Instance();

  // Opens the database from the per-user record unless it is open, holding the database lock
  // shared (Common/DatabaseLock.h) until it closes. E_UNEXPECTED (after telling the user) when
  // there is no record, and (reported) when the recorded folder holds something but no database
  // (HoldsNoDatabase, Common/files/DatabaseContent.h), which is left untouched. When the record
  // cannot be read, the failure is reported and shown and the result is S_OK with no database:
  // every call then answers a failure status, and the next creation tries again. So too, reported
  // only, while the administration holds the lock.
  HRESULT Boot();
  // A last commit point, then the database closes.
  void CloseDatabase();
  bool HasDatabase() const { return m_theDB != nullptr; }

  HRESULT QueryInterface(REFIID iid, void** ppv) override;
  // The first reference locks the library, the last unlocks it; the object is never deleted.
  ULONG AddRef() override;
  ULONG Release() override;

  HRESULT Reserved(void* unused) override;
  HRESULT OpenStorage(GUID objectID, IStorage** out) override;
  HRESULT CreateStorage(GUID objectID, IStorage** out) override;
  HRESULT DestroyStorage(GUID objectID) override;
  HRESULT ListStorages(IObjectEnum** iEnumer) override;

  HRESULT CommitStorages() override;

  HRESULT HoldNewObjects(BOOL hold) override;
  HRESULT SetReached(GUID objectID, BOOL reached) override;

 private:
  StorageManager() = default;
  ~StorageManager();

  std::atomic<LONG> refs_{0};
  CriticalSection releaseLock_;
  std::unique_ptr<RootWrapper> m_theDB;
  std::unique_ptr<FileLock> hold_;  // the database lock, shared, while the database is open
};

// The database object built from the per-user record, as the boot builds it; throws RegKeyError
// when the record or one of its values is missing and the HRESULT of a GUID that does not parse.
std::unique_ptr<RootWrapper> DatabaseFromRecord();
