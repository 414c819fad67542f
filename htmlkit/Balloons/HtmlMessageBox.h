// The HTML message box: a modal dialog with a message in HTML (shown by an HTML button), the icon
// and the row of answer buttons that the message-box style bits choose, answering the codes a
// message box answers. It grows to its text within the available area of the screen; a longer
// text scrolls, the buttons stay in sight. Escape and the close box answer the box's safe button:
// Cancel, else No, else OK (Abort for Abort, Retry, Ignore).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Common/COM/Face.h"
#include "Common/PopupManager.h"
#include "htmlkit/interfaces/MarkupKnob.h"
#include "platform/ui/dialog.h"

// The buttons of a message-box style, in display order: their answer codes (IDOK ... IDHELP).
std::vector<int> MessageBoxButtons(UINT style);
// The index into MessageBoxButtons of the default button.
int MessageBoxDefaultIndex(UINT style);
// What Escape and the close box answer.
int MessageBoxSafeAnswer(UINT style);

class HtmlMessageBox final : public Dialog {
 public:
  HtmlMessageBox(std::string html, std::string caption, UINT style, std::string helpTarget);
  ~HtmlMessageBox() override;

  // Runs the box modally without an owner: the code of the button that ended it, -1 when the
  // dialog could not be made.
  INT_PTR Run();

  // The planned and the final rectangle of the text (client coordinates), after the layout.
  RECT TextRect() const { return textRect_; }

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // False when the icon control is missing.
  bool Layout();
  // Shows the text control in a scrolled view `height` pixels tall at its place `text` (client
  // coordinates), the text laid out for the width beside the scroll bar; the view's rectangle.
  RECT ScrollText(const RECT& text, int height);
  void OpenHelpTarget();
  void ShowHelp();
  HWND DefaultButton() const;

  std::string html_;
  std::string shown_;  // html_ with its long runs made breakable
  std::string caption_;
  UINT style_;
  int defaultIndex_;
  Face<IPopupManager> popupManager_;
  Face<IMarkupKnob> textControl_;
  RECT textRect_{0, 0, 0, 0};
  HWND htmlWnd_ = nullptr;
  int iconId_ = 0;
  std::string helpTarget_;
  std::vector<int> buttons_;
  std::vector<std::unique_ptr<Window>> buttonWindows_;
};
