/*
 * Keeps a folder of files and a text index that maps URLs to them, shared between processes
 * through a lock file. A caller first asks CreateUrlCacheEntryA for an empty, uniquely named file,
 * fills it, then hands it to CommitUrlCacheEntryA, and until that commit the index knows nothing
 * of the file. Commit and delete hold the lock while they read the whole index, change the list in
 * memory and write it back; a lookup takes the lock only to read. File names are checked both when
 * committed and when read from the index, so a damaged index cannot direct a removal at other
 * files.
 */
#include "platform/web/url_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/syserror.h"
#include "platform/base/userdirs.h"

namespace {

// One line of the index. The file is kept as a bare name, so lookup and removal put the folder in
// front of it themselves.
struct CacheEntry {
  std::string url;
  std::string file;  // the name inside the folder
  FILETIME expires{};
  FILETIME modified{};
  DWORD type = 0;
  std::string extension;
};

std::string IndexPath() { return UrlCacheFolder() + "/index"; }

// The index holds one entry per line, fields separated by tabs; the URL's '%', tab, CR and LF are
// percent-escaped.
std::string EscapeUrl(std::string_view url) {
  // Escaping '%' as well keeps the step reversible: "b\tc=%41" is stored as "b%09c=%2541", and
  // reading it back does not turn the "%41" into "A".
  std::string out;
  for (char c : url) {
    if (c == '%' || c == '\t' || c == '\r' || c == '\n') {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

// Undoes EscapeUrl. A '%' without two hex digits after it is kept as it stands.
std::string UnescapeUrl(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The index stores a time as one 64-bit number: low part 1 and high part 2 give
// 0x0000000200000001. FromTicks splits it again, its first cast keeping just the low 32 bits.
uint64_t Ticks(const FILETIME& t) { return (uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }
FILETIME FromTicks(uint64_t v) {
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

// A name of the cache's own making (CreateUrlCacheEntryA): a GUID's 36 characters, then nothing
// or '.' and an extension of 1 to 16 letters and digits. So no entry ever names the index, its
// lock or any other file of the folder.
bool IsEntryFileName(std::string_view name) {
  constexpr size_t kGuidChars = 36;
  if (name.size() < kGuidChars) return false;
  for (size_t i = 0; i < kGuidChars; ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? name[i] != '-' : !std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  const std::string_view extension = name.substr(kGuidChars);
  if (extension.empty()) return true;
  // The sizes count the dot, so 2 to 17 here means 1 to 16 characters, the same limit as
  // IsCleanExtension. If the two differed, a file made by CreateUrlCacheEntryA could be refused at
  // commit.
  if (extension.size() < 2 || extension.size() > 17 || extension.front() != '.') return false;
  for (char c : extension.substr(1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// Gives the entries in file order; an index that cannot be read counts as empty. Callers hold the
// lock.
std::vector<CacheEntry> ReadIndex() {
  std::vector<CacheEntry> entries;
  std::optional<std::string> text = ReadWholeFile(IndexPath());
  if (!text) return entries;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without a line end is still read: the search finds nothing, the line takes all
    // that is left, and the rest becomes empty.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    std::vector<std::string_view> fields;
    // Five tabs give six fields, empty ones included, so an entry without an extension, whose line
    // ends in a tab, still counts as complete.
    for (size_t start = 0;;) {
      size_t tab = line.find('\t', start);
      fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    // A damaged line, or one that names a file the cache did not make, is dropped.
    if (fields.size() != 6 || !IsEntryFileName(fields[1])) continue;
    CacheEntry entry;
    entry.url = UnescapeUrl(fields[0]);
    entry.file = std::string(fields[1]);
    entry.expires = FromTicks(std::strtoull(std::string(fields[2]).c_str(), nullptr, 16));
    entry.modified = FromTicks(std::strtoull(std::string(fields[3]).c_str(), nullptr, 16));
    entry.type = static_cast<DWORD>(std::strtoul(std::string(fields[4]).c_str(), nullptr, 16));
    entry.extension = std::string(fields[5]);
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Replaces the whole index, so the caller passes the full list and not just what changed. The
// fields must stay in the order ReadIndex takes them; only the URL is escaped, as file names and
// extensions hold no tabs or line ends.
bool WriteIndex(const std::vector<CacheEntry>& entries) {
  std::string text;
  for (const CacheEntry& e : entries) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "\t%016" PRIX64 "\t%016" PRIX64 "\t%08X\t",
                  Ticks(e.expires), Ticks(e.modified), e.type);
    text += EscapeUrl(e.url) + "\t" + e.file + numbers + e.extension + "\n";
  }
  return WriteFileAtomically(IndexPath(), text, 0600);
}

// Accepts 1 to 16 letters and digits; NULL and "" are refused. With dots and slashes ruled out,
// "../etc" cannot alter the path it would be appended to.
bool IsCleanExtension(const char* extension) {
  size_t n = extension ? std::strlen(extension) : 0;
  if (n == 0 || n > 16) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isalnum(static_cast<unsigned char>(extension[i]))) return false;
  return true;
}

BOOL Fail(LONG code) {
  SetLastError(static_cast<DWORD>(code));
  return FALSE;
}

// Removes a file of the folder by its plain name, without following a link.
void RemoveEntryFile(const std::string& name) {
  if (IsEntryFileName(name)) ::unlink((UrlCacheFolder() + "/" + name).c_str());
}

}  // namespace

std::string UrlCacheFolder() { return CacheFolder() + "/UrlCache"; }

// Reserves a file name by creating the file, empty, without touching the index or its lock. The
// URL is only checked for NULL; it is tied to the file at commit.
BOOL CreateUrlCacheEntryA(LPCSTR url, DWORD, LPCSTR fileExtension, LPSTR fileName, DWORD) {
  if (!url || !fileName) return Fail(ERROR_INVALID_PARAMETER);
  // Emptied first, so that the later failures leave the caller an empty string.
  fileName[0] = '\0';
  const std::string folder = UrlCacheFolder();
  if (!CreateDirectories(folder, 0700)) return Fail(ErrorFromErrno(errno));
  const std::string suffix =
      IsCleanExtension(fileExtension) ? std::string(".") + fileExtension : std::string();
  for (int attempt = 0; attempt < 8; ++attempt) {
    GUID id;
    if (FAILED(CoCreateGuid(&id))) return Fail(ERROR_NOT_ENOUGH_MEMORY);
    // Skips the character in front of the GUID's 36, leaving the form IsEntryFileName expects.
    std::string name = GuidToString(id).substr(1, 36) + suffix;
    std::string path = folder + "/" + name;
    // The terminating NUL needs room too, so a path of exactly kUrlCacheFileNameChars characters
    // is already too long.
    if (path.size() >= kUrlCacheFileNameChars) return Fail(ERROR_INSUFFICIENT_BUFFER);
    // O_EXCL makes the check and the creation one step: if the name is taken, even by a link, the
    // call fails with EEXIST and the loop tries a new GUID.
    int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return Fail(ErrorFromErrno(errno));
    }
    ::close(fd);
    std::memcpy(fileName, path.c_str(), path.size() + 1);
    return TRUE;
  }
  return Fail(ERROR_FILE_EXISTS);
}

BOOL CommitUrlCacheEntryA(LPCSTR url, LPCSTR localFileName, FILETIME expireTime,
                          FILETIME lastModifiedTime, DWORD cacheEntryType, LPBYTE, DWORD,
                          LPCSTR fileExtension, LPCSTR) {
  if (!url || !localFileName) return Fail(ERROR_INVALID_PARAMETER);
  const std::string folder = UrlCacheFolder();
  std::string_view path(localFileName);
  size_t slash = path.rfind('/');
  // The text before the last slash must equal the folder exactly. For folder + "/../outside.htm"
  // it is folder + "/..", which differs and is refused.
  if (slash == std::string_view::npos || path.substr(0, slash) != folder)
    return Fail(ERROR_INVALID_PARAMETER);
  const std::string name(path.substr(slash + 1));
  struct stat info;
  // lstat looks at the name itself, so a symbolic link is refused even when it leads to a regular
  // file.
  if (!IsEntryFileName(name) || ::lstat(localFileName, &info) != 0 || !S_ISREG(info.st_mode))
    return Fail(ERROR_INVALID_PARAMETER);

  // Held from the read to the write; otherwise two processes could start from the same index and
  // the later write would lose the other's entry.
  FileLock lock(folder + "/index.lock", true);
  std::vector<CacheEntry> entries = ReadIndex();
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->url == url) {
      // Committing the same file again only refreshes its entry; removing it here would delete the
      // content being committed.
      if (it->file != name) RemoveEntryFile(it->file);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
  CacheEntry entry;
  entry.url = url;
  entry.file = name;
  entry.expires = expireTime;
  entry.modified = lastModifiedTime;
  entry.type = cacheEntryType;
  entry.extension = IsCleanExtension(fileExtension) ? fileExtension : "";
  entries.push_back(std::move(entry));
  if (!WriteIndex(entries)) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

BOOL DeleteUrlCacheEntry(LPCSTR url) {
  if (!url) return Fail(ERROR_INVALID_PARAMETER);
  const std::string folder = UrlCacheFolder();
  // Without the folder there is nothing to delete, and no place for the lock file either.
  if (!IsDirectory(folder)) return Fail(ERROR_FILE_NOT_FOUND);
  FileLock lock(folder + "/index.lock", true);
  std::vector<CacheEntry> entries = ReadIndex();
  bool found = false;
  for (auto it = entries.begin(); it != entries.end();) {
    if (it->url == url) {
      RemoveEntryFile(it->file);
      it = entries.erase(it);
      found = true;
    } else {
      ++it;
    }
  }
  // The index is left unwritten when no entry matched.
  if (!found) return Fail(ERROR_FILE_NOT_FOUND);
  if (!WriteIndex(entries)) return Fail(ErrorFromErrno(errno));
  return TRUE;
}

// Finds the committed file for exactly this URL, compared byte for byte; expiry times are not
// looked at. The lock ends with the call, so another process may remove the file after its path is
// returned.
std::optional<std::string> UrlCacheEntryFile(const std::string& url) {
  const std::string folder = UrlCacheFolder();
  if (!IsDirectory(folder)) return std::nullopt;
  FileLock lock(folder + "/index.lock", false);
  for (const CacheEntry& entry : ReadIndex()) {
    if (entry.url == url) {
      std::string path = folder + "/" + entry.file;
      // An index line can outlive its file, for instance when a commit removed the old file but
      // then failed to write the index. Such an entry counts as absent.
      if (PathFileExists(path.c_str())) return path;
    }
  }
  return std::nullopt;
}
