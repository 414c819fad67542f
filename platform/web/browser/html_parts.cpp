/*
 * Each call on an element, the selection or a range becomes a short script run in the page, and a
 * text answer comes back task-allocated. The objects keep no page content, only the shared link
 * and the number of the document they came from, so a call made after another document became
 * current fails instead of reaching the new one. A range itself lives in the page, in T.ranges:
 * createRange stores it under a number, the range's methods look it up by that number, and its
 * destructor deletes it.
 */
#include "platform/web/browser/html_parts.h"

#include <strings.h>

#include <QWebEngineScript>
#include <new>

#include "platform/base/taskmem.h"
#include "platform/web/browser/page_script.h"

HRESULT RunForText(const PageLinkRef& link, uint64_t document, const QString& body, LPSTR* out) {
  if (out) *out = nullptr;
  ScriptAnswer answer = RunPageScript(link, document, body);
  // By now the output is null, so a failed or timed-out call leaves no stale pointer; without an
  // output the script's status is the whole result.
  if (FAILED(answer.status) || !out) return answer.status;
  *out = CoTaskStrDup(answer.value.toString().toUtf8().constData());
  return *out ? S_OK : E_OUTOFMEMORY;
}

namespace {

QString ElementExpression(HtmlElement::Which which) {
  return which == HtmlElement::Which::Body ? QStringLiteral("document.body")
                                           : QStringLiteral("document.documentElement");
}

}  // namespace

HRESULT HtmlElement::insertAdjacentHTML(LPCSTR where, LPCSTR html) {
  if (!where || !html) return E_POINTER;
  static constexpr const char* kPlaces[] = {"beforeBegin", "afterBegin", "beforeEnd", "afterEnd"};
  const char* place = nullptr;
  // Case does not count, but the page gets the table's spelling: "BEFOREEND" is passed on as
  // "beforeEnd", and a word that matches no entry ends in E_INVALIDARG.
  for (const char* p : kPlaces)
    if (strcasecmp(where, p) == 0) place = p;
  if (!place) return E_INVALIDARG;
  // One arg call fills in all three values in a single pass, so text such as "%2" within the
  // caller's HTML stays as it is.
  return RunForText(link_, document_,
                    QStringLiteral("var e = %1; if (!e) return {ok: false};"
                                   " e.insertAdjacentHTML(%2, %3); return {ok: true};")
                        .arg(ElementExpression(which_), ScriptLiteral(place), ScriptLiteral(html)),
                    nullptr);
}

// The property name enters the script as code, unescaped, so callers must pass fixed names, as the
// two getters below do. A document without the element answers {ok: false}, which becomes E_FAIL.
HRESULT HtmlElement::Markup(const char* property, LPSTR* html) {
  if (!html) return E_POINTER;
  return RunForText(link_, document_,
                    QStringLiteral("var e = %1; return e ? {ok: true, v: e.%2} : {ok: false};")
                        .arg(ElementExpression(which_), QLatin1String(property)),
                    html);
}

HRESULT HtmlElement::get_innerHTML(LPSTR* html) { return Markup("innerHTML", html); }
HRESULT HtmlElement::get_outerHTML(LPSTR* html) { return Markup("outerHTML", html); }

HRESULT HtmlSelection::createRange(IUnknown** range) {
  if (!range) return E_POINTER;
  *range = nullptr;
  // The selection's range is cloned so that it no longer follows the selection. With nothing
  // selected, the range is an empty one at the start of the body, or of the root element if there
  // is no body. T.next starts at 1, so the first range of a document gets number 1, the second 2.
  ScriptAnswer answer = RunPageScript(
      link_, document_,
      QStringLiteral(
          "var s = getSelection(), r;"
          " if (s && s.rangeCount > 0) { r = s.getRangeAt(0).cloneRange(); }"
          " else { r = document.createRange();"
          " r.setStart(document.body || document.documentElement, 0); r.collapse(true); }"
          " var id = T.next++; T.ranges[id] = r; return {ok: true, v: id};"));
  if (FAILED(answer.status)) return answer.status;
  auto* made = new (std::nothrow) HtmlTextRange(link_, document_, answer.value.toInt());
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(range));
}

HRESULT HtmlSelection::empty() {
  return RunForText(link_, document_,
                    QStringLiteral("getSelection().removeAllRanges(); return {ok: true};"),
                    nullptr);
}

HRESULT HtmlSelection::get_type(LPSTR* type) {
  if (!type) return E_POINTER;
  // A bare caret has a range too, but a collapsed one, so it counts as 'None'.
  return RunForText(link_, document_,
                    QStringLiteral("var s = getSelection(); return {ok: true, v: s &&"
                                   " s.rangeCount > 0 && !s.isCollapsed ? 'Text' : 'None'};"),
                    type);
}

// T exists only in bodies run by RunPageScript, so the store is named in full here, and the script
// must run in the same world to find it.
HtmlTextRange::~HtmlTextRange() {
  // The page lets the range go; nobody waits for that.
  if (QWebEnginePage* page = link_->PageOf(document_))
    page->runJavaScript(
        QStringLiteral("if (window.__tamsel) delete window.__tamsel.ranges[%1];").arg(id_),
        QWebEngineScript::ApplicationWorld);
}

HRESULT HtmlTextRange::Run(const QString& body, LPSTR* out) {
  // The number is filled in before the body is appended, so a "%1" in pasted HTML is not taken for
  // a marker.
  return RunForText(
      link_, document_,
      QStringLiteral("var r = T.ranges[%1]; if (!r) return {ok: false}; ").arg(id_) + body, out);
}

HRESULT HtmlTextRange::get_htmlText(LPSTR* html) {
  if (!html) return E_POINTER;
  // The contents are copied into a div that is never attached, so reading the markup leaves the
  // page unchanged.
  return Run(
      QStringLiteral("var d = document.createElement('div');"
                     " d.appendChild(r.cloneContents()); return {ok: true, v: d.innerHTML};"),
      html);
}

HRESULT HtmlTextRange::get_text(LPSTR* text) {
  if (!text) return E_POINTER;
  return Run(QStringLiteral("return {ok: true, v: r.toString()};"), text);
}

HRESULT HtmlTextRange::pasteHTML(LPCSTR html) {
  if (!html) return E_POINTER;
  // Empty HTML just deletes what the range holds. Otherwise the range, collapsed by the deletion,
  // grows around the inserted nodes, so a later select() covers them.
  return Run(QStringLiteral("var h = %1; r.deleteContents();"
                            " if (h) r.insertNode(r.createContextualFragment(h));"
                            " return {ok: true};")
                 .arg(ScriptLiteral(html)),
             nullptr);
}

HRESULT HtmlTextRange::select() {
  // The old ranges must go first: the browser ignores addRange while the selection still has one.
  return Run(QStringLiteral("var s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                            " return {ok: true};"),
             nullptr);
}
