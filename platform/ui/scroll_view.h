// ScrollView: a window whose content can be larger than its client area. When the content
// (SetScrollSizes, in pixels) does not fit, scroll bars appear at the right and bottom edges and
// the content moves under them: the window's code paints and hit-tests its content at content
// coordinates minus GetScrollPosition(), and its child windows move with the content (a form's
// controls). The scroll bars, the mouse wheel (three lines a step) and ScrollToPosition scroll.
//
//   class Page : public ScrollView {
//    protected:
//     LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
//       if (message == WM_PAINT) { Paint(*PaintPainter(wParam), GetScrollPosition()); return 0; }
//       return ScrollView::WindowProc(message, wParam, lParam);
//     }
//   };
//   page.SetScrollSizes(SIZE{600, 2000});
#pragma once

#include "platform/ui/window.h"

class QScrollBar;

class ScrollView : public Window {
 public:
  // The content's size, the distance a page and a line scroll (0: a tenth of the content, a tenth
  // of the page). Keeps the position within the new range.
  void SetScrollSizes(SIZE total, SIZE page = SIZE{0, 0}, SIZE line = SIZE{0, 0});
  SIZE GetTotalSize() const { return total_; }
  // The content's point shown at the view's top-left; (0, 0) while it fits.
  POINT GetScrollPosition() const { return position_; }
  // Scrolls so that `at` of the content lies at the view's top-left, as far as the content
  // reaches; repaints and moves the child windows along.
  void ScrollToPosition(POINT at);
  // The client area less the scroll bars that are shown.
  RECT GetViewRect() const;
  // Whether a scroll bar is shown (vertical: at the right edge).
  bool HasScrollBar(bool vertical) const;

 protected:
  QWidget* MakeWidget(QWidget* parent) override;
  // WM_SIZE: the scroll bars, then the window's own handling. WM_MOUSEWHEEL (the wheel's delta
  // in the high word of wParam, 120 a notch) scrolls three lines a notch.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // After the position changed by `delta` (the window is repainted already).
  virtual void OnScrolled(POINT delta) { (void)delta; }

 private:
  friend class ScrollViewWidget;
  void UpdateBars();
  void BarMoved();

  SIZE total_{0, 0};
  SIZE page_{0, 0};
  SIZE line_{0, 0};
  POINT position_{0, 0};
  QScrollBar* vertical_ = nullptr;
  QScrollBar* horizontal_ = nullptr;
  bool updating_ = false;
};
