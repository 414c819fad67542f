/*
 * Builds tamsel: navigation URLs by joining the id and a command given as text or by index.
 */
#include "client/NavigateUrl.h"

std::string BuildNavigateUrl(const GUID& id, std::string_view command) {
  std::string url = "tamsel://navigate?id=" + GuidToString(id);
  if (!command.empty()) {
    url += "&cmd=";
    url += command;
  }
  return url;
}

std::string BuildNavigateUrlForCommand(const GUID& id, int commandIndex) {
  static constexpr const char* kCommands[] = {"details", "activate", "print", "email", "explore"};
  // Index 1 adds "&cmd=activate"; -1 or 5 passes an empty command, which adds nothing.
  const bool known = commandIndex >= 0 && commandIndex < 5;
  return BuildNavigateUrl(id, known ? kCommands[commandIndex] : "");
}
