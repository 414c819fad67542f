/*
 * Paints a block that moves one pixel with each paint and turns at the ends of its field. While
 * the timer runs, each tick invalidates the window and has it painted at once, and that paint
 * moves the block on. Start needs a window, and the timer ends with Stop or with the window.
 */
#include "browser/TreePane/ActivityIndicator.h"

#include <QPainter>

#include "browser/TreePane/TreePaneIds.h"
#include "platform/com/messages.h"
#include "platform/ui/colors.h"
#include "platform/ui/edges.h"
#include "platform/ui/window_api.h"

ActivityIndicator::~ActivityIndicator() { Stop(); }

void ActivityIndicator::Start() {
  if (timer_ || !Handle()) return;
  timer_ = SetTimer(Handle(), kIndicatorTimer, 70, nullptr);
}

void ActivityIndicator::Stop() {
  if (timer_ && Handle()) KillTimer(Handle(), kIndicatorTimer);
  timer_ = 0;
}

LRESULT ActivityIndicator::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kIndicatorTimer) {
        InvalidateRect(Handle(), nullptr, FALSE);
        UpdateWindow(Handle());
      }
      break;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      QPainter* painter = PaintPainter(wParam);
      if (!painter) return 0;
      RECT field{0, 0, 0, 0};
      GetClientRect(Handle(), &field);
      DrawEdge(*painter, &field, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
      painter->fillRect(field.left, field.top, RectWidth(field), RectHeight(field), Qt::black);
      painter->fillRect(field.left + position_, 3, 12, 4, ColorOf(kBlockColour));
      position_ += step_;
      // In a field 41 wide the block turns back at 28 (28 + 13 = 41) and forward again at 2.
      if (position_ + 13 >= RectWidth(field))
        step_ = -1;
      else if (position_ < 3)
        step_ = 1;
      return 0;
    }
    case WM_DESTROY:
      Stop();
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
