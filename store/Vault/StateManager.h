// StateManager: the in-memory image of one object file. The file is read whole into a memory
// block and opened as a compound file on lock bytes over it; while the object is open (and until
// a commit point has stored what changed) the image is the object, and its file is not touched.
// The image remembers the file's bytes as last read or stored, so that a commit point stores only
// what differs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  // folderFd: the open folder of the file, which is then opened by its name in it (-1: by its
  // path).
  HRESULT Open(int folderFd = -1);
  // A new empty compound file in memory; its file's bytes are not known.
  HRESULT Create();

  // Commits the compound file into its memory block and gives the block's bytes in *bytes (valid
  // until the image changes). The compound file's failure (reported) when it cannot commit.
  HRESULT Flush(std::string_view* bytes);
  // Whether the image differs from the file's bytes as last read or stored (always when those are
  // not known). Flushes; an image that cannot be flushed counts as changed.
  bool Changed();

  // The file's bytes as last read or stored; nothing when they are not known (a new object, a
  // file that a failed write may have left half written, or one deleted).
  const std::optional<std::string>& Saved() const { return saved_; }
  void SetSaved(std::optional<std::string> bytes) { saved_ = std::move(bytes); }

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
  std::optional<std::string> saved_;
};
