// The document of a web-browser control and its parts, as components reach them: the document's
// URL, title, selection and edit mode, its body and root element, text ranges of the selection,
// and the document's commands (CGID_MSHTML on its IOleCommandTarget).
//
// A document object stands for the document the control showed when it was handed out: once the
// control has navigated on, or is gone, its calls and those of its ranges fail with E_FAIL.
// Calls that the page answers asynchronously wait in the calling apartment's loop (Qt events,
// posted messages and incoming calls are served meanwhile) and fail with RPC_E_TIMEOUT when the
// page does not answer within the control's document time limit (5 s). Strings are UTF-8;
// out-strings are task-allocated.
#pragma once

#include "platform/com/unknown.h"
#include "platform/web/docobj.h"

struct IHTMLElement;
struct IHTMLSelectionObject;

struct IHTMLDocument2 : IUnknown {
  virtual HRESULT get_URL(LPSTR* url) = 0;
  virtual HRESULT get_title(LPSTR* title) = 0;
  virtual HRESULT get_selection(IHTMLSelectionObject** selection) = 0;
  virtual HRESULT get_body(IHTMLElement** body) = 0;
  // "on" or "off".
  virtual HRESULT get_designMode(LPSTR* mode) = 0;
  // "on" or "off" in any case; E_INVALIDARG for anything else.
  virtual HRESULT put_designMode(LPCSTR mode) = 0;
};
TAMSEL_INTERFACE(IHTMLDocument2, "{332C4425-26CB-11D0-B483-00C04FD90119}")

struct IHTMLDocument3 : IUnknown {
  // The root element (html); its outerHTML is the whole document's markup.
  virtual HRESULT get_documentElement(IHTMLElement** element) = 0;
};
TAMSEL_INTERFACE(IHTMLDocument3, "{3050F485-98B5-11CF-BB82-00AA00BDCE0B}")

struct IHTMLElement : IUnknown {
  // Inserts markup at "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd" (any case).
  virtual HRESULT insertAdjacentHTML(LPCSTR where, LPCSTR html) = 0;
  virtual HRESULT get_innerHTML(LPSTR* html) = 0;
  virtual HRESULT get_outerHTML(LPSTR* html) = 0;
};
TAMSEL_INTERFACE(IHTMLElement, "{3050F1FF-98B5-11CF-BB82-00AA00BDCE0B}")

struct IHTMLSelectionObject : IUnknown {
  // A text range over the selection as it is now (an empty range when nothing is selected);
  // *range answers IHTMLTxtRange.
  virtual HRESULT createRange(IUnknown** range) = 0;
  // Clears the selection.
  virtual HRESULT empty() = 0;
  // "None" when nothing is selected, else "Text".
  virtual HRESULT get_type(LPSTR* type) = 0;
};
TAMSEL_INTERFACE(IHTMLSelectionObject, "{3050F25A-98B5-11CF-BB82-00AA00BDCE0B}")

struct IHTMLTxtRange : IUnknown {
  // The range's markup (the elements it covers, partly covered ones cut to the range).
  virtual HRESULT get_htmlText(LPSTR* html) = 0;
  virtual HRESULT get_text(LPSTR* text) = 0;
  // Replaces what the range covers by the markup (the empty text removes it).
  virtual HRESULT pasteHTML(LPCSTR html) = 0;
  // Makes the range the selection.
  virtual HRESULT select() = 0;
};
TAMSEL_INTERFACE(IHTMLTxtRange, "{3050F220-98B5-11CF-BB82-00AA00BDCE0B}")

// The document's command group and the commands the components use.
inline constexpr GUID CGID_MSHTML = MakeGuid("{DE4BA900-59CA-11CF-9592-444553540000}");
constexpr DWORD IDM_COPY = 15;
constexpr DWORD IDM_PRINT = 27;  // OLECMDEXECOPT_PROMPTUSER shows the print dialog
constexpr DWORD IDM_SELECTALL = 31;
constexpr DWORD IDM_BACKCOLOR = 51;      // in: VT_I4 colour 0x00BBGGRR, on the selection
constexpr DWORD IDM_STRIKETHROUGH = 91;  // on the selection
constexpr DWORD IDM_CLEARSELECTION = 2007;
constexpr DWORD IDM_STOP = 2138;
