// Who asked for a URL and how, and which URLs only the program itself or a user's click may ask
// for.
//
// Command URLs change data or open things: a query pair named "cmd" (any case) whose value is
// "activate", "print", "explore" or "email" (any case), or a pair named "ClearIntroHelp" or
// "ChangeIntroHelp" (any case). Pairs are the "&"-separated parts after the first "?", a name
// before the first "=", compared as written (no percent-decoding), like the page server reads
// them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class RequestKind {
  // Whatever a page or the engine asks for: sub-resources, frames, redirects, history
  // navigations, scripts, and the program's navigations to stored URLs or URLs handed over by
  // another program. Such a request never runs a command.
  kPage,
  // A top-level navigation that the program started from one of its own commands.
  kProgram,
  // A top-level navigation that a user's click on the page of `origin`, shown at top level,
  // started.
  kUserClick,
};

struct RequestInitiator {
  // The serialized origin of the page that asked ("http://127.0.0.1:8080", "tamsel://navigate",
  // "null" for an opaque origin); empty when the program itself asked.
  std::string origin;
  RequestKind kind = RequestKind::kPage;

  static RequestInitiator Program() { return {{}, RequestKind::kProgram}; }
  static RequestInitiator Page(std::string origin) {
    return {std::move(origin), RequestKind::kPage};
  }
  static RequestInitiator Click(std::string origin) {
    return {std::move(origin), RequestKind::kUserClick};
  }
};

// The names of the kinds in the host's bind string BINDSTRING_REQUEST_KIND: "page", "program",
// "click". An unknown name reads as nothing.
const char* RequestKindName(RequestKind kind);
std::optional<RequestKind> RequestKindNamed(std::string_view name);

bool IsCommandUrl(std::string_view url);

// The page a command URL acts on: the URL without its command pairs (and without the "?" when no
// pair is left). Any other URL comes back unchanged.
std::string WithoutCommands(std::string_view url);

// Whether the request may be served: any URL that is no command; a command URL only for the
// program's own command, or for a user's click on a page whose origin has the URL's own scheme.
bool InitiatorMayRequest(std::string_view url, const RequestInitiator& initiator);
