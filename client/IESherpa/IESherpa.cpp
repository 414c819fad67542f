/*
 * Each request walks one chain afresh: the browser from the source, its document, then the
 * document's selection and range or its command target. No link is cached, so a change of page or
 * source shows at the next call. A link that is missing or fails yields an empty face, which the
 * next step tests before using it. The source is borrowed: this class does not delete it, so it
 * must outlive its use here.
 */
#include "client/IESherpa/IESherpa.h"

#include "Common/ReportMacros.h"
#include "platform/base/taskmem.h"
#include "platform/ui/clipboard_formats.h"

namespace {

// Takes over a string the control allocated: copies it, then frees the original. Null gives an
// empty string, and CoTaskMemFree accepts null.
std::string TakeText(LPSTR text) {
  std::string out = text ? text : "";
  CoTaskMemFree(text);
  return out;
}

// The interface I of an object handed out as IUnknown; the unknown's reference is let go.
template <class I>
Face<I> QueryAndRelease(IUnknown* unknown) {
  Face<I> face;
  if (!unknown) return face;
  I* out = nullptr;
  if (SUCCEEDED(QueryInterfaceOf(unknown, &out)) && out) {
    face = out;
    // The face holds a reference of its own, so the one QueryInterfaceOf returned is let go here.
    out->Release();
  }
  unknown->Release();
  return face;
}

}  // namespace

Face<IWebBrowser2> IESherpa::GetBrowser() {
  return source_ ? source_->GetBrowser() : Face<IWebBrowser2>();
}

Face<IHTMLDocument2> IESherpa::GetDocument() {
  try {
    Face<IWebBrowser2> browser = GetBrowser();
    IUnknown* document = nullptr;
    // Only S_OK counts, so a success code such as S_FALSE also means there is no document.
    if (browser.IsEmpty() || browser->get_Document(&document) != S_OK) return {};
    return QueryAndRelease<IHTMLDocument2>(document);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting HTMLDocument2 Face.");
  }
  return {};
}

Face<IHTMLSelectionObject> IESherpa::GetSelection() {
  try {
    Face<IHTMLDocument2> document = GetDocument();
    IHTMLSelectionObject* selection = nullptr;
    if (document.IsEmpty() || FAILED(document->get_selection(&selection)) || !selection) return {};
    Face<IHTMLSelectionObject> face(selection);
    selection->Release();
    return face;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting selection range.");
  }
  return {};
}

Face<IHTMLTxtRange> IESherpa::GetSelectionRange() {
  try {
    Face<IHTMLSelectionObject> selection = GetSelection();
    IUnknown* range = nullptr;
    if (selection.IsEmpty() || FAILED(selection->createRange(&range))) return {};
    return QueryAndRelease<IHTMLTxtRange>(range);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting selection range.");
  }
  return {};
}

Face<IOleCommandTarget> IESherpa::GetCommandTarget() {
  try {
    Face<IHTMLDocument2> document = GetDocument();
    if (document.IsEmpty()) return {};
    // QueryAndRelease lets go of one reference, and the face lets go of its own at the end of the
    // scope. This extra reference keeps the two balanced.
    document->AddRef();
    return QueryAndRelease<IOleCommandTarget>(document.p);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting command target..");
  }
  return {};
}

void IESherpa::RunCommand(DWORD id) {
  Face<IOleCommandTarget> target = GetCommandTarget();
  if (!target.IsEmpty())
    target->Exec(&CGID_MSHTML, id, OLECMDEXECOPT_DONTPROMPTUSER, nullptr, nullptr);
}

void IESherpa::SelectAll() { RunCommand(IDM_SELECTALL); }

void IESherpa::ClearSelection() { RunCommand(IDM_CLEARSELECTION); }

bool IESherpa::CanCopy() {
  try {
    Face<IOleCommandTarget> target = GetCommandTarget();
    if (target.IsEmpty()) return false;
    OLECMD command{IDM_COPY, 0};
    if (FAILED(target->QueryStatus(&CGID_MSHTML, 1, &command, nullptr))) return false;
    // QueryStatus asks about the command without running it. Only the enabled bit decides, so a
    // command reported as supported but disabled gives false.
    return (command.cmdf & OLECMDF_ENABLED) != 0;
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Checking CanCopy().");
  }
  return false;
}

void IESherpa::Copy() {
  try {
    RunCommand(IDM_COPY);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Doing Copy().");
  }
}

bool IESherpa::Navigate(const std::string& url) {
  try {
    Face<IWebBrowser2> browser = GetBrowser();
    // Success means the browser accepted the call, not that the page has loaded, so a caller that
    // reads the page must first wait for completion.
    return !browser.IsEmpty() && SUCCEEDED(browser->Navigate(url.c_str(), 0, "_top"));
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Navigating to url.");
  }
  return false;
}

std::string IESherpa::GetLocationName() {
  try {
    Face<IWebBrowser2> browser = GetBrowser();
    LPSTR name = nullptr;
    if (!browser.IsEmpty() && SUCCEEDED(browser->get_LocationName(&name))) return TakeText(name);
  } catch (...) {
  }
  return {};
}

std::string IESherpa::GetUrl() {
  try {
    Face<IHTMLDocument2> document = GetDocument();
    LPSTR url = nullptr;
    if (!document.IsEmpty() && SUCCEEDED(document->get_URL(&url))) return TakeText(url);
  } catch (...) {
    REPORT_CAUGHT("An undescribed exception was caught Getting current URL..");
  }
  return {};
}

std::string IESherpa::GetSelectionHtml() {
  // This test comes first, so no range is created when there is nothing to copy.
  if (!CanCopy()) return {};
  Face<IHTMLTxtRange> range = GetSelectionRange();
  LPSTR html = nullptr;
  if (range.IsEmpty() || FAILED(range->get_htmlText(&html))) return {};
  const std::string fragment = TakeText(html);
  // Empty markup gives an empty result rather than a description header around nothing.
  if (fragment.empty()) return {};
  return HtmlFormatOf(fragment, GetUrl());
}

std::string IESherpa::GetSelectionText(bool escape) {
  std::string html = GetSelectionHtml();
  return escape ? EscapeUtf8AsCharRefs(html) : html;
}

std::string IESherpa::GetAllText(bool escape) {
  // The order matters: GetSelectionText reads whatever is selected, so SelectAll must come before
  // it. A selection the user had made is lost, as the last call leaves nothing selected.
  ClearSelection();
  SelectAll();
  std::string text = GetSelectionText(escape);
  ClearSelection();
  return text;
}
