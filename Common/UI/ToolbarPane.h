// ToolbarPane: a child window that hosts a FlatToolbar and sizes it. Commands from the toolbar go
// to the toolbar, then to the pane's parent, then to the pane's command target. The toolbar's state
// poll goes on to the pane's parent. A horizontal pane puts the buttons that do not fit behind the
// toolbar's chevron (the chevron's menu lists them, in order).
#pragma once

#include <memory>

#include "Common/Toolbar/FlatToolbar.h"
#include "platform/ui/window.h"

class ToolbarPane : public Window {
 public:
  static constexpr UINT kToolbarId = 3828;

  ToolbarPane();
  ~ToolbarPane() override;

  // Makes the pane (child, visible) at rect and its toolbar of resource `resourceId` with hot
  // bitmap `hotBitmapId` and mask colour `mask`, vertical when `vertical` is 1, and sizes the pane;
  // with fitToParent the pane takes the parent's client height (vertical) or width (horizontal).
  // False when the toolbar window could not be made.
  bool Create(HWND parent, const RECT& rect, UINT id, UINT resourceId, UINT hotBitmapId,
              BOOL vertical, BOOL fitToParent, COLORREF mask);
  // Sets the pane's width and/or height to the toolbar's extent, without moving it, and lets the
  // toolbar size itself.
  void FitToolbar(BOOL fitWidth, BOOL fitHeight);
  // The parent's layout: the pane takes a band at the top of *area as high as a button and 2
  // pixels, and the area shrinks by it.
  void LayoutInParent(RECT* area);

  FlatToolbar* Toolbar() const { return toolbar_.get(); }
  void SetCommandTarget(Window* target) { commandTarget_ = target; }
  Window* CommandTarget() const { return commandTarget_; }
  // An etched border around the pane (2 pixels inside each edge).
  void SetBorder(bool border) { border_ = border; }
  // A horizontal pane with the centre flag indents its buttons to the middle.
  void SetCentre(bool centre) { centre_ = centre; }
  bool Vertical() const { return vertical_; }

  // The indent that centres buttons `toolbarWidth` wide in `paneWidth` (never negative).
  static int CentringIndent(int paneWidth, int toolbarWidth);
  // Which buttons go behind the chevron: given the widths of the buttons in order (0 for those the
  // owner hides), the room and the chevron's width, the index of the first button that no longer
  // fits, or the count when all fit.
  static size_t FirstOverflowing(const std::vector<int>& widths, int room, int chevronWidth);
  // Puts the buttons that do not fit behind the chevron and brings back those that fit again.
  void UpdateChevron();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT id, int code) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 private:
  void SizeToToolbar(BOOL fitToParent);
  // The client area inside the border.
  RECT Inner() const;

  std::unique_ptr<FlatToolbar> toolbar_;
  Window* commandTarget_ = nullptr;
  UINT edge_ = 6;  // EDGE_ETCHED
  bool border_ = false;
  bool vertical_ = true;
  int lastWidth_ = 0;
  bool centre_ = false;
};
