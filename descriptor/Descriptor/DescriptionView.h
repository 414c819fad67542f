// DescriptionView: the description control's window, a scroll view that shows formatted HTML
// through its own formatter (HtmlPane): white, margins of 0.2 inch, scrolled over the content's
// height. Text without a "<p>" paragraph is shown in the 9-point Verdana paragraph. Over a link
// the pointer is a hand and the link is underlined; a click on it reads its target and does
// nothing more.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "descriptor/HtmlPane/HtmlPane.h"
#include "platform/ui/scroll_view.h"

class DescriptionView final : public ScrollView {
 public:
  DescriptionView();
  ~DescriptionView() override;

  // The text to show: loaded at once when the window exists, else when it is made.
  void SetContent(const std::string& text);
  // The text as loaded (wrapped when it had no paragraph).
  const std::string& Content() const { return content_; }
  HtmlPane& Pane() { return pane_; }
  // The link under the pointer (no reference added); NULL when none.
  IMarkupStylerInfo* HoverLink() const { return hoverLink_.p; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void PrepareAndLoad();
  void Layout();
  void Paint(HDC dc);
  void MouseMove(POINT at);
  void LeftDown(POINT at);
  // The link of the word at the client point; empty when none.
  Face<IMarkupStylerInfo> LinkAt(POINT at);
  void ForgetHover();

  HtmlPane pane_;
  Face<IMarkupStylerInfo> hoverLink_;
  std::string content_;
  bool laidOut_ = false;
};
