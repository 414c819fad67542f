// File helpers shared by the stores of the layer (registry hives, object files, logs). Whole-file
// writes are old-or-new: a crash leaves the previous file or the complete new one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/types.h"

BOOL PathFileExists(const char* path);
bool IsDirectory(const std::string& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path, unsigned mode = 0755);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Writes to a temporary file in the same folder, flushes it, renames it over `path` and flushes the
// folder. On failure the old file is untouched, the temporary file is gone, errno tells why and
// the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// Appends bytes with a single write on a descriptor opened with O_APPEND, so writers in several
// processes never overwrite each other's lines.
bool AppendToFile(const std::string& path, std::string_view bytes);

// Temporary files of WriteFileAtomically carry this marker after the target's name.
constexpr std::string_view kAtomicTempMarker = ".tmp~";

// A test seam: when set, WriteFileAtomically asks it before writing and fails (as a full disk
// would) when it answers true. Returns the previous hook.
using WriteFaultHook = std::function<bool(const std::string& path)>;
WriteFaultHook SetWriteFaultHook(WriteFaultHook hook);
// Asks the hook about a write of `path` that does not go through WriteFileAtomically: true (with
// errno ENOSPC) when the write is to fail.
bool WriteFaultInjected(const std::string& path);

// An advisory whole-file lock held for the life of the object (flock on a lock file).
class FileLock {
 public:
  FileLock(const std::string& lockPath, bool exclusive);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
