#include "Common/files/DatabaseContent.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr std::string_view kObjectExtension = ".lin";
constexpr std::string_view kTemporaryMarker = ".tmp~";

bool IsBracedGuid(std::string_view text) {
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const char c = text[i];
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (c != '-') return false;
    } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  return true;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirHolder = std::unique_ptr<DIR, DirCloser>;

// The entry's kind, not following a link; false when it cannot be read.
bool KindOf(DIR* dir, const char* name, mode_t* mode) {
  struct stat st {};
  if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  *mode = st.st_mode;
  return true;
}

// How a walk over a folder's entries ended.
enum class Walk { kWhole, kStopped, kUnreadable };

// Calls stop(name, mode) for each entry of the folder (a link's own kind, not its target's) until
// one answers true.
template <class Stop>
Walk WalkEntries(const std::string& folder, Stop stop) {
  DirHolder dir(opendir(folder.c_str()));
  if (!dir) return Walk::kUnreadable;
  while (dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    mode_t mode = 0;
    if (!KindOf(dir.get(), entry->d_name, &mode)) return Walk::kUnreadable;
    if (stop(name, mode)) return Walk::kStopped;
  }
  return Walk::kWhole;
}

// Calls why(name, mode) for each entry of the folder until one answers a reason, and gives that
// reason; "it cannot be read" when the folder or an entry cannot be read; empty when every entry
// passed.
template <class Why>
std::string FirstReasonIn(const std::string& folder, Why why) {
  std::string reason;
  const Walk walk = WalkEntries(folder, [&](const std::string& name, mode_t mode) {
    reason = why(name, mode);
    return !reason.empty();
  });
  return walk == Walk::kUnreadable ? "it cannot be read" : reason;
}

// Why the folder `path` (shown as `shown`) holds something other than regular files and folders;
// empty when it does not.
std::string WhyNotPlainTree(const std::string& path, const std::string& shown) {
  return FirstReasonIn(path, [&](const std::string& name, mode_t mode) {
    if (S_ISDIR(mode)) return WhyNotPlainTree(path + "/" + name, shown + "/" + name);
    if (!S_ISREG(mode))
      return "it holds \"" + shown + "/" + name + "\", which is neither a file nor a folder";
    return std::string();
  });
}

}  // namespace

bool IsStoreFileName(std::string_view name) {
  if (name == "store.journal" || name == "CreateIncomplete") return true;
  if (name.size() < 38 + kObjectExtension.size() || !IsBracedGuid(name.substr(0, 38))) return false;
  const std::string_view rest = name.substr(38);
  if (rest == kObjectExtension) return true;
  return rest.substr(0, kObjectExtension.size()) == kObjectExtension &&
         rest.substr(kObjectExtension.size(), kTemporaryMarker.size()) == kTemporaryMarker;
}

std::string ObjectFilePath(const std::string& folder, const GUID& id) {
  return folder + "/" + GuidToString(id) + std::string(kObjectExtension);
}

bool IsPrivateFolderName(std::string_view name) {
  return name.size() == 39 && name.front() == 'X' && IsBracedGuid(name.substr(1));
}

std::string WhyNotDatabaseContent(const std::string& folder,
                                  std::initializer_list<std::string_view> alsoAtTop) {
  return FirstReasonIn(folder, [&](const std::string& name, mode_t mode) {
    const bool file = IsStoreFileName(name) ||
                      std::find(alsoAtTop.begin(), alsoAtTop.end(), name) != alsoAtTop.end();
    if (file && S_ISREG(mode)) return std::string();
    if (IsPrivateFolderName(name) && S_ISDIR(mode))
      return WhyNotPlainTree(folder + "/" + name, name);
    return "it holds \"" + name + "\", which the store did not make";
  });
}

bool HoldsNoDatabase(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return true;
  bool empty = true;
  const Walk walk = WalkEntries(folder, [&](const std::string& name, mode_t mode) {
    empty = false;
    return S_ISREG(mode) && IsStoreFileName(name);
  });
  return walk == Walk::kUnreadable || (walk == Walk::kWhole && !empty);
}
