// ErrorAndMessage: error and information boxes shown as formatted HTML through the popup manager
// (Common/PopupManager.h). A box is always shown: without a popup manager the platform's plain
// message box shows the HTML text with a note that asks the user to repair the installation.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Common/PopupManager.h"
#include "platform/base/types.h"

class ErrorAndMessage {
 public:
  // Shows text (HTML when it begins with "<"; other text is plain: escaped and wrapped in a style
  // element and one paragraph) with the caption, the message-box style bits and the help
  // button's target (a web address or empty). Returns the button pressed. Without a popup
  // manager, or when it cannot show its box, reports "Failed to contact Balloon for "<text>"."
  // (type 8, "General failure") before the plain box is shown.
  static SHORT Show(const char* text, const char* caption, UINT style, const char* helpTarget);

  // Plain texts, escaped, as the paragraphs of a message in the style Show gives plain text.
  static std::string PlainParagraphs(std::initializer_list<std::string_view> paragraphs);

  // A new popup manager (CLSCTX_INPROC_SERVER), one reference for the caller; NULL after
  // reporting "A COM interface method returned 0x%08lx" when it cannot be created.
  static IPopupManager* GetPopupServer();

  // printf-style formatting of a message text.
  static std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
