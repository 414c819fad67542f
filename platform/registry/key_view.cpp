/*
 * Carries out key operations on the one or two hives behind a root. LocationsOf turns a KeyRef
 * into places in hives; ReadKey loads and merges them, and the other calls start with it, so that
 * a missing key or unusable hive is found before anything is written. Changes then run inside
 * HiveFile::Update, on the newest contents under the file lock, where conditions another process
 * may have altered are checked again.
 */
#include "platform/registry/key_view.h"

#include <set>

#include "platform/base/syserror.h"
#include "platform/registry/hive_file.h"

namespace {

constexpr const char* kClassesPath = "Software\\Classes";

struct Location {
  HiveFile* file;
  std::string path;  // from the hive's root
};

// The hives that show a key, the one that takes writes first.
std::vector<Location> LocationsOf(const KeyRef& key) {
  switch (key.root) {
    case RegRoot::kUser:
      return {{&HiveFileAt(UserHivePath()), key.path}};
    case RegRoot::kMachine:
      return {{&HiveFileAt(MachineHivePath()), key.path}};
    case RegRoot::kClasses:
      break;
  }
  // Both hives keep the classes under the same path. The user hive comes first, which makes it win
  // when reading and receive the writes.
  std::string path = JoinKeyPath(kClassesPath, key.path);
  return {{&HiveFileAt(UserHivePath()), path}, {&HiveFileAt(MachineHivePath()), path}};
}

}  // namespace

LONG ReadKey(const KeyRef& key, KeyContents* contents) {
  // A root exists even when no hive holds its path, for example before any class was registered.
  bool found = key.path.empty();
  std::set<std::string, NoCaseLess> subkeys;
  for (const Location& at : LocationsOf(key)) {
    if (LONG error = at.file->Load()) return error;
    const Hive& hive = at.file->contents();
    const RegValues* values = hive.Find(at.path);
    if (!values) continue;
    found = true;
    // An existence test stops at the first hive that has the key, so the second may not have been
    // loaded.
    if (!contents) return ERROR_SUCCESS;
    // insert leaves names already present alone, which is what gives the user hive precedence.
    contents->values.insert(values->begin(), values->end());  // earlier hives win
    for (std::string& name : hive.SubkeyNames(at.path)) subkeys.insert(std::move(name));
  }
  if (!found) return ERROR_FILE_NOT_FOUND;
  if (contents) contents->subkeys.assign(subkeys.begin(), subkeys.end());
  return ERROR_SUCCESS;
}

LONG CreateKey(const KeyRef& key, bool* created) {
  *created = false;
  LONG error = ReadKey(key, nullptr);
  // Also the way out for a key that exists: the result is then ERROR_SUCCESS and `*created` stays
  // false.
  if (error != ERROR_FILE_NOT_FOUND) return error;
  Location target = LocationsOf(key).front();
  return target.file->Update([&](Hive& hive) {
    hive.Create(target.path, created);
    return ERROR_SUCCESS;
  });
}

LONG SetValue(const KeyRef& key, const std::string& name, const RegValue& value) {
  if (LONG error = ReadKey(key, nullptr))
    return error == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : error;
  // Through the merged view the per-user key is made when only the machine has it.
  bool mayCreate = key.root == RegRoot::kClasses;
  Location target = LocationsOf(key).front();
  return target.file->Update([&](Hive& hive) {
    // The key may have gone between ReadKey and the lock. Without this test, Create would bring a
    // deleted key back.
    if (!mayCreate && !hive.Find(target.path)) return ERROR_KEY_DELETED;
    hive.Create(target.path)[name] = value;
    return ERROR_SUCCESS;
  });
}

LONG RewriteKey(const KeyRef& key) {
  if (LONG error = ReadKey(key, nullptr))
    return error == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : error;
  return LocationsOf(key).front().file->Rewrite();
}

LONG DeleteValue(const KeyRef& key, const std::string& name) {
  KeyContents contents;
  if (LONG error = ReadKey(key, &contents))
    return error == ERROR_FILE_NOT_FOUND ? ERROR_KEY_DELETED : error;
  // This read also loaded both hives of the merged view, so the loop can use their cached
  // contents.
  if (!contents.values.count(name)) return ERROR_FILE_NOT_FOUND;
  for (const Location& at : LocationsOf(key)) {
    const RegValues* values = at.file->contents().Find(at.path);
    if (!values || !values->count(name)) continue;
    LONG error = at.file->Update([&](Hive& hive) {
      // If another process removed the key or value meanwhile, nothing changes and Update has
      // nothing to write.
      if (RegValues* now = hive.Find(at.path)) now->erase(name);
      return ERROR_SUCCESS;
    });
    if (error) return error;
  }
  return ERROR_SUCCESS;
}

LONG DeleteKey(const KeyRef& key, bool tree) {
  if (key.path.empty()) return ERROR_ACCESS_DENIED;
  KeyContents contents;
  if (LONG error = ReadKey(key, &contents)) return error;
  // Judged on the merged subkeys, before any hive is touched: a subkey in the machine hive alone
  // also stops the deletion.
  if (!tree && !contents.subkeys.empty()) return ERROR_ACCESS_DENIED;
  for (const Location& at : LocationsOf(key)) {
    if (!at.file->contents().Find(at.path)) continue;
    LONG error = at.file->Update([&](Hive& hive) {
      // Asked again under the lock, since another process may have added a subkey after the read.
      if (!tree && hive.HasSubkeys(at.path)) return ERROR_ACCESS_DENIED;
      hive.DeleteTree(at.path);
      return ERROR_SUCCESS;
    });
    if (error) return error;
  }
  return ERROR_SUCCESS;
}
