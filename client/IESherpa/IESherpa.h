// IESherpa: drives a hosted web-browser control for the page commands: navigate, copy, select all,
// clear the selection, read the selection as clipboard HTML, read the page's URL and title. Every
// operation catches what goes wrong, reports it, and answers with an empty result, so a page
// command never fails because no page is loaded.
//
// The selection is read through the document, never through the system clipboard: reading it
// neither replaces nor reads the user's clipboard.
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/Face.h"
#include "client/IESherpa/BrowserSource.h"
#include "platform/web/mshtml.h"

class IESherpa {
 public:
  explicit IESherpa(BrowserSource* source = nullptr) : source_(source) {}
  void SetSource(BrowserSource* source) { source_ = source; }

  Face<IWebBrowser2> GetBrowser();
  Face<IHTMLDocument2> GetDocument();
  Face<IHTMLSelectionObject> GetSelection();
  Face<IHTMLTxtRange> GetSelectionRange();
  Face<IOleCommandTarget> GetCommandTarget();

  void SelectAll();
  void ClearSelection();
  // Whether the document has a selection to copy; false without a document.
  bool CanCopy();
  // Copies the selection to the system clipboard.
  void Copy();
  // Navigates the browser's top frame; true when the browser took the URL.
  bool Navigate(const std::string& url);
  // The page's title; empty on any failure.
  std::string GetLocationName();
  // The document's URL; empty on any failure.
  std::string GetUrl();

  // The selection as "HTML Format" text: the description header (with "SourceURL:" and the
  // document's URL) and the selection's markup as the fragment of a document. Empty when nothing
  // is selected.
  std::string GetSelectionHtml();
  // GetSelectionHtml, with every multi-byte UTF-8 sequence turned into a numeric character
  // reference when `escape` is set.
  std::string GetSelectionText(bool escape);
  // The whole page the same way: clears the selection, selects all, reads, clears again.
  std::string GetAllText(bool escape);

 private:
  void RunCommand(DWORD id);

  BrowserSource* source_;
};

// Each UTF-8 sequence of two to four bytes becomes "&#N;" with its code point in decimal; bytes
// below 0x80 stay. A byte that starts no well-formed sequence (a lone continuation byte, a
// sequence cut short by the end or by a byte that is no continuation, an over-long form, a
// surrogate, a code point above U+10FFFF, 0xF8-0xFF) becomes "&#65533;", and the scan goes on
// with the byte after it.
std::string EscapeUtf8AsCharRefs(std::string_view text);
