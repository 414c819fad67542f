// PersistenceManager: opens, creates and deletes stored objects and hands each out as an
// IPropertySet. Aggregatable. Each one creates (and so boots) the storage manager in-process and
// holds it; construction fails when the storage manager cannot be made.
#pragma once

#include "Common/COM/Face.h"
#include "platform/com/module/com_object.h"
#include "store/interfaces/PersistenceManager.h"

class PersistenceManager final : public Aggregatable<IPersistenceManager, IStorageCommit> {
 public:
  // Thrown by the constructor when there is no storage manager.
  struct NoStorageManager {};

  explicit PersistenceManager(IUnknown* outer);

  HRESULT OpenObject(void* reserved, GUID objectID, IPropertySet** out) override;
  HRESULT CreateObject(void* reserved, GUID objectID, IPropertySet** out) override;
  HRESULT DeleteObject(void* reserved, GUID objectID) override;
  HRESULT ListObjects(void* reserved, IObjectEnum** out) override;
  HRESULT GetEmptyEnum(IEmptyObjectEnum** out) override;

  // The storage manager's CommitStorages, and its result.
  HRESULT CommitStorages() override;

 private:
  Face<IStorageManager> storageManager_;
};
