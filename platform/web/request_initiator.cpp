/*
 * Decides from a URL's query whether it is a command, strips such pairs, and judges whether an
 * initiator may request it. IsCommandUrl and WithoutCommands split the query with the same walker
 * and test pairs with the same predicate, so they agree on what a command is. InitiatorMayRequest
 * looks at the initiator only once a URL has proved to be a command.
 */
#include "platform/web/request_initiator.h"

#include <strings.h>

#include <array>

#include "platform/web/protocol_handlers.h"

namespace {

// Sizes are compared first because the views need not end in a null and strncasecmp reads up to
// a.size() characters of both.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsCommandPair(std::string_view pair) {
  static constexpr std::array<std::string_view, 4> kCommands = {"activate", "print", "explore",
                                                                "email"};
  // Without "=", eq is npos: the name is the whole pair and the value empty, so a bare "cmd" is no
  // command but a bare "ClearIntroHelp" is.
  const size_t eq = pair.find('=');
  const std::string_view name = pair.substr(0, eq);
  const std::string_view value =
      eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1);
  if (SameText(name, "ClearIntroHelp") || SameText(name, "ChangeIntroHelp")) return true;
  if (!SameText(name, "cmd")) return false;
  for (std::string_view command : kCommands)
    if (SameText(value, command)) return true;
  return false;
}

// Calls `each` with every pair of the query, in order.
template <class F>
void ForEachPair(std::string_view query, F&& each) {
  // "a&&b" yields "a", "" and "b"; a trailing "&" yields no last empty pair.
  while (!query.empty()) {
    const size_t amp = query.find('&');
    each(query.substr(0, amp));
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
}

constexpr std::array<std::pair<RequestKind, const char*>, 3> kKindNames = {
    {{RequestKind::kPage, "page"},
     {RequestKind::kProgram, "program"},
     {RequestKind::kUserClick, "click"}}};

}  // namespace

const char* RequestKindName(RequestKind kind) {
  for (const auto& [k, name] : kKindNames)
    if (k == kind) return name;
  // A value outside the table gets the kind with the fewest rights.
  return "page";
}

std::optional<RequestKind> RequestKindNamed(std::string_view name) {
  for (const auto& [kind, n] : kKindNames)
    if (name == n) return kind;
  return std::nullopt;
}

bool IsCommandUrl(std::string_view url) {
  const size_t question = url.find('?');
  if (question == std::string_view::npos) return false;
  bool command = false;
  ForEachPair(url.substr(question + 1), [&](std::string_view pair) {
    if (IsCommandPair(pair)) command = true;
  });
  return command;
}

std::string WithoutCommands(std::string_view url) {
  if (!IsCommandUrl(url)) return std::string(url);
  const size_t question = url.find('?');
  std::string query;
  ForEachPair(url.substr(question + 1), [&](std::string_view pair) {
    // "?a=1&cmd=print&b=2" becomes "?a=1&b=2"; "?cmd=print" loses its "?" too.
    if (IsCommandPair(pair)) return;
    if (!query.empty()) query += '&';
    query += pair;
  });
  std::string out(url.substr(0, question));
  if (!query.empty()) out += '?' + query;
  return out;
}

bool InitiatorMayRequest(std::string_view url, const RequestInitiator& initiator) {
  if (!IsCommandUrl(url)) return true;
  switch (initiator.kind) {
    case RequestKind::kProgram:
      return true;
    case RequestKind::kUserClick: {
      const std::string scheme = UrlScheme(url);
      // Without the empty check, a URL and an origin that both lack a scheme would match.
      return !scheme.empty() && UrlScheme(initiator.origin) == scheme;
    }
    case RequestKind::kPage:
      break;
  }
  return false;
}
