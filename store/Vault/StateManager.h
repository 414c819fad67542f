// StateManager: the in-memory image of one object file. The file is read whole into a memory
// block and opened as a compound file on lock bytes over it; a write-back replaces the file with
// the block, and only when the block differs from the copy last read or written. No file handle is
// held between reads and writes.
#pragma once

#include <optional>
#include <string>

#include "Common/COM/Face.h"
#include "platform/storage/storage.h"

class StateManager {
 public:
  explicit StateManager(std::string path) : path_(std::move(path)) {}
  StateManager(const StateManager&) = delete;
  StateManager& operator=(const StateManager&) = delete;

  // Reads the file and opens the compound file in it. S_OK when the image is open already.
  // STG_E_FILENOTFOUND (not reported) when there is no file; the compound file's failure
  // (STG_E_FILEALREADYEXISTS: not a compound file; STG_E_DOCFILECORRUPT ...) when it cannot be
  // opened; E_FAIL (reported) when it cannot be read. On failure nothing is kept.
  HRESULT Open();
  // A new empty compound file in memory; nothing is written until the first write-back.
  HRESULT Create();

  // Commits the compound file with flags, then writes back. The write-back's result.
  HRESULT Commit(DWORD flags);
  // Replaces the file with the image when the image differs from the saved copy. S_OK when
  // nothing needed writing. A failure is reported ("StateManager HGlobalToFile ... for file: %s"
  // and "Unable to commit object back to file.") and returned: STG_E_ACCESSDENIED, E_FAIL, or the
  // compound file's commit failure; the saved copy stays, so the next write-back tries again.
  HRESULT WriteBack();

  // Deletes the file. STG_E_INUSE while an image is open; E_FAIL (reported) when the file cannot
  // be deleted, a missing one included.
  HRESULT Destroy();

  // The image's root storage; NULL until Open or Create succeeded.
  IStorage* Root() const { return root_.p; }
  const std::string& Path() const { return path_; }

 private:
  // Makes lock bytes over a new block holding bytes (empty: a new empty block).
  HRESULT MakeLockBytes(const std::string& bytes);
  void Drop();

  std::string path_;
  Face<ILockBytes> lockBytes_;
  Face<IStorage> root_;
  std::optional<std::string> saved_;  // the file's bytes as last read or written
};
