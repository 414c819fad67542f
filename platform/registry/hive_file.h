// One hive file and this process's cached copy of it. The file is read whole and written whole
// (temporary file, fsync, rename) under an advisory lock on "<hive>.lock", so several processes
// can share it; the copy is reloaded whenever the file on disk has changed, which the folder's
// watch tells without looking at the file (hive_watch.h). Not thread-safe: the registry calls it
// under its own mutex.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/base/syserror.h"
#include "platform/base/types.h"
#include "platform/registry/hive.h"

class HiveFile {
 public:
  explicit HiveFile(std::string path) : path_(std::move(path)) {}

  // Brings the cached contents up to date with the file. A missing file is an empty hive; a
  // file cut short or malformed gives ERROR_BADDB (and is reported once on stderr), one that
  // cannot be read ERROR_CANTREAD. readEvents false: the watch's events were just read (by the
  // Load of another hive).
  LONG Load(bool readEvents = true);
  // The contents as of the last successful Load or Update.
  const Hive& contents() const { return hive_; }

  // Read-modify-write under the exclusive lock: reloads the newest file, lets `change` edit a
  // copy and, when it succeeds and changed something, writes the whole hive. When `change` or
  // the write fails, nothing is written and the cached contents stay those of the file.
  LONG Update(const std::function<LONG(Hive&)>& change);
  // Writes the newest hive again as it is, under the exclusive lock, which counts as a change.
  LONG Rewrite();

 private:
  struct Stamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  static LONG StatFile(const std::string& path, Stamp* stamp);
  // Update; `always`: the hive is written even when `change` left it as it was.
  LONG Modify(const std::function<LONG(Hive&)>& change, bool always);

  std::string path_;
  std::optional<Stamp> loaded_;  // the file the cache was loaded from; none before the first load
  LONG loadError_ = ERROR_SUCCESS;  // why that file could not be used
  Hive hive_;
};

// The cache of the hive file at `path`, one per path in the process.
HiveFile& HiveFileAt(const std::string& path);
// How often the cached contents of any hive changed in this process (reloaded as different, or
// written).
uint64_t HiveChanges();
// Where the hives live: ConfigFolder()/registry/user.reg and machine.reg.
std::string HiveFolder();
std::string UserHivePath();
std::string MachineHivePath();
