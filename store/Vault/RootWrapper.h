// RootWrapper: the database, built from the per-user record: its folder, identity and the table
// of open objects, in which each object has at most one open image in the process. Not locked:
// used on the apartment that created the storage manager.
#pragma once

#include <string>

#include "Common/ValMap.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"

class ObjectStorage;

class RootWrapper {
 public:
  RootWrapper(std::string name, std::string description, std::string folder, const GUID& dbGuid);
  // Closes every open object: each is written back when it changed, then released.
  ~RootWrapper();
  RootWrapper(const RootWrapper&) = delete;
  RootWrapper& operator=(const RootWrapper&) = delete;

  // 0x80008003 when built; S_OK after the boot and each successful creation; the mapped code of
  // the last failed open or creation that the mapping maps (see OpenObjectFor).
  HRESULT OpenState() const { return openState_; }
  void SetOpenState(HRESULT state) { openState_ = state; }
  const std::string& Folder() const { return folder_; }
  const GUID& DatabaseGuid() const { return dbGuid_; }
  std::string PathOf(const GUID& objectId) const;

  // The object's storage when it is open (no reference added), else NULL.
  ObjectStorage* FindOpen(const GUID& objectId) const;
  // Gives the storage its image: the object's file opened, or a new empty compound file. S_OK
  // when it has one already. STG_E_PATHNOTFOUND when the folder does not exist. A failure other
  // than STG_E_FILENOTFOUND is reported ("RootWrapper::OpenObjectFor: ...") and mapped:
  // access, share, lock and name failures → STG_E_ACCESSDENIED; not a compound file →
  // STG_E_INVALIDHEADER (both stored as the open state); others are returned unchanged.
  HRESULT OpenObjectFor(ObjectStorage* storage, bool create);

  // Enters the storage in the table, which takes one reference.
  void Enter(ObjectStorage* storage);
  // Removes the entry without releasing it (the storage gives up the table's reference itself).
  void Forget(const GUID& objectId);
  // Drops the image of an object that is open only because its last write-back failed, without
  // writing it: the object is being deleted.
  void DiscardUnheld(const GUID& objectId);

  // Writes back every open object that changed, and closes those that no client holds (kept open
  // after a failed write-back). S_OK, or the first failure.
  HRESULT CommitAll();

 private:
  std::string name_;
  std::string description_;
  std::string folder_;
  GUID dbGuid_;
  HRESULT openState_;
  ValMap<GUID, ObjectStorage*> open_;
};
