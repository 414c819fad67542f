/*
 * Scrolls a window's contents by moving its child windows and repainting. SetScrollSizes and
 * WM_SIZE lead to UpdateBars, which decides which bars show and sets their ranges; bar movements,
 * the wheel and UpdateBars itself all end in ScrollToPosition, which clamps the target, stores it
 * in position_ and shifts the children. While code sets the bars, updating_ is on so that their
 * signals do not start another scroll.
 */
#include "platform/ui/scroll_view.h"

#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

#include "platform/ui/window_api.h"
#include "platform/ui/window_events.h"
#include "platform/ui/window_table.h"

// The view's widget: it holds the two scroll bars (no windows of their own) and turns the wheel
// into WM_MOUSEWHEEL.
class ScrollViewWidget final : public PlainWidget {
 public:
  // The bars are stored in the view but are Qt children of this widget, which deletes them. They
  // start hidden, which HasScrollBar reads as absent.
  ScrollViewWidget(QWidget* parent, ScrollView* view) : PlainWidget(parent), view_(view) {
    view->vertical_ = new QScrollBar(Qt::Vertical, this);
    view->horizontal_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {view->vertical_, view->horizontal_}) {
      bar->hide();
      bar->setFocusPolicy(Qt::NoFocus);
      QObject::connect(bar, &QScrollBar::valueChanged, this, [view] { view->BarMoved(); });
    }
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    const HWND hwnd = view_->Handle();
    const int delta = event->angleDelta().y() ? event->angleDelta().y() : event->angleDelta().x();
    // The cast through short keeps the sign: -120 travels as 0xFF88 in the high word, and
    // WindowProc turns it back into -120.
    if (hwnd && delta)
      SendMessage(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(delta))),
                  0);
    event->accept();
  }

 private:
  ScrollView* view_;
};

QWidget* ScrollView::MakeWidget(QWidget* parent) { return new ScrollViewWidget(parent, this); }

// A page or line of 0 or less is derived: a total of 1000 gives a page of 100 and a line of 10,
// and neither falls below 1. Before the widget exists the sizes are only stored, and a later
// WM_SIZE applies them.
void ScrollView::SetScrollSizes(SIZE total, SIZE page, SIZE line) {
  total_ = SIZE{std::max<LONG>(total.cx, 0), std::max<LONG>(total.cy, 0)};
  page_ = SIZE{page.cx > 0 ? page.cx : std::max<LONG>(total_.cx / 10, 1),
               page.cy > 0 ? page.cy : std::max<LONG>(total_.cy / 10, 1)};
  line_ = SIZE{line.cx > 0 ? line.cx : std::max<LONG>(page_.cx / 10, 1),
               line.cy > 0 ? line.cy : std::max<LONG>(page_.cy / 10, 1)};
  UpdateBars();
}

bool ScrollView::HasScrollBar(bool vertical) const {
  const QScrollBar* bar = vertical ? vertical_ : horizontal_;
  // isHidden() reflects the bar's own setting, whereas isVisible() would also be false while the
  // parent window is not shown.
  return bar && !bar->isHidden();
}

RECT ScrollView::GetViewRect() const {
  RECT client{0, 0, 0, 0};
  if (!Handle()) return client;
  GetClientRect(Handle(), &client);
  if (HasScrollBar(true)) client.right -= vertical_->width();
  if (HasScrollBar(false)) client.bottom -= horizontal_->height();
  client.right = std::max(client.right, client.left);
  client.bottom = std::max(client.bottom, client.top);
  return client;
}

void ScrollView::UpdateBars() {
  QWidget* widget = Widget();
  if (!widget || !vertical_ || !horizontal_) return;
  const int extent = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int width = widget->width(), height = widget->height();
  // A bar takes room from the other direction: decide both together.
  bool needV = total_.cy > height, needH = total_.cx > width;
  // With a client of 200 by 100, bars 16 thick and a total of 190 by 150, the vertical bar leaves
  // only 184 across, so the horizontal one is needed too.
  if (needV && !needH) needH = total_.cx > width - extent;
  if (needH && !needV) needV = total_.cy > height - extent;
  const int viewWidth = std::max(width - (needV ? extent : 0), 0);
  const int viewHeight = std::max(height - (needH ? extent : 0), 0);
  // setRange can clamp a bar's value and emit valueChanged while the other bar is not yet set up.
  updating_ = true;
  vertical_->setVisible(needV);
  horizontal_->setVisible(needH);
  vertical_->setGeometry(width - extent, 0, extent, viewHeight);
  horizontal_->setGeometry(0, height - extent, viewWidth, extent);
  // The range ends where the last row touches the bottom of the view: a total of 150 in a view of
  // 84 gives a maximum of 66.
  vertical_->setRange(0, std::max<int>(total_.cy - viewHeight, 0));
  vertical_->setPageStep(std::max<int>(std::min<int>(page_.cy, viewHeight), 1));
  vertical_->setSingleStep(line_.cy);
  horizontal_->setRange(0, std::max<int>(total_.cx - viewWidth, 0));
  horizontal_->setPageStep(std::max<int>(std::min<int>(page_.cx, viewWidth), 1));
  horizontal_->setSingleStep(line_.cx);
  // Keeps the bars above child windows that overlap them.
  vertical_->raise();
  horizontal_->raise();
  updating_ = false;
  // Fits the old position into the new ranges; an axis without a bar returns to 0, which brings
  // its children back.
  ScrollToPosition(POINT{needH ? position_.x : 0, needV ? position_.y : 0});
}

void ScrollView::ScrollToPosition(POINT at) {
  if (!vertical_ || !horizontal_) return;
  const POINT next{std::clamp<LONG>(at.x, 0, horizontal_->maximum()),
                   std::clamp<LONG>(at.y, 0, vertical_->maximum())};
  updating_ = true;
  horizontal_->setValue(next.x);
  vertical_->setValue(next.y);
  updating_ = false;
  const POINT delta{next.x - position_.x, next.y - position_.y};
  // The bars already agree with the position here, so an unchanged one needs no repaint and no
  // OnScrolled.
  if (!delta.x && !delta.y) return;
  position_ = next;
  // Children move against the scroll: going from 0 to 30 takes a child at y 50 to 20. The bars
  // have no window handles and so stay in place.
  for (HWND child : ui_table::ChildWindows(Widget()))
    if (QWidget* moved = ui_table::WidgetOf(child))
      moved->move(moved->pos() - QPoint(delta.x, delta.y));
  InvalidateRect(Handle(), nullptr, TRUE);
  OnScrolled(delta);
}

void ScrollView::BarMoved() {
  // Lets through only changes that did not come from UpdateBars or ScrollToPosition.
  if (updating_) return;
  ScrollToPosition(POINT{horizontal_->value(), vertical_->value()});
}

LRESULT ScrollView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      UpdateBars();
      break;
    case WM_MOUSEWHEEL: {
      const int delta = static_cast<short>(HIWORD(wParam));  // 120 a notch
      // The wheel scrolls sideways only when the horizontal bar is the sole one. A notch moves
      // three lines, and multiplying before dividing keeps partial notches: with a line of 10, a
      // delta of 120 moves 30 up and -40 moves 10 down.
      if (!HasScrollBar(true) && HasScrollBar(false))
        ScrollToPosition(POINT{position_.x - delta * 3 * line_.cx / 120, position_.y});
      else
        ScrollToPosition(POINT{position_.x, position_.y - delta * 3 * line_.cy / 120});
      return 0;
    }
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
