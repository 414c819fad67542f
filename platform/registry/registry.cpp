// The registry calls: a table of open-key handles over the keys of key_view.h, one mutex for all.
#include "platform/registry/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <unordered_map>

#include "platform/registry/change_counter.h"
#include "platform/registry/hive_file.h"
#include "platform/registry/key_view.h"

namespace {

// Guards the handle table, the cached hives, which have no locking of their own, and the statics
// of RegistryChangeCount. The helpers in this namespace that use the table expect it to be held;
// DeleteSubkey takes it itself.
std::mutex registryMutex;
// A handle stands for a root and path, not for an object inside a hive, so it stays usable when a
// hive is reloaded. Two handles may name the same key.
std::unordered_map<uintptr_t, KeyRef> openKeys;
// Counts upwards, so the number of a closed handle is not given to the next key opened.
uintptr_t nextHandle = 0x100;

uintptr_t HandleValue(HKEY h) { return reinterpret_cast<uintptr_t>(h); }

// The key behind a handle, which must still exist (ERROR_KEY_DELETED otherwise), and what it
// holds when `contents` is not NULL.
LONG Resolve(HKEY h, KeyRef* key, KeyContents* contents = nullptr) {
  // The predefined keys are recognised by value and never enter the table.
  if (h == HKEY_CLASSES_ROOT) {
    *key = {RegRoot::kClasses, ""};
  } else if (h == HKEY_CURRENT_USER) {
    *key = {RegRoot::kUser, ""};
  } else if (h == HKEY_LOCAL_MACHINE) {
    *key = {RegRoot::kMachine, ""};
  } else {
    auto it = openKeys.find(HandleValue(h));
    if (it == openKeys.end()) return ERROR_INVALID_HANDLE;
    *key = it->second;
  }
  // Going through ReadKey on every call is what makes changes by other processes visible. A
  // handle's key was there when it was opened, so not finding it now is reported as deleted.
  LONG error = ReadKey(*key, contents);
  return error == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : error;
}

// Adds the names one by one to the key's path; a null `subKey` gives the key itself. Existence is
// not checked here.
KeyRef Below(const KeyRef& key, LPCSTR subKey) {
  KeyRef below = key;
  if (subKey)
    for (const std::string& name : SplitKeyPath(subKey)) below.path = JoinKeyPath(below.path, name);
  return below;
}

HKEY AddHandle(KeyRef key) {
  uintptr_t h = nextHandle++;
  if (nextHandle == HandleValue(HKEY_CLASSES_ROOT)) nextHandle += 3;  // past the predefined keys
  openKeys.emplace(h, std::move(key));
  return reinterpret_cast<HKEY>(h);
}

// A null name means the default value, which is stored under the empty name.
std::string ValueName(LPCSTR name) { return name ? name : ""; }

// Copies a name into a caller's buffer of *cch characters (terminator included).
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD cch) {
  // Needs room for the terminator as well: "Path" does not fit in 4 characters, and `*cch` becomes
  // 5 with nothing copied. On success `*cch` is 4, the length without the terminator.
  if (*cch <= name.size()) {
    *cch = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *cch = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The type is delivered even when the data does not fit. With null `data` the call only asks for
// the size; with 10 bytes stored and room for 4, `*cbData` becomes 10 and nothing is copied.
LONG CopyData(const RegValue& value, LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (type) *type = value.type;
  auto size = static_cast<DWORD>(value.data.size());
  if (!cbData) return ERROR_SUCCESS;
  if (data && *cbData < size) {
    *cbData = size;
    return ERROR_MORE_DATA;
  }
  if (data) std::memcpy(data, value.data.data(), size);
  *cbData = size;
  return ERROR_SUCCESS;
}

void ClearTime(FILETIME* time) {
  if (time) *time = FILETIME{0, 0};
}

LONG DeleteSubkey(HKEY hKey, LPCSTR subKey, bool tree) {
  // Without a name below it, the target would be `hKey` itself, so this is refused.
  if (!subKey || SplitKeyPath(subKey).empty()) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  // Handles open on a deleted key stay in the table; calls through them give ERROR_KEY_DELETED
  // until they are closed or the key is created again.
  return DeleteKey(Below(key, subKey), tree);
}

}  // namespace

// The options and access rights are ignored, so a handle from here can also be used for writing.
LONG RegOpenKeyEx(HKEY hKey, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  KeyRef target = Below(key, subKey);
  // A missing target gives ERROR_FILE_NOT_FOUND, while a vanished `hKey` has already given
  // ERROR_KEY_DELETED above.
  if (LONG error = ReadKey(target, nullptr)) return error;
  *result = AddHandle(std::move(target));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY hKey, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM, void*, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // Names are checked before anything is stored, because ParseLines rejects a whole hive over one
  // bad key name.
  if (subKey)
    for (const std::string& name : SplitKeyPath(subKey))
      if (!IsValidKeyName(name)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  KeyRef target = Below(key, subKey);
  bool created = false;
  if (LONG error = CreateKey(target, &created)) return error;
  // The disposition is set only after the key was created or found; on failure it keeps the
  // caller's value.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = AddHandle(std::move(target));
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY hKey) {
  // Closing a predefined key succeeds without effect, as there is no table entry to remove.
  if (hKey == HKEY_CLASSES_ROOT || hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE)
    return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(registryMutex);
  return openKeys.erase(HandleValue(hKey)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD cbData) {
  // A buffer without `cbData` is refused because its capacity would be unknown.
  if (reserved || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  KeyContents contents;
  if (LONG error = Resolve(hKey, &key, &contents)) return error;
  auto it = contents.values.find(ValueName(valueName));
  if (it == contents.values.end()) return ERROR_FILE_NOT_FOUND;
  return CopyData(it->second, type, data, cbData);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD cbData) {
  // Null data is accepted only with a length of zero, and a REG_DWORD must have exactly four
  // bytes.
  if ((!data && cbData) || (type == REG_DWORD && cbData != 4)) return ERROR_INVALID_PARAMETER;
  // Built with an explicit length, so zero bytes, including a string's terminator if the caller
  // counted it, are kept as data.
  RegValue value{type, data ? std::string(reinterpret_cast<const char*>(data), cbData) : ""};
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  return SetValue(key, ValueName(valueName), value);
}

LONG RegDeleteValue(HKEY hKey, LPCSTR valueName) {
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  return DeleteValue(key, ValueName(valueName));
}

// Values set earlier were already written by their own calls. This writes the hive file once more,
// which other watchers see as a change.
LONG RegFlushKey(HKEY hKey) {
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  if (LONG error = Resolve(hKey, &key)) return error;
  return RewriteKey(key);
}

LONG RegDeleteKey(HKEY hKey, LPCSTR subKey) { return DeleteSubkey(hKey, subKey, false); }

LONG SHDeleteKey(HKEY hKey, LPCSTR subKey) { return DeleteSubkey(hKey, subKey, true); }

LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPSTR name, LPDWORD cchName, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD cchClass, FILETIME* lastWriteTime) {
  if (!name || !cchName || reserved || (keyClass && !cchClass)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  KeyContents contents;
  if (LONG error = Resolve(hKey, &key, &contents)) return error;
  // The index refers to a list built afresh on each call. After the subkey at 0 is deleted, the
  // one that was at 1 is found at 0, so a loop that deletes as it goes must not advance.
  if (index >= contents.subkeys.size()) return ERROR_NO_MORE_ITEMS;
  if (LONG error = CopyName(contents.subkeys[index], name, cchName)) return error;
  // Key classes are not stored, so an empty one is reported.
  if (keyClass && *cchClass > 0) *keyClass = '\0';
  if (cchClass) *cchClass = 0;
  ClearTime(lastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumValue(HKEY hKey, DWORD index, LPSTR valueName, LPDWORD cchValueName, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD cbData) {
  if (!valueName || !cchValueName || reserved || (data && !cbData)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  KeyContents contents;
  if (LONG error = Resolve(hKey, &key, &contents)) return error;
  if (index >= contents.values.size()) return ERROR_NO_MORE_ITEMS;
  auto it = std::next(contents.values.begin(), index);
  // The name is copied before the data is tried. If the data then does not fit, `*cchValueName`
  // already holds the bare length, and the caller must set it back to the buffer's size before
  // trying again.
  if (LONG error = CopyName(it->first, valueName, cchValueName)) return error;
  return CopyData(it->second, type, data, cbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR keyClass, LPDWORD cchClass, LPDWORD reserved, LPDWORD subKeys,
                     LPDWORD maxSubKeyLen, LPDWORD maxClassLen, LPDWORD values,
                     LPDWORD maxValueNameLen, LPDWORD maxValueLen, LPDWORD securityDescriptor,
                     FILETIME* lastWriteTime) {
  if (reserved || (keyClass && !cchClass)) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(registryMutex);
  KeyRef key;
  KeyContents contents;
  if (LONG error = Resolve(hKey, &key, &contents)) return error;
  // Name lengths leave out the terminator: for a longest name "Path" the result is 4 and a buffer
  // needs 5. Data is measured in bytes as stored.
  size_t longestKey = 0, longestName = 0, longestData = 0;
  for (const std::string& name : contents.subkeys) longestKey = std::max(longestKey, name.size());
  for (const auto& [name, value] : contents.values) {
    longestName = std::max(longestName, name.size());
    longestData = std::max(longestData, value.data.size());
  }
  if (keyClass && *cchClass > 0) *keyClass = '\0';
  if (cchClass) *cchClass = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(contents.subkeys.size());
  if (maxSubKeyLen) *maxSubKeyLen = static_cast<DWORD>(longestKey);
  if (maxClassLen) *maxClassLen = 0;
  if (values) *values = static_cast<DWORD>(contents.values.size());
  if (maxValueNameLen) *maxValueNameLen = static_cast<DWORD>(longestName);
  if (maxValueLen) *maxValueLen = static_cast<DWORD>(longestData);
  if (securityDescriptor) *securityDescriptor = 0;
  ClearTime(lastWriteTime);
  return ERROR_SUCCESS;
}

namespace {

// What the hives' folder is built from (HiveFolder): the folder is built again only when one of
// these differs from the last time, so that a process (or a test) that moves its home is noticed.
// A home from the user database (no HOME) is looked up every time.
class HiveFolderSources {
 public:
  bool Same() const {
    if (!known_) return false;
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      const char* value = std::getenv(kVariables[i]);
      // Unset and empty count as different: a variable set now must have been present with the
      // same text, and one unset now must have been absent.
      if (value ? !present_[i] || values_[i] != value : present_[i]) return false;
    }
    return true;
  }
  void Take() {
    known_ = false;
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      const char* value = std::getenv(kVariables[i]);
      present_[i] = value != nullptr;
      values_[i] = value ? value : "";
    }
    // Without a usable HOME the snapshot stays unknown, so that Same fails next time and the
    // folder is built again.
    known_ = present_[kHome] && !values_[kHome].empty();
  }

 private:
  static constexpr const char* kVariables[] = {"TAMSEL_HOME", "XDG_CONFIG_HOME", "HOME"};
  // Index of "HOME" in kVariables; the two must be changed together.
  static constexpr size_t kHome = 2;
  bool known_ = false;
  bool present_[std::size(kVariables)] = {};
  std::string values_[std::size(kVariables)];
};

}  // namespace

uint64_t RegistryChangeCount() {
  std::lock_guard<std::mutex> lock(registryMutex);
  static HiveFolderSources sources;
  static std::string folder;
  // How many times the folder came out different, the first call included.
  static uint64_t homes = 0;
  static const std::atomic<uint64_t>* counter = nullptr;
  // Every write through the registry counts itself in shared memory: nothing to look at while the
  // folder stays the same. Without the counter, the folder and the hives themselves are looked at.
  if (!counter || !sources.Same()) {
    // Taken before the folder is built, so that a variable changed in between shows up as a
    // difference at the next call.
    sources.Take();
    std::string now = HiveFolder();
    if (now != folder) {
      ++homes;
      folder = std::move(now);
    }
    counter = HiveChangeCounter(folder);
    // The loads matter here only for their effect on HiveChanges. The second passes false because
    // the first has just read the watch's events for both hives.
    if (!counter) {
      HiveFileAt(UserHivePath()).Load();
      HiveFileAt(MachineHivePath()).Load(false);
    }
  }
  // A generation that moves whenever any of its sources moved: a plain sum could come out the same
  // when the home moved to a folder whose counter is that much lower.
  static uint64_t lastLocal = 0, lastHomes = 0, lastShared = 0, generation = 0;
  // Each source is compared with its own last value. If the home moves and `homes` goes from 1 to
  // 2 while the shared count drops from 7 to 6, both sums are 8, yet the generation advances.
  const uint64_t local = HiveChanges(), shared = counter ? counter->load() : 0;
  if (local != lastLocal || homes != lastHomes || shared != lastShared) {
    lastLocal = local;
    lastHomes = homes;
    lastShared = shared;
    // Moves by one however many changes came since the last call, so callers can tell that
    // something changed, not how often.
    ++generation;
  }
  return generation;
}
