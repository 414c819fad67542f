// Keys as the registry's roots show them. HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE each show one
// hive. HKEY_CLASSES_ROOT shows the per-user classes (user hive, Software\Classes) over the
// machine classes (machine hive, Software\Classes): a key exists when either has it, the
// per-user values win, subkey names are merged. Writes go to the per-user classes; deletes
// remove the key or value from every hive that shows it, so that it is gone from the view.
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/registry/hive.h"

enum class RegRoot { kClasses, kUser, kMachine };

struct KeyRef {
  RegRoot root;
  std::string path;  // below the root; "" is the root itself, which always exists
};

// What a key holds, merged over the hives that show it; subkeys in name order.
struct KeyContents {
  RegValues values;
  std::vector<std::string> subkeys;
};

// ERROR_FILE_NOT_FOUND when the key does not exist; `contents` may be NULL to test existence.
LONG ReadKey(const KeyRef& key, KeyContents* contents);
// Creates the key and its missing parents; `created` says whether it was new.
LONG CreateKey(const KeyRef& key, bool* created);
// Sets a value on an existing key (ERROR_KEY_DELETED when it is gone).
LONG SetValue(const KeyRef& key, const std::string& name, const RegValue& value);
// ERROR_FILE_NOT_FOUND when no hive has the value.
LONG DeleteValue(const KeyRef& key, const std::string& name);
// Deletes a key that is not a root: the whole tree, or only a key without subkeys
// (ERROR_ACCESS_DENIED otherwise). ERROR_FILE_NOT_FOUND when the key does not exist.
LONG DeleteKey(const KeyRef& key, bool tree);
// Writes the hive that takes the key's writes again as it is (ERROR_KEY_DELETED when the key is
// gone).
LONG RewriteKey(const KeyRef& key);
