/*
 * Keeps a hive's keys in one flat sorted map from full path to values, with no tree of nodes.
 * Parents and children are related only by their paths: everything below a key starts with its
 * path and a backslash, and so lies together in the map. Listing, testing and deleting subkeys
 * therefore start at lower_bound of that prefix and stop at the first path without it. Create
 * keeps the rule that every key's parents exist too.
 */
#include "platform/registry/hive.h"

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// The backslash keeps siblings apart: the prefix of "A" is "A\", which "AB" does not match. The
// root's prefix is empty and matches every key.
std::string ChildPrefix(std::string_view path) {
  return path.empty() ? std::string() : std::string(path) + "\\";
}

}  // namespace

std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    // For "A\\B" the second search ends where it starts, at 2, so the empty name is dropped and
    // "A", "B" remain.
    if (end > start) names.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

std::string JoinKeyPath(std::string_view parent, std::string_view child) {
  if (parent.empty()) return std::string(child);
  if (child.empty()) return std::string(parent);
  return std::string(parent) + "\\" + std::string(child);
}

bool IsValidKeyName(std::string_view name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  return true;
}

const RegValues* Hive::Find(std::string_view path) const {
  auto it = keys_.find(path);
  return it == keys_.end() ? nullptr : &it->second;
}

RegValues* Hive::Find(std::string_view path) {
  auto it = keys_.find(path);
  return it == keys_.end() ? nullptr : &it->second;
}

RegValues& Hive::Create(std::string_view path, bool* created) {
  if (created) *created = false;
  // Starting at the root makes an empty path return the root's values.
  auto it = keys_.find("");
  std::string stored;
  for (const std::string& name : SplitKeyPath(path)) {
    std::string next = JoinKeyPath(stored, name);
    it = keys_.find(next);
    if (it == keys_.end()) {
      it = keys_.emplace(next, RegValues()).first;
      if (created) *created = true;
    }
    // Takes the spelling in the map: with "Software" present, creating "software\New" stores
    // "Software\New".
    stored = it->first;
  }
  return it->second;
}

std::vector<std::string> Hive::SubkeyNames(std::string_view path) const {
  std::vector<std::string> names;
  std::string prefix = ChildPrefix(path);
  for (auto it = keys_.lower_bound(prefix); it != keys_.end(); ++it) {
    if (!StartsWithNoCase(it->first, prefix)) break;
    std::string_view rest = std::string_view(it->first).substr(prefix.size());
    // Under "A", the key "A\B" leaves "B" and is listed; "A\B\C" leaves "B\C", which lies deeper
    // and is skipped.
    if (!rest.empty() && rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

bool Hive::HasSubkeys(std::string_view path) const {
  std::string prefix = ChildPrefix(path);
  auto it = keys_.lower_bound(prefix);
  if (it != keys_.end() && it->first.size() == prefix.size()) ++it;  // the root itself
  return it != keys_.end() && StartsWithNoCase(it->first, prefix);
}

void Hive::DeleteTree(std::string_view path) {
  if (path.empty()) return;
  keys_.erase(std::string(path));
  std::string prefix = ChildPrefix(path);
  auto it = keys_.lower_bound(prefix);
  while (it != keys_.end() && StartsWithNoCase(it->first, prefix)) it = keys_.erase(it);
}
