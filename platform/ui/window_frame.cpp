#include "platform/ui/window_frame.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace {

// The margins of the window this process last saw framed.
std::optional<QMargins> lastFramed;

bool Shows(const QWidget* window) {
  const QWindow* handle = window->windowHandle();
  return handle && handle->isExposed();
}

bool ShowsNormal(const QWidget* window) {
  return !(window->windowState() &
           (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Whether a window manager would frame the top-level window: it asks for a frame (no pop-up menu
// or tip, no frameless window).
bool AsksForFrame(const QWidget* window) {
  if (!window->isWindow()) return false;
  const Qt::WindowFlags flags = window->windowFlags();
  if (flags & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) return false;
  switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
      return false;
    default:
      return true;
  }
}

QRect ClientFor(const QRect& outer, const QMargins& margins) {
  const QRect client = outer.marginsRemoved(margins);
  return QRect(client.topLeft(), QSize(std::max(client.width(), 0), std::max(client.height(), 0)));
}

// What this layer knows of one top-level window's frame: the margins it had when it last showed,
// and the frame rectangle that waits for it to show. A child object of the window.
class FrameWatch final : public QObject {
 public:
  static constexpr const char* kName = "tamsel-frame-watch";

  static FrameWatch* Of(const QWidget* window) {
    return window->findChild<FrameWatch*>(kName, Qt::FindDirectChildrenOnly);
  }
  static FrameWatch* Make(QWidget* window) {
    if (FrameWatch* watch = Of(window)) return watch;
    return new FrameWatch(window);
  }

  // The margins of the window while it shows, remembered for when it does not.
  void Saw(const QMargins& margins) { seen_ = margins; }
  std::optional<QMargins> LastSeen() const { return seen_; }

  void Wait(const QRect& outer, const QRect& client) {
    waiting_ = outer;
    placed_ = client;
    Follow(window_->windowHandle());
  }
  std::optional<QRect> Waiting() const { return waiting_; }
  void Forget() { waiting_.reset(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_ && event->type() == QEvent::WinIdChange)
      Follow(window_->windowHandle());
    else if ((watched == handle_ && event->type() == QEvent::Expose) ||
             (watched == window_ && event->type() == QEvent::WindowStateChange))
      TakeWaiting();
    return false;
  }

 private:
  explicit FrameWatch(QWidget* window) : QObject(window), window_(window) {
    setObjectName(kName);
    window->installEventFilter(this);
  }

  // Watches the window system's window that the widget has now (it gets another when it is made
  // again).
  void Follow(QWindow* handle) {
    if (handle == handle_) return;
    if (handle_) handle_->removeEventFilter(this);
    handle_ = handle;
    if (handle_) handle_->installEventFilter(this);
  }

  // Once the window shows normal and framed, it takes the frame rectangle that waits, unless it
  // was moved or sized since it was placed.
  void TakeWaiting() {
    if (!Shows(window_)) return;
    const QMargins margins = FrameMargins(window_);
    if (!waiting_ || !ShowsNormal(window_)) return;
    const QRect outer = *std::exchange(waiting_, std::nullopt);
    if (window_->geometry() != placed_) return;
    const QRect client = ClientFor(outer, margins);
    if (client != placed_) window_->setGeometry(client);
  }

  QWidget* window_;
  QPointer<QWindow> handle_;
  std::optional<QMargins> seen_;
  std::optional<QRect> waiting_;
  QRect placed_;
};

}  // namespace

QMargins FrameMargins(const QWidget* window) {
  if (!window->isWindow()) return QMargins();
  QWindow* handle = window->windowHandle();
  if (!AsksForFrame(window)) return handle ? handle->frameMargins() : QMargins();
  FrameWatch* watch = FrameWatch::Of(window);
  const QMargins told = handle ? handle->frameMargins() : QMargins();
  if (Shows(window)) {
    if (watch) watch->Saw(told);
    lastFramed = told;
    return told;
  }
  // A window system that knows the frame before the window shows tells it.
  if (!told.isNull()) return told;
  if (watch && watch->LastSeen()) return *watch->LastSeen();
  return lastFramed.value_or(QMargins());
}

void PlaceFrame(QWidget* window, const QRect& outer) {
  const QRect client = ClientFor(outer, FrameMargins(window));
  if (AsksForFrame(window) && !Shows(window))
    FrameWatch::Make(window)->Wait(outer, client);
  else if (FrameWatch* watch = FrameWatch::Of(window))
    watch->Forget();
  window->setGeometry(client);
}

void PlaceClient(QWidget* window, const QRect& client) {
  if (FrameWatch* watch = FrameWatch::Of(window)) watch->Forget();
  window->setGeometry(client);
}

std::optional<QRect> WaitingFrame(const QWidget* window) {
  const FrameWatch* watch = FrameWatch::Of(window);
  return watch ? watch->Waiting() : std::nullopt;
}
