// The toolbar control: a row (or, with CCS_VERT, a column) of buttons with images from image
// lists, labels from its string list, separators, check and drop-down buttons, tooltips and a
// flat look (TBSTYLE_FLAT: a button is raised under the mouse, sunken while pressed or checked).
// Its records and messages are in toolbar_messages.h. A click sends the parent WM_COMMAND with the
// button's command; a drop-down sends TBN_DROPDOWN; a tooltip is asked of the toolbar itself
// (TTN_GETDISPINFOA), which asks its parent unless a derived class answers.
//
// TB_AUTOSIZE, unless CCS_NORESIZE: a row takes the parent's client width and the height of a
// button and 2 pixels, at the parent's left edge and top (its top kept with CCS_NOMOVEY); a
// column takes the width of a button and 2 pixels and the parent's client height.
#pragma once

#include <memory>

#include "platform/ui/toolbar_messages.h"
#include "platform/ui/window.h"

class ToolbarControl : public Window {
 public:
  ToolbarControl();
  ~ToolbarControl() override;

  // The button under a point of the client area (its index), -1 for none.
  int HitTest(POINT point) const;

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Tooltip requests the toolbar asks itself go to its parent unless a derived class answers
  // them first.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  friend class ToolbarWidget;
  std::unique_ptr<class ToolbarState> state_;
};
