// HtmlMsgBoxWrapper: a message shown as formatted HTML through the popup manager, with the plain
// message box as fallback (Common/ErrorAndMessage.h does the showing).
#pragma once

#include "Common/PopupManager.h"
#include "platform/base/types.h"

class HtmlMsgBoxWrapper {
 public:
  // A new popup manager, one reference for the caller; NULL (reported) when it cannot be made.
  static IPopupManager* CreatePopup();
  // Shows the text (HTML when it begins with "<"; other text is escaped and set as one bold
  // 9-point paragraph) with the caption, the message-box style bits and the help target. Without
  // a popup manager, reports "Failed to contact Balloon for ..." and shows the plain box with a
  // note asking for a repair. The button pressed.
  static SHORT Show(const char* text, const char* caption, UINT style, const char* helpTopic = "");
};
