#include "Common/files/DatabaseContent.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
#include <optional>

#include "platform/base/files.h"
#include "platform/storage/compound_format.h"

namespace {

constexpr std::string_view kObjectExtension = ".lin";
constexpr std::string_view kJournalName = "store.journal";
constexpr std::string_view kPopulationFlagName = "CreateIncomplete";
// Enough of a file to tell whose it is.
constexpr size_t kHeaderBytes = 8;
static_assert(sizeof tamsel::storage::kSignature == kHeaderBytes &&
              sizeof kJournalMagic == kHeaderBytes);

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

// "{GUID}.lin" and what follows it.
std::optional<std::string_view> AfterObjectFileName(std::string_view name) {
  if (name.size() < 38 + kObjectExtension.size() || !IsBracedGuid(name.substr(0, 38)) ||
      name.substr(38, kObjectExtension.size()) != kObjectExtension)
    return std::nullopt;
  return name.substr(38 + kObjectExtension.size());
}

// The first bytes of the store's file of that name; nothing for a name the store gives no file.
std::optional<std::string_view> HeaderOfStoreFileNamed(std::string_view name) {
  if (name == kJournalName) return std::string_view(kJournalMagic, kHeaderBytes);
  if (name == kPopulationFlagName) return std::string_view();
  const std::optional<std::string_view> rest = AfterObjectFileName(name);
  if (rest && (rest->empty() || IsStrayTemporaryName(name)))
    return std::string_view(reinterpret_cast<const char*>(tamsel::storage::kSignature),
                            kHeaderBytes);
  return std::nullopt;
}

// What an entry shows of whose it is.
enum class Evidence {
  kForeign,   // not the store's: another name or kind, other bytes, or it cannot be read
  kLeftover,  // the store's, but without its header: what the store leaves before its first
              // commit point or after a crash (an empty flag or journal, a file whose write was
              // cut short, a private folder of a web envelope)
  kHeader,    // a file of the store by its own first bytes
};

// The regular file `name` of the folder, which must begin with `header`.
Evidence FileEvidence(int folderFd, const char* name, std::string_view header) {
  const int fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return Evidence::kForeign;
  struct stat st {};
  char start[kHeaderBytes];
  size_t got = 0;
  bool readable = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (readable && got < sizeof start) {
    const ssize_t n = read(fd, start + got, sizeof start - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readable = n == 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (!readable) return Evidence::kForeign;
  const std::string_view bytes(start, got);
  if (!header.empty() && bytes == header) return Evidence::kHeader;
  // A write cut short: the file made, or made longer, and not written yet; or written in part.
  if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; }) ||
      (bytes.size() < header.size() && header.substr(0, bytes.size()) == bytes))
    return Evidence::kLeftover;
  return Evidence::kForeign;
}

// What the entry of the folder shows; `mode` is its own kind (a link's, not its target's).
Evidence EntryEvidence(int folderFd, const std::string& name, mode_t mode) {
  if (S_ISDIR(mode) && IsPrivateFolderName(name)) return Evidence::kLeftover;
  if (!S_ISREG(mode)) return Evidence::kForeign;
  const std::optional<std::string_view> header = HeaderOfStoreFileNamed(name);
  return header ? FileEvidence(folderFd, name.c_str(), *header) : Evidence::kForeign;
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

// Calls stop(folderFd, name, mode) for each entry of the folder (a link's own kind, not its
// target's) until one answers true.
template <class Stop>
Walk WalkEntries(const std::string& folder, Stop stop) {
  DirHolder dir(opendir(folder.c_str()));
  if (!dir) return Walk::kUnreadable;
  while (dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    mode_t mode = 0;
    if (!KindOf(dir.get(), entry->d_name, &mode)) return Walk::kUnreadable;
    if (stop(dirfd(dir.get()), name, mode)) return Walk::kStopped;
  }
  return Walk::kWhole;
}

// Calls why(folderFd, name, mode) for each entry of the folder until one answers a reason, and
// gives that reason; "it cannot be read" when the folder or an entry cannot be read; empty when
// every entry passed.
template <class Why>
std::string FirstReasonIn(const std::string& folder, Why why) {
  std::string reason;
  const Walk walk = WalkEntries(folder, [&](int folderFd, const std::string& name, mode_t mode) {
    reason = why(folderFd, name, mode);
    return !reason.empty();
  });
  return walk == Walk::kUnreadable ? "it cannot be read" : reason;
}

// Why the folder `path` (shown as `shown`) holds something other than regular files and folders;
// empty when it does not.
std::string WhyNotPlainTree(const std::string& path, const std::string& shown) {
  return FirstReasonIn(path, [&](int, const std::string& name, mode_t mode) {
    if (S_ISDIR(mode)) return WhyNotPlainTree(path + "/" + name, shown + "/" + name);
    if (!S_ISREG(mode))
      return "it holds \"" + shown + "/" + name + "\", which is neither a file nor a folder";
    return std::string();
  });
}

}  // namespace

bool IsStoreFile(int folderFd, const char* name) {
  struct stat st {};
  return fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
         EntryEvidence(folderFd, name, st.st_mode) != Evidence::kForeign;
}

bool IsStrayTemporaryName(std::string_view name) {
  const std::optional<std::string_view> rest = AfterObjectFileName(name);
  return rest && rest->substr(0, kAtomicTempMarker.size()) == kAtomicTempMarker;
}

std::string ObjectFilePath(const std::string& folder, const GUID& id) {
  return folder + "/" + GuidToString(id) + std::string(kObjectExtension);
}

bool IsPrivateFolderName(std::string_view name) {
  return name.size() == 39 && name.front() == 'X' && IsBracedGuid(name.substr(1));
}

std::string WhyNotDatabaseContent(const std::string& folder,
                                  std::initializer_list<std::string_view> alsoAtTop) {
  return FirstReasonIn(folder, [&](int folderFd, const std::string& name, mode_t mode) {
    if (S_ISREG(mode) && std::find(alsoAtTop.begin(), alsoAtTop.end(), name) != alsoAtTop.end())
      return std::string();
    if (IsPrivateFolderName(name) && S_ISDIR(mode))
      return WhyNotPlainTree(folder + "/" + name, name);
    if (EntryEvidence(folderFd, name, mode) != Evidence::kForeign) return std::string();
    return "it holds \"" + name + "\", which the store did not make";
  });
}

bool HoldsNoDatabase(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return true;
  bool foreign = false;
  const Walk walk = WalkEntries(folder, [&](int folderFd, const std::string& name, mode_t mode) {
    const Evidence evidence = EntryEvidence(folderFd, name, mode);
    foreign = foreign || evidence == Evidence::kForeign;
    return evidence == Evidence::kHeader;
  });
  return walk == Walk::kUnreadable || (walk == Walk::kWhole && foreign);
}
