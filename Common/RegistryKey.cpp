/*
 * Owns one open registry key and reads, writes and deletes values and subkeys through it. Opening
 * and creating both end in TakeOver, which swaps the new handle in and closes the former one;
 * moving hands the handle on, and destruction closes it. Paths with a root name in front are first
 * split into a root handle and a subkey. Failed calls mostly become RegKeyError, while the
 * existence questions answer false and DeleteKeyTree only reports.
 */
#include "Common/RegistryKey.h"

#include <utility>

#include "Common/ReportMacros.h"
#include "platform/base/environment.h"

// The name is put in quotes after the action, so a failed open of Software reads: opening the
// subkey "Software". A null name, as when a root itself is opened, gives empty quotes. It does not
// return, and callers rely on that.
void RegistryKey::ThrowErrorFor(LONG code, const char* action, const char* name, const char* file,
                                long line) {
  std::string text = std::string(action) + " \"" + (name ? name : "") + "\"";
  throw RegKeyError(std::move(text), static_cast<DWORD>(code), TRUE, file, line);
}

// Passes the code as an internal one, not a system error, so 0 stands for a failed close.
void RegistryKey::ThrowError(LONG code, const char* action, const char* file, long line) {
  throw RegKeyError(action, static_cast<DWORD>(code), FALSE, file, line);
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : hkey_(std::exchange(other.hkey_, nullptr)), access_(std::exchange(other.access_, 0)) {}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
  if (this != &other) {
    // The function is noexcept, so a failed close must not leave it. Close has already let go of
    // the old handle when it throws, so taking over the other's is still right.
    try {
      Close();
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    }
    hkey_ = std::exchange(other.hkey_, nullptr);
    access_ = std::exchange(other.access_, 0);
  }
  return *this;
}

RegistryKey::~RegistryKey() {
  try {
    Close();
  } catch (const CException& e) {
    REPORT_EXCEPTION(e);
  }
}

// Owns the new key from the moment it is called: if closing the old one throws, the new handle is
// closed too, or it would leak.
void RegistryKey::TakeOver(HKEY key, REGSAM access) {
  try {
    Close();
  } catch (...) {
    RegCloseKey(key);
    throw;
  }
  hkey_ = key;
  access_ = access;
}

// A null parent does nothing and raises no error, leaving the key held before in place. The new
// key is opened before the old one is closed, so a failed open also keeps the old key, and the
// parent may be this object's own handle.
void RegistryKey::Open(HKEY parent, const char* subkey, REGSAM access) {
  if (!parent) return;
  HKEY key = nullptr;
  LONG rc = RegOpenKeyEx(parent, subkey, 0, access, &key);
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "opening the subkey", subkey, __FILE__, __LINE__);
  TakeOver(key, access);
}

// Opens the key when it exists already. A null parent is passed over as in Open.
void RegistryKey::Create(HKEY parent, const char* subkey, REGSAM access) {
  if (!parent) return;
  HKEY key = nullptr;
  char emptyClass[] = "";
  LONG rc = RegCreateKeyEx(parent, subkey, 0, emptyClass, REG_OPTION_NON_VOLATILE, access, nullptr,
                           &key, nullptr);
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "creating the subkey", subkey, __FILE__, __LINE__);
  TakeOver(key, access);
}

// Skips the first five characters without checking them, then compares case-sensitively:
// "HKEY_CURRENT_USER" is looked up as "CURRENT_USER". Roots listed with nullptr are not supported
// and end like unknown names, as a bad path in SplitPath.
HKEY RegistryKey::RootFromName(std::string_view name) {
  static const std::pair<std::string_view, HKEY> kRoots[] = {
      {"LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"CURRENT_CONFIG", nullptr},
      {"CURRENT_USER", HKEY_CURRENT_USER},
      {"USERS", nullptr},
      {"PERFORMANCE_DATA", nullptr},
      {"DYN_DATA", nullptr},
  };
  if (name.size() <= 5) return nullptr;
  const std::string_view rest = name.substr(5);
  for (const auto& [root, key] : kRoots)
    if (rest.substr(0, root.size()) == root) return key;
  return nullptr;
}

// "HKEY_CURRENT_USER:Software\Orvale" gives HKEY_CURRENT_USER and "Software\Orvale". The colon
// must come before the first backslash; without a backslash, npos is larger than any position and
// the test still holds.
std::pair<HKEY, std::string> RegistryKey::SplitPath(std::string_view path, const char* action) {
  const size_t colon = path.find(':');
  const size_t backslash = path.find('\\');
  HKEY root = nullptr;
  if (colon != std::string_view::npos && colon > 0 && colon < backslash)
    root = RootFromName(path.substr(0, colon));
  if (!root)
    ThrowErrorFor(ERROR_BAD_PATHNAME, action, std::string(path).c_str(), __FILE__, __LINE__);
  return {root, std::string(path.substr(colon + 1))};
}

void RegistryKey::OpenPath(std::string_view path, REGSAM access) {
  auto [root, subkey] = SplitPath(path, "opening the subkey");
  Open(root, subkey.c_str(), access);
}

void RegistryKey::CreatePath(std::string_view path, REGSAM access) {
  auto [root, subkey] = SplitPath(path, "creating the subkey");
  Create(root, subkey.c_str(), access);
}

std::string RegistryKey::ReadPathValue(std::string_view path) {
  // The value's name follows the last '\\' of the key path (or the root's ':').
  const size_t colon = path.find(':');
  size_t split = path.rfind('\\');
  if (split == std::string_view::npos || (colon != std::string_view::npos && split < colon))
    split = colon;
  const size_t nameStart = split == std::string_view::npos ? 0 : split + 1;
  // When the split is at the colon, the colon stays in the key path, since SplitPath needs it.
  // "HKEY_CURRENT_USER:Path" has its colon at 17, so the key path is the first 18 characters and
  // the value "Path"; "HKEY_CURRENT_USER:Software\Path" is cut before the backslash.
  const std::string_view keyPath = path.substr(0, split == colon ? nameStart : split);
  RegistryKey key;
  key.OpenPath(keyPath, KEY_READ);
  return key.GetString(std::string(path.substr(nameStart)).c_str());
}

void RegistryKey::Close() {
  if (!hkey_) return;
  // Cleared before the call, so the object is empty even when closing fails and a later Close or
  // the destructor cannot close the handle twice.
  HKEY key = std::exchange(hkey_, nullptr);
  access_ = 0;
  if (RegCloseKey(key) != ERROR_SUCCESS) ThrowError(0, "closing a key", __FILE__, __LINE__);
}

// Any failure counts as absent, a refused access as much as a missing key.
bool RegistryKey::KeyExists(const char* subkey) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(hkey_, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Goes down one component at a time: for "Software\Orvale" it looks for Software, opens it, then
// looks for Orvale in it. Each key must also open with KEY_READ, the last included, and any error
// on the way answers false.
bool RegistryKey::KeyPathExists(const std::string& path) const {
  if (path.empty()) return false;
  try {
    RegistryKey walker;
    // A null subkey gives the walker a handle of its own on the same key, so the walk leaves this
    // object's handle alone.
    walker.Open(hkey_, nullptr, KEY_READ);
    size_t start = 0;
    while (true) {
      size_t end = path.find('\\', start);
      std::string component = path.substr(start, end == std::string::npos ? end : end - start);
      if (!walker.KeyExists(component.c_str())) return false;
      walker.Open(walker.Handle(), component.c_str(), KEY_READ);
      if (end == std::string::npos) return true;
      start = end + 1;
    }
  } catch (...) {
    return false;
  }
}

bool RegistryKey::HasValue(const char* name) const {
  return RegQueryValueEx(hkey_, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

// Asks for the size first, then for the bytes. The type is not checked; it only decides whether
// environment variables are expanded. A value that grows between the two calls fails the second
// and throws.
std::string RegistryKey::GetString(const char* name) const {
  DWORD type = REG_NONE;
  DWORD size = 0;
  LONG rc = RegQueryValueEx(hkey_, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "retrieving the value", name, __FILE__, __LINE__);
  // Exactly the stored bytes; the string's own terminator ends a value stored without one.
  std::string buffer(size, '\0');
  rc = RegQueryValueEx(hkey_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "retrieving the value", name, __FILE__, __LINE__);
  // The value may have become shorter since its size was asked.
  if (size < buffer.size()) buffer.resize(size);
  // Copying from the C string drops the stored terminator and whatever follows the first NUL.
  std::string text(buffer.c_str());
  if (type != REG_EXPAND_SZ) return text;
  DWORD needed = ExpandEnvironmentStrings(text.c_str(), nullptr, 0);
  std::string expanded(needed + 1, '\0');
  ExpandEnvironmentStrings(text.c_str(), expanded.data(), needed + 1);
  return std::string(expanded.c_str());
}

// The length includes the terminator, so "abc" is stored as 4 bytes. The type written is REG_SZ,
// so variables in the text are not expanded when GetString reads it back.
void RegistryKey::SetString(const char* name, const std::string& text) {
  LONG rc = RegSetValueEx(hkey_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1));
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "setting the value", name, __FILE__, __LINE__);
}

FacePtr<RegistryBlob> RegistryKey::GetBinary(const char* name) const {
  DWORD type = REG_NONE;
  DWORD size = 0;
  LONG rc = RegQueryValueEx(hkey_, name, nullptr, &type, nullptr, &size);
  if (rc != ERROR_SUCCESS)
    ThrowErrorFor(rc, "looking up the binary value", name, __FILE__, __LINE__);
  // A value of another type is thrown with system code 0, whose text is empty; the action and name
  // have to tell what went wrong.
  if (type != REG_BINARY) ThrowErrorFor(0, "looking up the binary value", name, __FILE__, __LINE__);
  FacePtr<RegistryBlob> blob(new RegistryBlob(std::vector<BYTE>(size)));
  rc = RegQueryValueEx(hkey_, name, nullptr, &type, blob->data.data(), &size);
  if (rc != ERROR_SUCCESS)
    ThrowErrorFor(rc, "looking up the binary value", name, __FILE__, __LINE__);
  blob->data.resize(size);
  return blob;
}

// A null or empty blob removes the value, and a value already missing is no error. GetBinary
// afterwards throws instead of giving an empty blob.
void RegistryKey::SetBinary(const char* name, const FacePtr<RegistryBlob>& blob) {
  if (blob && blob->Size() > 0) {
    LONG rc = RegSetValueEx(hkey_, name, 0, REG_BINARY, blob->Data(), blob->Size());
    if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "setting the value", name, __FILE__, __LINE__);
    return;
  }
  LONG rc = RegDeleteValue(hkey_, name);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
    ThrowErrorFor(rc, "deleting the value", name, __FILE__, __LINE__);
}

LONG RegistryKey::DeleteSubKey(const char* name) {
  LONG rc = RegDeleteKey(hkey_, name);
  if (rc != ERROR_SUCCESS) ThrowErrorFor(rc, "deleting the subkey", name, __FILE__, __LINE__);
  return 0;
}

// Does not throw: a caller that must know whether the key is gone has to ask KeyExists afterwards,
// as DeletePrimaryDBRecord does. A missing subkey is reported as a failure too, so test for it
// first.
void RegistryKey::DeleteKeyTree(const char* subkey) {
  LONG rc = SHDeleteKey(hkey_, subkey);
  if (rc != ERROR_SUCCESS)
    REPORT_FAILURE(
        "RegistryKey::DeleteKeyTree:  deletion of subkey \"%s\" failed (returned 0x%08lx).",
        subkey ? subkey : "", static_cast<unsigned long>(static_cast<DWORD>(rc)));
}
