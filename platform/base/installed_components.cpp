/*
 * Turns a name or a path into the canonical path of a library listed in the manifest, and loads a
 * library only after that lookup. The folder comes from the address of a function in this very
 * module, so it follows the installation wherever it lies. An empty string means refusal at each
 * step, and loading turns it into an access error.
 */
#include "platform/base/installed_components.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <sstream>

#include "platform/base/files.h"
#include "platform/base/module.h"
#include "platform/base/syserror.h"

namespace {

constexpr char kManifestName[] = "tamsel-components.list";

std::string Resolved(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

// A regular file (links followed) that others cannot write.
bool IsTrustedFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWOTH) == 0;
}

}  // namespace

std::string InstalledLibraryFolder() {
  const std::string self =
      ModulePathOfAddress(reinterpret_cast<const void*>(&InstalledLibraryFolder));
  const size_t slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : Resolved(self.substr(0, slash));
}

std::string InstalledComponentPath(const std::string& pathOrName) {
  const std::string folder = InstalledLibraryFolder();
  if (folder.empty() || pathOrName.empty()) return {};
  // Only a bare name is looked for in the library folder; "./a.so" contains a slash and resolves
  // against the working directory.
  const std::string wanted =
      Resolved(pathOrName.find('/') == std::string::npos ? folder + "/" + pathOrName : pathOrName);
  if (wanted.empty() || !IsTrustedFile(wanted)) return {};
  const std::string manifest = folder + "/" + kManifestName;
  if (!IsTrustedFile(manifest)) return {};
  const std::optional<std::string> text = ReadRegularFile(manifest, 1 << 20);
  if (!text) return {};
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::string listed = line[0] == '/' ? line : folder + "/" + line;
    // Both sides are canonical, so a listed link matches its target. An entry whose file is
    // missing resolves to an empty string, which cannot equal the nonempty wanted path.
    if (Resolved(listed) == wanted) return wanted;
  }
  return {};
}

HMODULE LoadInstalledLibrary(const std::string& pathOrName) {
  const std::string path = InstalledComponentPath(pathOrName);
  if (path.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  HMODULE module = LoadLibrary(path.c_str());
  if (!module) SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}
