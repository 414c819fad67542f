// The command URLs that may act. A page notes the top-level navigation to a command URL that the
// program's own command, or a user's click on a page of the URL's scheme, started, as the engine
// sends its request out (web_page.h); the scheme handler takes the note when that request
// arrives (scheme_handler.h) and hands the protocol host its initiator. A request that finds no
// note is a page's request, which never runs a command. Notes last a few seconds, so one whose
// request never came acts for nobody. User-interface thread only.
#pragma once

#include <string>

#include "platform/web/request_initiator.h"

class QUrl;

// The serialized origin of an engine URL ("scheme://host[:port]"); the URL's text when it has no
// host of a scheme ("null"); empty for the empty URL (the program).
std::string OriginText(const QUrl& url);

// Notes that the next request for the URL (EngineUrlText) from the initiator's origin comes with
// that initiator.
void GrantCommand(const std::string& url, const RequestInitiator& initiator);

// The initiator of a request for the URL from the origin: the noted one (which is taken), else a
// page's.
RequestInitiator TakeRequestInitiator(const std::string& url, const std::string& origin);
