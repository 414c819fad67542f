/*
 * Maps a CSIDL number to a path and makes the folder on request. The documents and templates
 * folders share one lookup order: TAMSEL_HOME when set and not empty, then the key in
 * user-dirs.dirs, then a fixed fallback. A settings file that cannot be read counts as empty text
 * and so leads to the fallback.
 */
#include "platform/shell/special_folders.h"

#include <cstdlib>

#include "platform/base/environment.h"
#include "platform/base/files.h"
#include "platform/base/userdirs.h"

namespace {

// The value of a folder's key (XDG_DOCUMENTS_DIR, XDG_TEMPLATES_DIR) in user-dirs.dirs: "$HOME/..."
// or an absolute path, in double quotes; empty when it is not set there.
std::string XdgUserFolder(const std::string& name) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string folder =
      config && *config == '/' ? std::string(config) : HomeFolder() + "/.config";
  const std::string text = ReadRegularFile(folder + "/user-dirs.dirs", 64 * 1024).value_or("");
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::string key = name + "=\"";
    // The prefix test must come first, because back() may not be called on an empty line.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    // With the home folder /home/u, "$HOME/Docs" becomes "/home/u/Docs". A value that is still
    // relative is passed over and the search goes on.
    if (value.compare(0, 5, "$HOME") == 0) value = HomeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return {};
}

std::string DocumentsFolder() {
  const char* home = std::getenv("TAMSEL_HOME");
  if (home && *home) return std::string(home) + "/documents";
  const std::string xdg = XdgUserFolder("XDG_DOCUMENTS_DIR");
  return xdg.empty() ? HomeFolder() : xdg;
}

std::string TemplatesFolder() {
  const char* home = std::getenv("TAMSEL_HOME");
  if (home && *home) return std::string(home) + "/templates";
  const std::string xdg = XdgUserFolder("XDG_TEMPLATES_DIR");
  return xdg.empty() ? HomeFolder() + "/Templates" : xdg;
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND owner, std::string* path, int csidl, BOOL create) {
  (void)owner;
  if (!path) return FALSE;
  if (csidl & CSIDL_FLAG_CREATE) create = TRUE;
  std::string folder;
  // The mask drops the flag bits: 0x8005 selects 0x05, the documents folder, with creation already
  // switched on above.
  switch (csidl & 0xFF) {
    case CSIDL_APPDATA:
      folder = DataFolder();
      break;
    case CSIDL_PERSONAL:
      folder = DocumentsFolder();
      break;
    case CSIDL_TEMPLATES:
      folder = TemplatesFolder();
      break;
    default:
      return FALSE;
  }
  // *path is written only after this succeeds, so on failure the caller's string is unchanged.
  if (create && !CreateDirectories(folder, 0755)) return FALSE;
  *path = folder;
  return TRUE;
}
