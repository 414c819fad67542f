/*
 * Shows messages as HTML through a popup manager. Show wraps plain text with PlainParagraphs, gets
 * a manager from GetPopupServer and releases it after one message; a failure at either step leads
 * to the same plain message box. FormatString stands apart as a helper for building texts.
 */
#include "Common/ErrorAndMessage.h"

#include <cstdarg>
#include <cstdio>

#include "Common/HtmlEscape.h"
#include "Common/ReportMacros.h"
#include "platform/base/messagebox.h"
#include "platform/com/com.h"

namespace {

constexpr char kPlainTextStyle[] = "<style> p {font: 9pt bold \"Verdana\"} </style>";
constexpr char kRepairNote[] =
    "\n\n(This message includes formatting instructions\nbecause the formatter can't be "
    "contacted.  Please repair\nthe installation by running the Setup program again.)";

}  // namespace

SHORT ErrorAndMessage::Show(const char* text, const char* caption, UINT style,
                            const char* helpTarget) {
  std::string html = text ? text : "";
  // Plain text (names, paths, numbers put into a sentence) shows as it is written.
  if (html.empty() || html[0] != '<') html = PlainParagraphs({html});

  if (IPopupManager* popups = GetPopupServer()) {
    SHORT pressed = 0;
    const HRESULT hr = popups->ShowMessage(html.c_str(), caption, static_cast<LONG>(style),
                                           helpTarget ? helpTarget : "", &pressed);
    // Released before the result is tested, so success and failure both give the reference back.
    popups->Release();
    // A box that could not be shown (no window system in this process) falls back too.
    if (SUCCEEDED(hr)) return pressed;
    REPORT_HRESULT(hr);
  }

  REPORT_FAILURE("Failed to contact Balloon for \"%s\".", html.c_str());
  std::string plain = html + kRepairNote;
  return static_cast<SHORT>(MessageBox(nullptr, plain.c_str(), caption, style));
}

std::string ErrorAndMessage::PlainParagraphs(std::initializer_list<std::string_view> paragraphs) {
  std::string html = kPlainTextStyle;
  for (std::string_view paragraph : paragraphs) html += "<p>" + EscapeHtmlText(paragraph) + "</p>";
  return html;
}

IPopupManager* ErrorAndMessage::GetPopupServer() {
  IPopupManager* popups = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_PopupManager, nullptr, CLSCTX_INPROC_SERVER,
                                IID_OF(IPopupManager), reinterpret_cast<void**>(&popups));
  // A success code with a null pointer also counts as failure, so callers need test only the
  // pointer.
  if (FAILED(hr) || !popups) {
    REPORT_HRESULT(hr);
    return nullptr;
  }
  return popups;
}

std::string ErrorAndMessage::FormatString(const char* format, ...) {
  if (!format) return {};
  va_list args;
  va_start(args, format);
  va_list again;
  // The measuring pass uses up args, so the writing pass needs its own copy.
  va_copy(again, args);
  int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  // A length of 0 or a formatting error (negative) leaves the text empty.
  if (length > 0) {
    text.resize(static_cast<size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  return text;
}
