// RegistryKey: one open registry key. Every failing call, except the existence tests and
// DeleteKeyTree, throws RegKeyError naming what was being done, the system's text for the error
// and the site of the failing call. When Open or Create fails the object keeps its key.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Common/COM/FacePtr.h"
#include "Common/COM/RefCounted.h"
#include "Common/RegKeyError.h"
#include "platform/registry/registry.h"

// The data of a binary value.
class RegistryBlob : public RefCounted {
 public:
  RegistryBlob() = default;
  explicit RegistryBlob(std::vector<BYTE> bytes) : data(std::move(bytes)) {}
  const BYTE* Data() const { return data.data(); }
  DWORD Size() const { return static_cast<DWORD>(data.size()); }

  std::vector<BYTE> data;
};

class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  // Closes the key; a failure to close is reported, not thrown.
  virtual ~RegistryKey();

  // Opens (or creates) subkey of parent, any open key or a predefined root; a NULL subkey opens a
  // second handle to parent itself. Nothing at all happens when parent is NULL. On success the
  // key held before is closed first. Throws "opening the subkey" / "creating the subkey".
  void Open(HKEY parent, const char* subkey, REGSAM access);
  void Create(HKEY parent, const char* subkey, REGSAM access);
  // Throws "closing a key" (internal code 0: "Failed to close key") when the close fails.
  void Close();

  // Registry paths: a root key's name, ':', then the key path with '\' separators, as in
  // "HKEY_LOCAL_MACHINE:Software\Orvale\AppInstall\".
  //
  // The predefined key that a root name gives: the characters after the first five ("HKEY_", not
  // checked) are compared case-sensitively with "LOCAL_MACHINE", "CLASSES_ROOT",
  // "CURRENT_CONFIG", "CURRENT_USER", "USERS", "PERFORMANCE_DATA" and "DYN_DATA", in this order,
  // and the first that they begin with gives its key. NULL for any other name, and for the roots
  // this platform does not keep (only HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT and
  // HKEY_CURRENT_USER exist).
  static HKEY RootFromName(std::string_view name);
  // Open or Create of the key a registry path names. Throws "opening the subkey" / "creating the
  // subkey" (ERROR_BAD_PATHNAME) for a path without a root or with a root that gives no key.
  void OpenPath(std::string_view path, REGSAM access);
  void CreatePath(std::string_view path, REGSAM access);
  // The string value that the path's last component names, in the key that the rest names:
  // "HKEY_LOCAL_MACHINE:Software\Orvale\AppInstall\StockDescription docs" is the value
  // "StockDescription docs" of that AppInstall key (a path ending in '\' names the default
  // value). Throws as OpenPath and GetString.
  static std::string ReadPathValue(std::string_view path);

  // Whether the subkey (a name or a backslash-separated path) can be opened; false on any
  // failure. KeyPathExists walks the path one component at a time and leaves no key open.
  bool KeyExists(const char* subkey) const;
  bool KeyPathExists(const std::string& path) const;
  bool HasValue(const char* name) const;

  // A string value; REG_EXPAND_SZ comes back with its %VARIABLES% expanded. A value stored
  // without a terminator is read by its stored size. Throws "retrieving the value".
  std::string GetString(const char* name) const;
  // Stores REG_SZ with its terminator. Throws "setting the value".
  void SetString(const char* name, const std::string& text);
  // A REG_BINARY value; another type throws with code 0. Throws "looking up the binary value".
  FacePtr<RegistryBlob> GetBinary(const char* name) const;
  // Stores the blob as REG_BINARY; a missing or empty blob deletes the value (a value that does
  // not exist is no failure). Throws "setting the value" / "deleting the value".
  void SetBinary(const char* name, const FacePtr<RegistryBlob>& blob);
  // Deletes a subkey without subkeys; 0. Throws "deleting the subkey" (also for a subkey that
  // does not exist).
  LONG DeleteSubKey(const char* name);
  // Deletes a subkey and everything below it; a failure is reported (type 8, "General failure"),
  // not thrown.
  void DeleteKeyTree(const char* subkey);

  // The values of the open key (RegistryKeyValues.cpp). NumValues throws "querying a key's num
  // values"; ValueName, the name of the value at index (0-based) read into maxLength characters,
  // throws "getting a value name" (also when the name is longer); ValueDataAt, the data of the
  // value at index as text up to its first NUL, throws "querying a key" / "enumerating a key".
  DWORD NumValues() const;
  std::string ValueName(DWORD index, DWORD maxLength) const;
  std::string ValueDataAt(DWORD index) const;
  // Deletes the value; one that does not exist is no failure. Throws "deleting the value".
  void DeleteValue(const char* name);
  // Writes the key's hive again as it is (RegFlushKey), so that every process that keeps what it
  // learned beside the registry looks again. Throws "flushing the key".
  void Flush();
  // The subkeys of the open key (RegistryKeySubkeys.cpp). NumSubkeys throws "querying a key";
  // SubkeyName, the name of the subkey at index (0-based; empty for a negative index), throws
  // "querying a key" / "enumerating a key" (also for an index past the end).
  DWORD NumSubkeys() const;
  std::string SubkeyName(LONG index) const;
  // Writes every value of this key, its data as text (ValueDataAt), as a string value of the same
  // name into `target` (names up to 260 characters); values of that name are overwritten. Throws
  // what the reads and SetString throw.
  void CopyValuesTo(RegistryKey& target) const;

  // Removes, below this key, the key at the backslash-separated `path` and then each parent on
  // it, as long as each holds no subkey and no value; a missing tail of the path is passed over
  // upwards. Nothing for a path that begins with '\' (after a root prefix, which is dropped).
  // Throws "querying a key", "deleting the subkey" and the open and create errors.
  void DeleteEmptyKeys(const std::string& path);

  HKEY Handle() const { return hkey_; }
  operator HKEY() const { return hkey_; }
  REGSAM Access() const { return access_; }

  // Throw a RegKeyError: ThrowErrorFor with a system code and the action "<action> "<name>"";
  // ThrowError with an internal code and the action as given.
  [[noreturn]] static void ThrowErrorFor(LONG code, const char* action, const char* name,
                                         const char* file, long line);
  [[noreturn]] static void ThrowError(LONG code, const char* action, const char* file, long line);

 private:
  void TakeOver(HKEY key, REGSAM access);
  // The root and the key path of a registry path; throws with the action when there is no root.
  static std::pair<HKEY, std::string> SplitPath(std::string_view path, const char* action);

  HKEY hkey_ = nullptr;
  REGSAM access_ = 0;
};
