// The contents of one hive in memory: every key by its path from the hive's root, each with its
// values. A path joins key names with backslashes; the root is "". Names compare without regard
// to ASCII case and keep the case they were created with.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/base/unicode.h"

struct NoCaseLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

struct RegValue {
  DWORD type = 0;
  std::string data;  // exactly the bytes stored
  bool operator==(const RegValue&) const = default;
};

// Values by name; "" is the key's default value.
using RegValues = std::map<std::string, RegValue, NoCaseLess>;

class Hive {
 public:
  using Keys = std::map<std::string, RegValues, NoCaseLess>;

  Hive() { keys_.emplace("", RegValues()); }

  // The key's values, or NULL when the key does not exist. The root always exists.
  const RegValues* Find(std::string_view path) const;
  RegValues* Find(std::string_view path);
  // Creates the key and its missing parents (new names take the case given, existing ones keep
  // theirs) and returns its values; `created` (may be NULL) says whether the key was new.
  RegValues& Create(std::string_view path, bool* created = nullptr);
  // Names of the key's direct subkeys, in name order.
  std::vector<std::string> SubkeyNames(std::string_view path) const;
  bool HasSubkeys(std::string_view path) const;
  // Removes the key and everything below it; not for the root.
  void DeleteTree(std::string_view path);

  const Keys& keys() const { return keys_; }
  bool operator==(const Hive&) const = default;

 private:
  Keys keys_;
};

// The key names of a path; empty names (doubled, leading or trailing backslashes) are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path);
std::string JoinKeyPath(std::string_view parent, std::string_view child);
// A key name holds printable characters and no backslash.
bool IsValidKeyName(std::string_view name);
