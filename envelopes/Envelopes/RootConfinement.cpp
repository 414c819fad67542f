/*
 * Decides whether a folder may serve as a root by comparing it with folders named in the registry.
 * PermittedFolders gathers these from the clippings value and from a bounded walk of the installed
 * documents' keys; IsPermittedRoot then tries them with LiesWithin until one contains the folder.
 * The registry is read anew on each call, and a source that cannot be read just shortens the list,
 * so that fewer roots are accepted.
 */
#include "envelopes/Envelopes/RootConfinement.h"

#include <filesystem>
#include <system_error>

#include "Common/PathText.h"
#include "Common/RegistryKey.h"

namespace RootConfinement {

namespace {

constexpr char kClippingsValue[] =
    "HKEY_CURRENT_USER:Software\\Orvale\\Curator\\ObjectStores\\Web clippings\\Path";
constexpr char kInstalledDocumentsKey[] = "Software\\Orvale\\AppInstall";
// Bounds on the walk of the installed documents' keys.
constexpr int kMaxDepth = 4;
// Limits the whole list and not each key, because the recursion fills one shared vector, which may
// already hold the clippings folder.
constexpr size_t kMaxFolders = 256;

// The path a registry value names: an absolute path as it stands, a file URL as its path.
std::string FolderOfValue(const std::string& value) {
  if (!value.empty() && value.front() == '/') return value;
  if (PathText::SchemeOf(value) == "file") return PathText::FromUrl(value);
  return {};
}

void CollectValues(HKEY key, int depth, std::vector<std::string>* folders) {
  for (DWORD index = 0; folders->size() < kMaxFolders; ++index) {
    char name[256];
    DWORD nameChars = sizeof name;
    DWORD type = 0;
    std::string data(4096, '\0');
    DWORD bytes = static_cast<DWORD>(data.size());
    const LONG rc = RegEnumValue(key, index, name, &nameChars, nullptr, &type,
                                 reinterpret_cast<LPBYTE>(data.data()), &bytes);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    // A value too long for the buffers comes back as ERROR_MORE_DATA and is passed over, like a
    // value that is not a string.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    data.resize(std::min<size_t>(bytes, data.size()));
    // Registry strings may be stored with or without a final NUL, so the text is cut at the first
    // one and left whole when there is none.
    data.erase(std::min(data.find('\0'), data.size()));
    if (std::string folder = FolderOfValue(data); !folder.empty())
      folders->push_back(std::move(folder));
  }
  // The top key has depth 0, so values are read down to four levels below it, and the keys at
  // depth 4 are not descended into.
  if (depth >= kMaxDepth) return;
  for (DWORD index = 0; folders->size() < kMaxFolders; ++index) {
    char name[256];
    DWORD nameChars = sizeof name;
    const LONG rc = RegEnumKeyEx(key, index, name, &nameChars, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) continue;
    try {
      RegistryKey subkey;
      subkey.Open(key, name, KEY_READ);
      CollectValues(subkey, depth + 1, folders);
    } catch (...) {
    }
  }
}

std::filesystem::path Resolved(const std::string& path) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  // The empty path stands for failure, which LiesWithin answers with false.
  if (error) return {};
  return resolved.lexically_normal();
}

}  // namespace

std::vector<std::string> PermittedFolders() {
  std::vector<std::string> folders;
  try {
    if (std::string clippings = FolderOfValue(RegistryKey::ReadPathValue(kClippingsValue));
        !clippings.empty())
      folders.push_back(std::move(clippings));
  } catch (...) {
  }
  try {
    RegistryKey installed;
    installed.Open(HKEY_LOCAL_MACHINE, kInstalledDocumentsKey, KEY_READ);
    CollectValues(installed, 0, &folders);
  } catch (...) {
  }
  return folders;
}

bool LiesWithin(const std::string& folder, const std::string& outer) {
  if (folder.empty() || outer.empty() || folder.front() != '/' || outer.front() != '/')
    return false;
  const std::filesystem::path inner = Resolved(folder);
  const std::filesystem::path container = Resolved(outer);
  if (inner.empty() || container.empty()) return false;
  // Whole components are compared, not characters: "/clips/a" lies in "/clips", but "/clips-old"
  // does not, though its text begins the same way.
  auto in = inner.begin();
  for (auto part = container.begin(); part != container.end(); ++part, ++in) {
    // A final empty element stands for a trailing separator.
    if (part->empty() && std::next(part) == container.end()) return true;
    if (in == inner.end() || *in != *part) return false;
  }
  return true;
}

bool IsPermittedRoot(const std::string& folder) {
  for (const std::string& permitted : PermittedFolders())
    if (LiesWithin(folder, permitted)) return true;
  return false;
}

}  // namespace RootConfinement
