#include "store/Vault/ObjectFiles.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/files.h"
#include "platform/base/syserror.h"

namespace {

constexpr std::string_view kExtension = ".lin";

std::string ReasonOf(int err) {
  std::string text = FormatSystemMessage(static_cast<DWORD>(ErrorFromErrno(err)));
  return text.empty() ? std::strerror(err) : text;
}

// "{GUID}.lin" followed by the temporary marker and anything after it.
bool IsStrayTemporary(std::string_view name) {
  constexpr size_t kGuidText = 38;
  if (name.size() < kGuidText + kExtension.size() + kAtomicTempMarker.size()) return false;
  GUID unused;
  if (!ParseGuid(name.substr(0, kGuidText), unused)) return false;
  name.remove_prefix(kGuidText);
  if (name.substr(0, kExtension.size()) != kExtension) return false;
  name.remove_prefix(kExtension.size());
  return name.substr(0, kAtomicTempMarker.size()) == kAtomicTempMarker;
}

}  // namespace

namespace ObjectFiles {

std::string PathOf(const std::string& folder, const GUID& objectId) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + GuidToString(objectId) + std::string(kExtension);
}

HRESULT Read(const std::string& path, std::string* bytes, std::string* why) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return STG_E_FILENOTFOUND;
    *why = ReasonOf(errno);
    return E_FAIL;
  }
  if (static_cast<unsigned long long>(st.st_size) > 0xFFFFFFFFull) return STG_E_DOCFILETOOLARGE;
  errno = 0;
  std::optional<std::string> data = ReadWholeFile(path);
  if (!data) {
    if (errno == ENOENT) return STG_E_FILENOTFOUND;
    *why = ReasonOf(errno ? errno : EIO);
    return E_FAIL;
  }
  // A file that grew past the limit between the two looks.
  if (data->size() > 0xFFFFFFFFull) return STG_E_DOCFILETOOLARGE;
  *bytes = std::move(*data);
  return S_OK;
}

HRESULT Write(const std::string& path, std::string_view bytes, std::string* why) {
  if (WriteFileAtomically(path, bytes)) return S_OK;
  int err = errno;
  *why = ReasonOf(err);
  return err == EACCES || err == EPERM || err == EROFS ? STG_E_ACCESSDENIED : E_FAIL;
}

bool Remove(const std::string& path, std::string* why) {
  if (unlink(path.c_str()) == 0) return true;
  *why = ReasonOf(errno);
  return false;
}

int RemoveStrayTemporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (dirent* entry = readdir(dir)) {
    if (!IsStrayTemporary(entry->d_name)) continue;
    std::string path = folder + (folder.empty() || folder.back() == '/' ? "" : "/") + entry->d_name;
    if (unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

}  // namespace ObjectFiles
