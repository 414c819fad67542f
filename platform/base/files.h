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

// Creates the folder and its missing parents (made with the same mode; per-user state is the
// user's alone); true when it exists afterwards.
bool CreateDirectories(const std::string& path, unsigned mode = 0700);

// Takes group and other access away from a folder of the user's that exists (per-user state made
// by earlier versions or by hand); false when it cannot.
bool KeepFolderPrivate(const std::string& path);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

// The first bytes of a regular file, at most `limit` of them; *whole (when given) tells whether
// that was the whole file. Nothing for a file that is no regular file (a folder, FIFO, socket or
// device is never opened for reading, so nothing waits for a writer) or cannot be read.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           bool* whole = nullptr);

// Writes to a temporary file in the same folder, flushes it, renames it over `path` and flushes the
// folder. On failure the old file is untouched, the temporary file is gone, errno tells why and
// the result is false.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned mode = 0600);

// Appends bytes with a single write on a descriptor opened with O_APPEND, so writers in several
// processes never overwrite each other's lines. A new file is made 0600.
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
  // Waits at most timeoutMs for the lock; not held when another holds it that long. Lock files
  // are made 0600.
  FileLock(const std::string& lockPath, bool exclusive, DWORD timeoutMs);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};
