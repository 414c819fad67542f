// Running a script of the control in its page and waiting for the answer. Scripts run in the
// page's application world: they share the DOM with the page's own scripts but none of their
// variables, so a page cannot see or change what the control keeps there (its text ranges).
#pragma once

#include <QString>
#include <QVariant>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/web/browser/page_link.h"

struct ScriptAnswer {
  HRESULT status = E_FAIL;  // S_OK, E_FAIL (no page, another document, the script failed),
                            // RPC_E_TIMEOUT (no answer within the link's time limit)
  QVariant value;           // what the script's "v" held
};

// Runs `body` inside a function that has T (the control's store in the page: T.ranges, T.next)
// and returns {ok: true, v: value} or {ok: false}; waits in the calling apartment's loop.
ScriptAnswer RunPageScript(const PageLinkRef& link, uint64_t document, const QString& body);

// A JavaScript string literal of UTF-8 text (quotes, backslashes, line ends, '<', '>' and every
// character outside printable ASCII escaped), to put values into script bodies.
QString ScriptLiteral(std::string_view text);
