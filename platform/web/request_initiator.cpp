#include "platform/web/request_initiator.h"

#include <strings.h>

#include <array>

#include "platform/web/protocol_handlers.h"

namespace {

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsCommandPair(std::string_view name, std::string_view value) {
  static constexpr std::array<std::string_view, 4> kCommands = {"activate", "print", "explore",
                                                                "email"};
  if (SameText(name, "ClearIntroHelp") || SameText(name, "ChangeIntroHelp")) return true;
  if (!SameText(name, "cmd")) return false;
  for (std::string_view command : kCommands)
    if (SameText(value, command)) return true;
  return false;
}

}  // namespace

bool IsCommandUrl(std::string_view url) {
  size_t question = url.find('?');
  if (question == std::string_view::npos) return false;
  std::string_view query = url.substr(question + 1);
  while (!query.empty()) {
    size_t amp = query.find('&');
    std::string_view pair = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    size_t eq = pair.find('=');
    std::string_view name = pair.substr(0, eq);
    std::string_view value =
        eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
    if (IsCommandPair(name, value)) return true;
  }
  return false;
}

bool InitiatorMayRequest(std::string_view url, const RequestInitiator& initiator) {
  if (initiator.IsProgram() || !IsCommandUrl(url)) return true;
  std::string scheme = UrlScheme(url);
  return !scheme.empty() && UrlScheme(initiator.origin) == scheme;
}
