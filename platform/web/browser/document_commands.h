// The document's commands (CGID_MSHTML) as the control and its documents run them, and what they
// answer to a status query. Selection commands need a selection; print needs the control's view.
#pragma once

#include "platform/web/browser/page_link.h"
#include "platform/web/docobj.h"

HRESULT QueryDocumentCommands(const PageLinkRef& link, uint64_t document, const GUID* group,
                              ULONG count, OLECMD commands[]);
HRESULT ExecDocumentCommand(const PageLinkRef& link, uint64_t document, const GUID* group, DWORD id,
                            DWORD option, VARIANT* in);
