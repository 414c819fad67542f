#include "platform/base/userdirs.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "platform/base/environment.h"
#include "platform/base/files.h"

namespace {

std::string HomeOverride() {
  const char* t = std::getenv("TAMSEL_HOME");
  return (t && *t) ? std::string(t) : std::string();
}

std::string XdgFolder(const char* variable, const char* fallbackUnderHome) {
  const char* v = std::getenv(variable);
  if (v && *v == '/') return v;
  return HomeFolder() + "/" + fallbackUnderHome;
}

// A per-user folder; one that exists is kept the user's alone, looked at until it is once found
// (or made) so, and then no more in this process: the registry asks for its folder at every read.
std::string Folder(const char* homeSub, const char* xdgVariable, const char* xdgFallback) {
  static std::mutex mutex;
  static std::set<std::string>* kept = new std::set<std::string>;  // kept to the process's end
  std::string home = HomeOverride();
  std::string folder =
      !home.empty() ? home + "/" + homeSub : XdgFolder(xdgVariable, xdgFallback) + "/tamsel";
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (kept->count(folder)) return folder;
  }
  if (KeepFolderPrivate(folder)) {
    std::lock_guard<std::mutex> lock(mutex);
    kept->insert(folder);
  }
  return folder;
}

// Says once per folder why it is not used.
void RefuseRuntimeFolder(const std::string& folder) {
  static std::mutex mutex;
  static std::set<std::string>* reported = new std::set<std::string>;
  std::lock_guard<std::mutex> lock(mutex);
  if (reported->insert(folder).second)
    std::fprintf(stderr,
                 "tamsel: the runtime folder %s belongs to another user or is open to others; "
                 "it is not used\n",
                 folder.c_str());
}

// The runtime folder when it is the user's alone, made 0700 when missing. In a folder others
// share (the temporary folder) it is made exclusively and refused when it is not a folder of the
// user's that only the user can reach; elsewhere a folder of the user's that is open to others is
// tightened.
std::string UsableRuntimeFolder(const std::string& folder, bool inSharedFolder) {
  if (inSharedFolder) {
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  } else {
    CreateDirectories(folder, 0700);
  }
  struct stat st {};
  if (lstat(folder.c_str(), &st) != 0) return {};
  const bool ours = S_ISDIR(st.st_mode) && st.st_uid == geteuid();
  const bool open = (st.st_mode & 077) != 0;
  if (!ours || (open && (inSharedFolder || !KeepFolderPrivate(folder)))) {
    RefuseRuntimeFolder(folder);
    return {};
  }
  return folder;
}

}  // namespace

std::string ConfigFolder() { return Folder("config", "XDG_CONFIG_HOME", ".config"); }
std::string DataFolder() { return Folder("data", "XDG_DATA_HOME", ".local/share"); }
std::string StateFolder() { return Folder("state", "XDG_STATE_HOME", ".local/state"); }
std::string CacheFolder() { return Folder("cache", "XDG_CACHE_HOME", ".cache"); }

std::string RuntimeFolder() {
  std::string home = HomeOverride();
  if (!home.empty()) return UsableRuntimeFolder(home + "/runtime", false);
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/')
    return UsableRuntimeFolder(std::string(r) + "/tamsel", false);
  const char* tmp = std::getenv("TMPDIR");
  return UsableRuntimeFolder(
      std::string(tmp && *tmp ? tmp : "/tmp") + "/tamsel-" + std::to_string(geteuid()), true);
}
