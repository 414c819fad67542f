/*
 * Status queries and execution share the same two tests, IsKnown and IsEnabled, so a command
 * reported as disabled is also refused when run. Both find the page through the link by document
 * number at each call. Copy and stop are the engine's own actions, print goes to the link's
 * callback, and the rest run as script in the document.
 */
#include "platform/web/browser/document_commands.h"

#include <cstdio>

#include "platform/web/browser/html_parts.h"
#include "platform/web/browser/page_script.h"
#include "platform/web/mshtml.h"

namespace {

// Each id listed here has a case in ExecDocumentCommand; add to both together, or a command
// reported as supported will answer OLECMDERR_E_NOTSUPPORTED.
bool IsKnown(DWORD id) {
  switch (id) {
    case IDM_COPY:
    case IDM_PRINT:
    case IDM_SELECTALL:
    case IDM_BACKCOLOR:
    case IDM_STRIKETHROUGH:
    case IDM_CLEARSELECTION:
    case IDM_STOP:
      return true;
    default:
      return false;
  }
}

bool IsEnabled(QWebEnginePage* page, const PageLink& link, DWORD id) {
  switch (id) {
    case IDM_COPY:
    case IDM_BACKCOLOR:
    case IDM_STRIKETHROUGH:
    case IDM_CLEARSELECTION:
      return page->hasSelection();
    case IDM_STOP:
      return link.loading;
    default:
      return true;
  }
}

// Formats the selection the way the design mode does, then leaves the mode as it was.
QString EditScript(const char* command, const QString& value) {
  // execCommand formats only editable content, hence the design mode around it. The value goes in
  // as script text, so a string must bring its own quotes ('#FF8000') while null goes bare. Both
  // places are filled in one arg call, so a "%1" inside the value would not be replaced.
  return QStringLiteral(
             "var m = document.designMode; document.designMode = 'on';"
             " var done = document.execCommand('%1', false, %2);"
             " document.designMode = m; return {ok: done};")
      .arg(QLatin1String(command), value);
}

// A colour 0x00BBGGRR as "#RRGGBB".
QString CssColour(LONG colour) {
  // Room for "#", six digits and the terminator. 0x000080FF gives FF, 80, 00 from the low byte up,
  // so "#FF8000"; the top byte is ignored.
  char text[8];
  const unsigned c = static_cast<unsigned>(colour);
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return QString::fromLatin1(text);
}

}  // namespace

HRESULT QueryDocumentCommands(const PageLinkRef& link, uint64_t document, const GUID* group,
                              ULONG count, OLECMD commands[]) {
  // A null array is accepted with a count of 0.
  if (!commands && count) return E_POINTER;
  if (!group || *group != CGID_MSHTML) return OLECMDERR_E_UNKNOWNGROUP;
  QWebEnginePage* page = link->PageOf(document);
  for (ULONG i = 0; i < count; ++i) {
    DWORD flags = 0;
    if (IsKnown(commands[i].cmdID)) {
      // Supported does not depend on the page: without one the known commands still get this flag,
      // none is enabled, and the call answers E_FAIL after filling the array.
      flags = OLECMDF_SUPPORTED;
      if (page && IsEnabled(page, *link, commands[i].cmdID)) flags |= OLECMDF_ENABLED;
    }
    commands[i].cmdf = flags;
  }
  return page ? S_OK : E_FAIL;
}

HRESULT ExecDocumentCommand(const PageLinkRef& link, uint64_t document, const GUID* group, DWORD id,
                            DWORD option, VARIANT* in) {
  // The tests run from general to particular (group, id, page, state), so the error names the
  // first thing that does not fit.
  if (!group || *group != CGID_MSHTML) return OLECMDERR_E_UNKNOWNGROUP;
  if (!IsKnown(id)) return OLECMDERR_E_NOTSUPPORTED;
  QWebEnginePage* page = link->PageOf(document);
  if (!page) return E_FAIL;
  if (!IsEnabled(page, *link, id)) return OLECMDERR_E_DISABLED;
  switch (id) {
    case IDM_COPY:
      page->triggerAction(QWebEnginePage::Copy);
      return S_OK;
    case IDM_STOP:
      page->triggerAction(QWebEnginePage::Stop);
      return S_OK;
    case IDM_PRINT:
      // The callback is told whether to prompt: true unless the caller passed
      // OLECMDEXECOPT_DONTPROMPTUSER.
      return link->print ? link->print(option != OLECMDEXECOPT_DONTPROMPTUSER) : E_FAIL;
    case IDM_SELECTALL:
      // The old ranges go first because Chromium ignores addRange while the selection already has
      // one. A document without a body is selected from its root element.
      return RunForText(link, document,
                        QStringLiteral("var s = getSelection(); s.removeAllRanges();"
                                       " var r = document.createRange();"
                                       " r.selectNodeContents(document.body ||"
                                       " document.documentElement); s.addRange(r);"
                                       " return {ok: true};"),
                        nullptr);
    case IDM_CLEARSELECTION:
      return RunForText(link, document,
                        QStringLiteral("getSelection().removeAllRanges(); return {ok: true};"),
                        nullptr);
    case IDM_BACKCOLOR:
      // lVal is meaningful only for VT_I4; other types are refused, not converted.
      if (!in || in->vt != VT_I4) return E_INVALIDARG;
      return RunForText(link, document,
                        EditScript("backColor", QStringLiteral("'%1'").arg(CssColour(in->lVal))),
                        nullptr);
    case IDM_STRIKETHROUGH:
      return RunForText(link, document, EditScript("strikeThrough", QStringLiteral("null")),
                        nullptr);
  }
  return OLECMDERR_E_NOTSUPPORTED;
}
