// The value enumeration of RegistryKey and the removal of empty key paths.
#include <vector>

#include "Common/RegistryKey.h"
#include "Common/files/DOSPathString.h"

DWORD RegistryKey::NumValues() const {
  DWORD values = 0;
  LONG rc = RegQueryInfoKey(hkey_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "querying a key's num values", __FILE__, __LINE__);
  return values;
}

std::string RegistryKey::ValueName(DWORD index, DWORD maxLength) const {
  std::vector<char> name(maxLength + 1, '\0');
  DWORD length = maxLength;
  LONG rc = RegEnumValue(hkey_, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "getting a value name", __FILE__, __LINE__);
  return std::string(name.data(), length);
}

std::string RegistryKey::ValueDataAt(DWORD index) const {
  DWORD longestName = 0;
  DWORD longestData = 0;
  LONG rc = RegQueryInfoKey(hkey_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            &longestName, &longestData, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "querying a key", __FILE__, __LINE__);
  std::vector<char> name(longestName + 1, '\0');
  std::vector<BYTE> data(longestData + 1, 0);
  DWORD nameLength = longestName + 1;
  DWORD dataSize = longestData + 1;
  rc = RegEnumValue(hkey_, index, name.data(), &nameLength, nullptr, nullptr, data.data(),
                    &dataSize);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "enumerating a key", __FILE__, __LINE__);
  const char* text = reinterpret_cast<const char*>(data.data());
  // The scan is bounded by the stored size because registry data need not end in a NUL: the bytes
  // 41 42 alone give "AB", and a value without data gives an empty string.
  size_t length = 0;
  while (length < dataSize && text[length] != '\0') ++length;
  return std::string(text, length);
}

void RegistryKey::DeleteValue(const char* name) {
  LONG rc = RegDeleteValue(hkey_, name);
  if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)
    ThrowErrorFor(rc, "deleting the value", name, __FILE__, __LINE__);
}

void RegistryKey::Flush() {
  const LONG rc = RegFlushKey(hkey_);
  if (rc != ERROR_SUCCESS) ThrowError(rc, "flushing the key", __FILE__, __LINE__);
}

// Each round opens the deepest key on the path that it can and, if that key is empty, deletes it
// through its parent. For "A\B\C" with C missing, B empty and A holding a value, the first round
// falls back to "A\B" and deletes B; the second finds the value in A and returns.
void RegistryKey::DeleteEmptyKeys(const std::string& path) {
  DOSPathString keyPath(path);
  if (keyPath.IsRooted()) return;
  const int colon = DOSPathString::DriveColonIndex(path);
  // The root name is cut off, not resolved: the rest is looked up below this object's own key.
  keyPath = DOSPathString(path.substr(static_cast<size_t>(colon + 1)));
  for (;;) {
    RegistryKey key;
    while (!keyPath.IsEmpty() && !key.Handle()) {
      try {
        key.Open(hkey_, keyPath.c_str(), KEY_ALL_ACCESS);
      } catch (const RegKeyError&) {
        // Any open error moves one level up, not just a missing key. A key that exists but cannot
        // be opened still counts as a subkey of its parent, so the parent stays.
        keyPath.RemoveLastComponent();
      }
    }
    if (!key.Handle()) return;
    DWORD subkeys = 0;
    LONG rc = RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) ThrowError(rc, "querying a key", __FILE__, __LINE__);
    if (subkeys > 0 || key.NumValues() > 0) {
      key.Close();
      return;
    }
    key.Close();
    const std::string& text = keyPath.Text();
    const int split = DOSPathString::DirectoryLength(text);
    // Copied out before RemoveLastComponent, since text may refer to the string that the removal
    // changes.
    const std::string last = text.substr(static_cast<size_t>(split));
    keyPath.RemoveLastComponent();
    RegistryKey parent;
    // With no component left the parent is this object's key itself, opened again with
    // KEY_ALL_ACCESS whatever access this object holds.
    if (keyPath.IsEmpty())
      parent.Open(hkey_, nullptr, KEY_ALL_ACCESS);
    else
      parent.Create(hkey_, keyPath.c_str(), KEY_ALL_ACCESS);
    parent.DeleteSubKey(last.c_str());
  }
}
