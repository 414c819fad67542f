/*
 * Keeps a table of objects in memory in front of a folder of files and stores them through a
 * journal. Open, Create and Destroy change only objects_ and the images in it. CommitAll compares
 * images with their saved bytes, appends the differences to the journal, then has Apply carry them
 * out on the files. Checkpoint flushes those files before it empties the journal. Recover replays
 * a journal left behind, so it has to run before the first Open, which would otherwise read files
 * that lack committed changes.
 */
#include "store/Vault/RootWrapper.h"

#include <vector>

#include "Common/ReportMacros.h"
#include "platform/base/files.h"
#include "store/Vault/ObjectFiles.h"
#include "store/Vault/ObjectStorage.h"

namespace {

// The code an open or a creation answers, and whether it becomes the database's open state.
HRESULT MapImageFailure(HRESULT hr, bool* stored) {
  *stored = true;
  // A missing file is passed on unchanged, yet stored stays true, so it becomes the open state as
  // well.
  if (hr == STG_E_FILENOTFOUND) return hr;
  if (hr == STG_E_ACCESSDENIED || hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION ||
      hr == STG_E_INVALIDNAME)
    return STG_E_ACCESSDENIED;
  // Here the code means bytes that are no compound file; unchanged, it would tell Create's caller
  // that the object exists already.
  if (hr == STG_E_FILEALREADYEXISTS) return STG_E_INVALIDHEADER;
  *stored = false;
  return hr;
}

void ReportNotDeleted(const std::string& path, const std::string& why) {
  REPORT_FAILURE("StateManager::Destroy:  unable to delete file \"%s\" (returned \"%s\").",
                 path.c_str(), why.c_str());
}

}  // namespace

// folderHandle_ and journal_ are built from the member folder_, because the parameter has been
// moved from by then. This needs folder_ declared before both.
RootWrapper::RootWrapper(std::string name, std::string description, std::string folder,
                         const GUID& dbGuid)
    : name_(std::move(name)),
      description_(std::move(description)),
      folder_(std::move(folder)),
      folderHandle_(folder_),
      dbGuid_(dbGuid),
      openState_(PEL_E_NOTOPEN),
      journal_(ObjectFiles::JournalPathOf(folder_)) {}

RootWrapper::~RootWrapper() {
  // Clients may hold storages longer than the database lives; detached, their last release does
  // not call Closed on a destroyed RootWrapper.
  for (auto& [id, entry] : objects_)
    if (entry.holder) entry.holder->Detach();
}

std::string RootWrapper::PathOf(const GUID& objectId) const {
  return ObjectFiles::PathOf(folder_, objectId);
}

HRESULT RootWrapper::Recover() {
  if (!IsDirectory(folder_)) return S_OK;
  std::string bytes;
  std::string why;
  HRESULT hr = ObjectFiles::Read(journal_.Path(), &bytes, &why);
  // No journal, or an empty one (the last close emptied it): nothing to carry out.
  if (hr == STG_E_FILENOTFOUND || (SUCCEEDED(hr) && bytes.empty())) return S_OK;
  if (FAILED(hr)) {
    REPORT_FAILURE("RootWrapper::Recover: the journal \"%s\" cannot be read (%s).",
                   journal_.Path().c_str(), why.c_str());
    return hr;
  }
  const auto transactions = Journal::Parse(bytes);
  // The order matters: a change holds only the runs that differ from the state the transaction
  // before it left.
  for (const auto& changes : transactions) {
    for (const JournalChange& change : changes) {
      hr = Apply(change);
      if (FAILED(hr)) return hr;
    }
  }
  // Runs even when no complete transaction was found, so that the remains of one cut short are
  // emptied too.
  hr = Checkpoint();
  if (FAILED(hr)) return hr;
  if (!transactions.empty())
    REPORT_TRACE("RootWrapper::Recover: %zu committed transactions of \"%s\" were carried out.",
                 transactions.size(), journal_.Path().c_str());
  return S_OK;
}

HRESULT RootWrapper::OpenObjectFor(const GUID& objectId, bool create,
                                   std::shared_ptr<StateManager>* image) {
  auto made = std::make_shared<StateManager>(PathOf(objectId));
  // Create builds the image in memory only; no file appears before a commit point.
  HRESULT hr = create ? made->Create() : made->Open(folderHandle_.Fd());
  // Not in the folder held: the folder at the path may be another one now.
  if (hr == STG_E_FILENOTFOUND && !create && folderHandle_.Renew())
    hr = made->Open(folderHandle_.Fd());
  if (SUCCEEDED(hr)) {
    *image = std::move(made);
    return hr;
  }
  // Returned before the mapping, so a missing folder leaves openState_ as it was.
  if (hr == STG_E_FILENOTFOUND && !IsDirectory(folder_)) return STG_E_PATHNOTFOUND;
  if (hr != STG_E_FILENOTFOUND) {
    std::string fileName = GuidToString(objectId) + ".lin";
    REPORT_COM_FAILURE("RootWrapper::OpenObjectFor: %s(\"%s\") failed with 0x%08lx.",
                       create ? "Create" : "Open", fileName.c_str(),
                       static_cast<unsigned long>(static_cast<DWORD>(hr)));
  }
  bool stored = false;
  HRESULT mapped = MapImageFailure(hr, &stored);
  if (stored) openState_ = mapped;
  return mapped;
}

IStorage* RootWrapper::Hand(const GUID& objectId, Entry& entry) {
  // A new storage starts at count 0, so the first client gets it at 1 and a second one at 2. The
  // pointer in the entry adds nothing, and Closed clears it.
  if (!entry.holder) entry.holder = new ObjectStorage(this, objectId, entry.image);
  entry.holder->AddRef();
  return entry.holder;
}

HRESULT RootWrapper::Open(const GUID& objectId, IStorage** out) {
  auto found = objects_.find(objectId);
  if (found != objects_.end()) {
    // The file of a destroyed object may still be in the folder until the next commit point, so
    // the entry decides, not the disk.
    if (found->second.destroyed || !found->second.image) return STG_E_FILENOTFOUND;
    *out = Hand(objectId, found->second);
    return S_OK;
  }
  std::shared_ptr<StateManager> image;
  HRESULT hr = OpenObjectFor(objectId, false, &image);
  if (FAILED(hr)) return hr;
  Entry& entry = objects_[objectId];
  entry.image = std::move(image);
  entry.onDisk = true;
  *out = Hand(objectId, entry);
  return hr;
}

HRESULT RootWrapper::Create(const GUID& objectId, bool fresh, IStorage** out) {
  auto found = objects_.find(objectId);
  const bool replacesDeleted = found != objects_.end();
  if (replacesDeleted) {
    // A deleted object can be made anew only once its last client has let go, since the entry has
    // room for one holder and one image.
    if (!found->second.destroyed || found->second.holder) return STG_E_FILEALREADYEXISTS;
  } else if (fresh) {
    // A GUID just made names no file.
    if (!IsDirectory(folder_)) return STG_E_PATHNOTFOUND;
  } else {
    // A file that exists, readable or not, is kept.
    std::shared_ptr<StateManager> existing;
    // The probe leaves STG_E_FILENOTFOUND in openState_ when there is no file;
    // StorageManager::CreateStorage sets S_OK again after a success.
    HRESULT hr = OpenObjectFor(objectId, false, &existing);
    if (SUCCEEDED(hr)) return STG_E_FILEALREADYEXISTS;
    if (hr != STG_E_FILENOTFOUND) return hr;
  }
  std::shared_ptr<StateManager> image;
  HRESULT hr = OpenObjectFor(objectId, true, &image);
  if (SUCCEEDED(hr)) hr = image->Root()->SetClass(objectId);
  if (FAILED(hr)) return hr;
  Entry& entry = objects_[objectId];
  entry.image = std::move(image);
  entry.destroyed = false;
  // An object under a GUID its caller chose is found by that GUID: it is stored as made.
  entry.reached = !(holdNew_ && fresh);
  // The old file of a replaced object is still there, so the flag stays true: the deletion and the
  // creation become one write, or a removal if the new object is destroyed too.
  entry.onDisk = replacesDeleted && entry.onDisk;
  *out = Hand(objectId, entry);
  return hr;
}

HRESULT RootWrapper::Destroy(const GUID& objectId) {
  const std::string path = PathOf(objectId);
  auto found = objects_.find(objectId);
  if (found == objects_.end()) {
    if (!IsDirectory(folder_)) return S_OK;
    if (!ObjectFiles::Exists(path)) {
      ReportNotDeleted(path, ObjectFiles::ReasonOf(ENOENT));
      return E_FAIL;
    }
    // An entry without an image, kept only so that CommitAll removes the file.
    Entry& entry = objects_[objectId];
    entry.destroyed = true;
    entry.onDisk = true;
    return S_OK;
  }
  Entry& entry = found->second;
  if (entry.destroyed) {
    ReportNotDeleted(path, ObjectFiles::ReasonOf(ENOENT));
    return E_FAIL;
  }
  entry.destroyed = true;
  // While a client holds the object, the image stays and Closed does this cleanup instead. Without
  // a file there is no deletion to remember, so the entry can go at once.
  if (!entry.holder) {
    entry.image.reset();
    if (!entry.onDisk) objects_.erase(found);
  }
  return S_OK;
}

void RootWrapper::SetReached(const GUID& objectId, bool reached) {
  auto found = objects_.find(objectId);
  if (found != objects_.end() && !found->second.destroyed) found->second.reached = reached;
}

void RootWrapper::Closed(const GUID& objectId) {
  auto found = objects_.find(objectId);
  if (found == objects_.end()) return;
  Entry& entry = found->second;
  entry.holder = nullptr;
  if (entry.destroyed) {
    entry.image.reset();
    if (!entry.onDisk) objects_.erase(found);
    return;
  }
  // Let go without being deleted, an object keeps its file; a new one that nothing reached yet
  // stays in memory only.
  if (!entry.reached && entry.onDisk) entry.reached = true;
  // An unchanged image equals its file, so the next Open can read it again. A new object has no
  // saved bytes, counts as changed and stays for the next commit point.
  if (entry.reached && entry.image && !entry.image->Changed()) objects_.erase(found);
}

HRESULT RootWrapper::Apply(const JournalChange& change) {
  const std::string path = PathOf(change.object);
  std::string why;
  if (change.remove) {
    HRESULT hr = ObjectFiles::Remove(path, &why);
    if (FAILED(hr)) {
      ReportNotDeleted(path, why);
      return hr;
    }
    // A removed file must leave the set, or Checkpoint would try to flush a path that is gone.
    unsynced_.erase(change.object);
    REPORT_TRACE("StateManager::Destroy:  just deleted the object file \"%s\".", path.c_str());
    return S_OK;
  }
  HRESULT hr = ObjectFiles::Write(path, change.length, change.runs, &why);
  if (FAILED(hr)) {
    if (hr == STG_E_ACCESSDENIED)
      REPORT_CAUGHT("StateManager HGlobalToFile AccessDenied for file: %s", path.c_str());
    else
      REPORT_CAUGHT("StateManager HGlobalToFile Unknown for file: %s", path.c_str());
    REPORT_FAILURE("Unable to commit object back to file.");
    return hr;
  }
  // The write may not have reached the disk yet; until Checkpoint flushes the file, the journal is
  // what a crash is repaired from.
  unsynced_.insert(change.object);
  return S_OK;
}

HRESULT RootWrapper::CommitAll() {
  HRESULT result = S_OK;
  std::vector<JournalChange> changes;
  std::vector<std::string_view> images;  // of each write, as the transaction stores it
  for (auto& [id, entry] : objects_) {
    if (entry.destroyed || !entry.reached) {
      if (entry.onDisk) changes.push_back({id, true, 0, {}});
      continue;
    }
    if (!entry.image) continue;
    std::string_view bytes;
    HRESULT hr = entry.image->Flush(&bytes);
    if (FAILED(hr)) {
      // The first failure is the one returned, and the other objects are still committed.
      if (SUCCEEDED(result)) result = hr;
      continue;
    }
    const std::optional<std::string>& saved = entry.image->Saved();
    if (saved && *saved == bytes) continue;
    changes.push_back({id, false, static_cast<uint32_t>(bytes.size()),
                       ChangedRuns(bytes, saved ? &*saved : nullptr)});
    images.push_back(bytes);
  }
  if (changes.empty()) {
    // Covers a journal that stayed too long because an earlier Checkpoint failed.
    if (allApplied_ && journal_.Size() > kJournalLimit) Checkpoint();
    return result;
  }

  std::string why;
  HRESULT hr = journal_.Append(changes, &why);
  if (FAILED(hr)) {
    REPORT_FAILURE("RootWrapper::CommitAll: the journal \"%s\" could not be written (%s).",
                   journal_.Path().c_str(), why.c_str());
    REPORT_FAILURE("Unable to commit object back to file.");
    // No entry has been touched yet, so the next commit point finds the same differences again.
    return hr;
  }

  bool allApplied = true;
  size_t written = 0;
  // images has an element for writes only, so written moves on with those alone. For write A,
  // remove B, write C, images is {A, C}: A uses index 0, B none, C index 1.
  for (const JournalChange& change : changes) {
    Entry& entry = objects_[change.object];
    hr = Apply(change);
    if (change.remove) {
      if (SUCCEEDED(hr)) {
        entry.onDisk = false;
        // The image outlives its file when the object is held or unreached; with the saved bytes
        // forgotten, it is stored whole if it is reached again.
        if (entry.image) entry.image->SetSaved(std::nullopt);
      }
    } else {
      // Set after a failed write too, since a partial file may exist that a later deletion has to
      // remove.
      entry.onDisk = true;
      // A failed write may have left the file half written: it is written whole next time.
      entry.image->SetSaved(SUCCEEDED(hr) ? std::optional<std::string>(images[written])
                                          : std::nullopt);
      ++written;
    }
    if (FAILED(hr)) {
      allApplied = false;
      if (SUCCEEDED(result)) result = hr;
    }
  }
  allApplied_ = allApplied;

  // What no client holds and nothing is left to store of goes from memory.
  for (auto it = objects_.begin(); it != objects_.end();) {
    const Entry& entry = it->second;
    // An unreached object is not settled unless destroyed, because its image is the only copy.
    const bool settled =
        !entry.holder &&
        (entry.destroyed ? !entry.onDisk : entry.reached && entry.image && entry.image->Saved());
    it = settled ? objects_.erase(it) : std::next(it);
  }
  if (allApplied_ && journal_.Size() > kJournalLimit) Checkpoint();
  return result;
}

HRESULT RootWrapper::Checkpoint() {
  std::string why;
  // With the limit at 16, 16 files are flushed one by one and 17 by a single flush of the file
  // system.
  if (unsynced_.size() > kFilesSyncedOneByOne) {
    // Many files: one flush of the file system they are on costs less than one each.
    HRESULT hr = ObjectFiles::SyncFileSystemOf(folder_, &why);
    if (FAILED(hr)) {
      REPORT_FAILURE("RootWrapper::Checkpoint: the files of \"%s\" cannot be flushed (%s).",
                     folder_.c_str(), why.c_str());
      return hr;
    }
  } else {
    for (const GUID& id : unsynced_) {
      HRESULT hr = ObjectFiles::Sync(PathOf(id), &why);
      if (FAILED(hr)) {
        REPORT_FAILURE("RootWrapper::Checkpoint: \"%s\" cannot be flushed (%s).",
                       PathOf(id).c_str(), why.c_str());
        return hr;
      }
    }
    // Flushing a file does not secure its name, so the folder is flushed for files created or
    // removed.
    if (!ObjectFiles::SyncFolderOf(journal_.Path())) {
      REPORT_FAILURE("RootWrapper::Checkpoint: the folder \"%s\" cannot be flushed.",
                     folder_.c_str());
      return E_FAIL;
    }
  }
  // Must come after the flushes: emptied earlier, the journal could not restore writes lost in a
  // crash. On failure unsynced_ is kept, so the next try flushes the same files.
  HRESULT hr = journal_.Reset(&why);
  if (FAILED(hr)) {
    REPORT_FAILURE("RootWrapper::Checkpoint: the journal \"%s\" cannot be emptied (%s).",
                   journal_.Path().c_str(), why.c_str());
    return hr;
  }
  unsynced_.clear();
  return S_OK;
}

HRESULT RootWrapper::Close() {
  HRESULT hr = CommitAll();
  // After a failed Apply the journal is left full, so that Recover can carry out its transactions
  // at the next boot.
  if (allApplied_ && journal_.Size() > 0) {
    HRESULT emptied = Checkpoint();
    if (SUCCEEDED(hr)) hr = emptied;
  }
  return hr;
}
