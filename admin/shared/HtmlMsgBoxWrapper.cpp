/*
 * Forwards both calls to ErrorAndMessage and keeps no state, so popup creation and display are
 * decided there.
 */
#include "admin/shared/HtmlMsgBoxWrapper.h"

#include "Common/ErrorAndMessage.h"

IPopupManager* HtmlMsgBoxWrapper::CreatePopup() { return ErrorAndMessage::GetPopupServer(); }

SHORT HtmlMsgBoxWrapper::Show(const char* text, const char* caption, UINT style,
                              const char* helpTopic) {
  return ErrorAndMessage::Show(text, caption, style, helpTopic);
}
