/*
 * Keeps the parsed contents of each hive file in memory and writes changes back as whole files.
 * Load parses again only when the watch reports a possible change and the file's stamp differs
 * from the remembered one. Update and Rewrite share Modify, which loads under a lock file, changes
 * a copy, replaces the file and only then adopts the copy. HiveFileAt gives one object per path,
 * so its callers share one cache.
 */
#include "platform/registry/hive_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/base/files.h"
#include "platform/base/syserror.h"
#include "platform/base/userdirs.h"
#include "platform/registry/change_counter.h"
#include "platform/registry/hive_text.h"
#include "platform/registry/hive_watch.h"

namespace {

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Every change of a hive's cached contents in the process.
uint64_t hiveChanges = 0;

// Reads errno, so it has to be called straight after the step that failed; the fallback serves
// when errno yields no telling code.
LONG WriteError(LONG fallback) {
  LONG code = ErrorFromErrno(errno);
  return code == ERROR_SUCCESS || code == ERROR_INVALID_FUNCTION ? fallback : code;
}

}  // namespace

LONG HiveFile::StatFile(const std::string& path, Stamp* stamp) {
  struct stat st {};
  *stamp = Stamp();
  // A missing file is no error: the stamp says so, and Load takes it as an empty hive.
  if (stat(path.c_str(), &st) != 0) return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
  stamp->exists = true;
  stamp->device = st.st_dev;
  stamp->inode = st.st_ino;
  stamp->size = st.st_size;
  stamp->mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return ERROR_SUCCESS;
}

LONG HiveFile::Load(bool readEvents) {
  // Looked at only when the folder's watch says it may have changed.
  if (loaded_ && !HiveMayHaveChanged(path_, readEvents)) return loadError_;
  // The stamp is taken before reading: a file replaced in between is read newer than its stamp
  // says, so it is merely read again next time.
  Stamp now;
  if (LONG error = StatFile(path_, &now)) return error;
  // An unchanged file gives the same result as before, so a damaged one is reported once and not
  // at every read.
  if (loaded_ && *loaded_ == now) return loadError_;
  Hive hive;
  LONG error = ERROR_SUCCESS;
  if (now.exists) {
    std::optional<std::string> text = ReadWholeFile(path_);
    if (!text) return ERROR_CANTREAD;
    std::string problem;
    if (std::optional<Hive> parsed = ParseHive(*text, &problem)) {
      hive = std::move(*parsed);
    } else {
      error = ERROR_BADDB;
      std::fprintf(stderr,
                   "registry: the hive %s is damaged (%s); it is left as it is and not used "
                   "until it is repaired\n",
                   path_.c_str(), problem.c_str());
    }
  }
  ++hiveChanges;
  hive_ = std::move(hive);
  loaded_ = now;
  // Remembered with the stamp: a damaged hive is cached as empty, and this error is what keeps
  // callers from taking it for one.
  loadError_ = error;
  return error;
}

LONG HiveFile::Update(const std::function<LONG(Hive&)>& change) { return Modify(change, false); }

LONG HiveFile::Rewrite() {
  // The empty change leaves the contents equal, so only the `always` flag gets the file written.
  return Modify([](Hive&) { return ERROR_SUCCESS; }, true);
}

LONG HiveFile::Modify(const std::function<LONG(Hive&)>& change, bool always) {
  if (!CreateDirectories(FolderOf(path_))) return WriteError(ERROR_CANTWRITE);
  FileLock lock(path_ + ".lock", true);
  if (!lock.Held()) return WriteError(ERROR_CANTWRITE);
  // Loading after the lock is held picks up what another process wrote last. A damaged hive ends
  // here, so its file is not overwritten.
  if (LONG error = Load()) return error;
  // Working on a copy leaves the cache untouched when the change or the write fails.
  Hive next = hive_;
  if (LONG error = change(next)) return error;
  if (!always && next == hive_) return ERROR_SUCCESS;
  if (!WriteFileAtomically(path_, FormatHive(next))) return WriteError(ERROR_CANTWRITE);
  hive_ = std::move(next);
  ++hiveChanges;
  CountHiveChange(FolderOf(path_));
  Stamp written;
  if (StatFile(path_, &written) == ERROR_SUCCESS && written.exists)
    loaded_ = written;
  else
    loaded_.reset();  // read it again next time
  return ERROR_SUCCESS;
}

HiveFile& HiveFileAt(const std::string& path) {
  static std::map<std::string, std::unique_ptr<HiveFile>> files;
  // Entries are not removed, so the returned reference stays good until the process ends.
  auto& file = files[path];
  if (!file) file = std::make_unique<HiveFile>(path);
  return *file;
}

uint64_t HiveChanges() { return hiveChanges; }

std::string HiveFolder() { return ConfigFolder() + "/registry"; }
std::string UserHivePath() { return HiveFolder() + "/user.reg"; }
std::string MachineHivePath() { return HiveFolder() + "/machine.reg"; }
