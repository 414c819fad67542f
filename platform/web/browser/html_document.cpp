/*
 * Answers for one document of the control, known by a link and a document number instead of a page
 * pointer. The getters ask the link for the page at each call, so an object that outlives its
 * document answers E_FAIL rather than touching another page. URL and title are read from the page
 * itself, design mode goes through script, and commands are passed on to the shared command
 * functions.
 */
#include "platform/web/browser/html_document.h"

#include <strings.h>

#include <new>

#include "platform/base/taskmem.h"
#include "platform/web/browser/html_parts.h"
#include "platform/web/view/web_engine.h"

namespace {

// The copy comes from the COM task allocator, and the caller frees it with CoTaskMemFree.
HRESULT OutText(const std::string& text, LPSTR* out) {
  *out = CoTaskStrDup(text.c_str());
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// Takes the result of a non-throwing new, so null means out of memory. The interface id is derived
// from the type of the out pointer, so the two cannot disagree.
template <class I, class T>
HRESULT HtmlDocument::HandOut(T* made, I** out) {
  if (!made) return E_OUTOFMEMORY;
  return made->QueryInterface(IID_OF(I), reinterpret_cast<void**>(out));
}

HRESULT HtmlDocument::get_URL(LPSTR* url) {
  if (!url) return E_POINTER;
  *url = nullptr;
  QWebEnginePage* page = link_->PageOf(document_);
  return page ? OutText(EngineUrlText(page->url()), url) : E_FAIL;
}

HRESULT HtmlDocument::get_title(LPSTR* title) {
  if (!title) return E_POINTER;
  *title = nullptr;
  QWebEnginePage* page = link_->PageOf(document_);
  return page ? OutText(page->title().toStdString(), title) : E_FAIL;
}

HRESULT HtmlDocument::get_selection(IHTMLSelectionObject** selection) {
  if (!selection) return E_POINTER;
  *selection = nullptr;
  // Tested before anything is made, so the caller gets no selection object for a document that has
  // gone. The two element getters follow the same order.
  if (!link_->PageOf(document_)) return E_FAIL;
  return HandOut(new (std::nothrow) HtmlSelection(link_, document_), selection);
}

HRESULT HtmlDocument::get_body(IHTMLElement** body) {
  if (!body) return E_POINTER;
  *body = nullptr;
  if (!link_->PageOf(document_)) return E_FAIL;
  return HandOut(new (std::nothrow) HtmlElement(link_, document_, HtmlElement::Which::Body), body);
}

HRESULT HtmlDocument::get_documentElement(IHTMLElement** element) {
  if (!element) return E_POINTER;
  *element = nullptr;
  if (!link_->PageOf(document_)) return E_FAIL;
  return HandOut(new (std::nothrow) HtmlElement(link_, document_, HtmlElement::Which::Root),
                 element);
}

HRESULT HtmlDocument::get_designMode(LPSTR* mode) {
  if (!mode) return E_POINTER;
  return RunForText(link_, document_, QStringLiteral("return {ok: true, v: document.designMode};"),
                    mode);
}

HRESULT HtmlDocument::put_designMode(LPCSTR mode) {
  if (!mode) return E_POINTER;
  // Case does not matter: "ON" and "Off" are taken, while other words, "inherit" among them, give
  // E_INVALIDARG.
  const bool on = strcasecmp(mode, "on") == 0;
  if (!on && strcasecmp(mode, "off") != 0) return E_INVALIDARG;
  // The caller's text only chooses between two fixed scripts and is not put into either.
  return RunForText(link_, document_,
                    on ? QStringLiteral("document.designMode = 'on'; return {ok: true};")
                       : QStringLiteral("document.designMode = 'off'; return {ok: true};"),
                    nullptr);
}

HRESULT HtmlDocument::QueryStatus(const GUID* group, ULONG count, OLECMD commands[], OLECMDTEXT*) {
  // The command text argument is ignored, so a caller asking for a command's name or status text
  // gets none.
  return QueryDocumentCommands(link_, document_, group, count, commands);
}

HRESULT HtmlDocument::Exec(const GUID* group, DWORD id, DWORD execOption, VARIANT* in, VARIANT*) {
  // The output VARIANT is left untouched; the HRESULT is the only answer.
  return ExecDocumentCommand(link_, document_, group, id, execOption, in);
}
