// RootWrapper: the database, built from the per-user record: its folder, identity and journal,
// and the objects it holds in memory. Each open object has one image in the process; between
// commit points the database also keeps the images of closed objects whose changes are not stored
// yet, and the deletions not carried out yet. Nothing reaches the object files but a commit point
// (CommitAll): one journal transaction for everything that changed, flushed once, then applied to
// the object files. Not locked: used on the apartment that created the storage manager.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/storage/storage.h"
#include "store/Vault/Journal.h"
#include "store/Vault/ObjectFolder.h"
#include "store/Vault/StateManager.h"

class ObjectStorage;

class RootWrapper {
 public:
  // Past this many bytes of transactions the journal is emptied at the next commit point that
  // stored everything (the object files written since are flushed first).
  static constexpr uint64_t kJournalLimit = 16 << 20;
  // Up to this many files written since the journal was last emptied are flushed one by one;
  // more, and the file system they are on is flushed at once.
  static constexpr size_t kFilesSyncedOneByOne = 16;

  RootWrapper(std::string name, std::string description, std::string folder, const GUID& dbGuid);
  // Drops what no commit point stored (Close stores it first); storages that clients still hold
  // keep their images but no longer belong to a database.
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

  // Carries out again the transactions that the journal holds complete (a crash came before they
  // all reached the object files), drops one cut short, and empties the journal. S_OK also when
  // there is nothing to do; the failure (reported) when they cannot be carried out, and then the
  // journal is kept for the next try.
  HRESULT Recover();

  // The object's storage (one reference for the caller): the one clients hold already, one over
  // the image kept in memory, or one over the image of its file. STG_E_FILENOTFOUND for an object
  // without file or deleted since the last commit point; STG_E_PATHNOTFOUND without the folder;
  // else OpenObjectFor's failure.
  HRESULT Open(const GUID& objectId, IStorage** out);
  // A new empty object (its root class id is objectId). An object that is held, kept in memory or
  // has a file (readable or not) is never replaced: STG_E_FILEALREADYEXISTS, or the failure of
  // opening the file. One deleted since the last commit point is replaced. fresh: the GUID was
  // just made, so no file is looked for.
  HRESULT Create(const GUID& objectId, bool fresh, IStorage** out);
  // Deletes the object: its image is never written again, its file goes at the next commit point.
  // Clients that hold it keep using it in memory. S_OK; S_OK without the folder; E_FAIL (reported)
  // when there is no such object, or it is deleted already.
  HRESULT Destroy(const GUID& objectId);

  // A commit point: everything that changed since the last one, as one transaction. S_OK; the
  // failure (reported) when the journal could not be written (nothing of it counts; everything is
  // tried again at the next commit point) or an object file could not be written (the journal
  // keeps the transaction; the object is written again at the next commit point).
  HRESULT CommitAll();
  // A commit point, then the journal emptied once everything reached the object files.
  HRESULT Close();

  // From now on (hold true), objects that Create makes under a GUID just made (fresh) stay out of
  // commit points until SetReached names them.
  void HoldNewObjects(bool hold) { holdNew_ = hold; }
  // An object that nothing reaches (reached false) is stored by the commit points as absent: its
  // file is deleted while its image stays in memory; reached again, it is stored whole. Objects
  // not in memory are not affected.
  void SetReached(const GUID& objectId, bool reached);

  // The last reference to the object's storage went: the image stays in memory while a commit
  // point has something to store of it.
  void Closed(const GUID& objectId);

 private:
  struct Entry {
    std::shared_ptr<StateManager> image;  // none once deleted and no longer held
    ObjectStorage* holder = nullptr;      // the clients' storage (not counted)
    bool reached = true;
    bool destroyed = false;
    bool onDisk = false;  // a file may exist as of the last commit point
  };

  // Gives *image the image of the object's file (create false) or a new empty one.
  // STG_E_PATHNOTFOUND when the folder does not exist. A failure other than STG_E_FILENOTFOUND is
  // reported
  // ("RootWrapper::OpenObjectFor: ...") and mapped: access, share, lock and name failures →
  // STG_E_ACCESSDENIED; not a compound file → STG_E_INVALIDHEADER (both stored as the open state);
  // others are returned unchanged.
  HRESULT OpenObjectFor(const GUID& objectId, bool create, std::shared_ptr<StateManager>* image);
  // The entry's storage for a new client reference.
  IStorage* Hand(const GUID& objectId, Entry& entry);
  // Carries out one change of a transaction on the object files.
  HRESULT Apply(const JournalChange& change);
  // Flushes the object files written since the journal was last emptied, then empties it.
  HRESULT Checkpoint();

  std::string name_;
  std::string description_;
  std::string folder_;
  ObjectFolder folderHandle_;  // object files are read by their names in it
  GUID dbGuid_;
  HRESULT openState_;
  std::unordered_map<GUID, Entry, GuidHash> objects_;
  Journal journal_;
  std::unordered_set<GUID, GuidHash> unsynced_;  // files written since the journal was emptied
  bool holdNew_ = false;
  bool allApplied_ = true;  // the last transaction reached every object file
};
