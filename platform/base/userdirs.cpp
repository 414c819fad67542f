#include "platform/base/userdirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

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

std::string Folder(const char* homeSub, const char* xdgVariable, const char* xdgFallback) {
  std::string home = HomeOverride();
  if (!home.empty()) return home + "/" + homeSub;
  return XdgFolder(xdgVariable, xdgFallback) + "/tamsel";
}

}  // namespace

std::string ConfigFolder() { return Folder("config", "XDG_CONFIG_HOME", ".config"); }
std::string DataFolder() { return Folder("data", "XDG_DATA_HOME", ".local/share"); }
std::string StateFolder() { return Folder("state", "XDG_STATE_HOME", ".local/state"); }
std::string CacheFolder() { return Folder("cache", "XDG_CACHE_HOME", ".cache"); }

std::string RuntimeFolder() {
  std::string folder;
  std::string home = HomeOverride();
  if (!home.empty()) {
    folder = home + "/runtime";
  } else if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r == '/') {
    folder = std::string(r) + "/tamsel";
  } else {
    const char* tmp = std::getenv("TMPDIR");
    folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/tamsel-" + std::to_string(getuid());
  }
  CreateDirectories(folder, 0700);
  chmod(folder.c_str(), 0700);
  return folder;
}
