// Who asked for a URL, and which URLs only the program itself or a page of their own scheme may
// ask for.
//
// Command URLs change data or open things: a query pair named "cmd" (any case) whose value is
// "activate", "print", "explore" or "email" (any case), or a pair named "ClearIntroHelp" or
// "ChangeIntroHelp" (any case). Pairs are the "&"-separated parts after the first "?", a name
// before the first "=", compared as written (no percent-decoding), like the page server reads
// them.
#pragma once

#include <string>
#include <string_view>

struct RequestInitiator {
  // The serialized origin of the page that asked ("http://127.0.0.1:8080", "tamsel://navigate",
  // "null" for an opaque origin); empty when the program itself asked.
  std::string origin;

  bool IsProgram() const { return origin.empty(); }
  static RequestInitiator Program() { return {}; }
  static RequestInitiator Page(std::string origin) { return {std::move(origin)}; }
};

bool IsCommandUrl(std::string_view url);

// Whether the request may be served: any URL that is no command; a command URL only for the
// program itself or for a page whose origin has the URL's own scheme.
bool InitiatorMayRequest(std::string_view url, const RequestInitiator& initiator);
