// The static control: a text, an icon (SS_ICON) or a bitmap (SS_BITMAP) in a QLabel.
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"

namespace {

// A label that tells its window about clicks (SS_NOTIFY).
class ClickableLabel final : public QLabel {
 public:
  ClickableLabel(Window* window, QWidget* parent) : QLabel(parent), window_(window) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && (window_->Style() & SS_NOTIFY) && window_->Handle())
      NotifyParentCommand(window_->Handle(), STN_CLICKED);
    QLabel::mouseReleaseEvent(event);
  }

 private:
  Window* window_;
};

}  // namespace

QWidget* StaticControl::MakeWidget(QWidget* parent) {
  auto* label = new ClickableLabel(this, parent);
  switch (Style() & SS_TYPEMASK) {
    case SS_CENTER:
      label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      break;
    case SS_RIGHT:
      label->setAlignment(Qt::AlignRight | Qt::AlignTop);
      break;
    case SS_ICON:
    case SS_BITMAP:
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      break;
    default:
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      break;
  }
  const DWORD type = Style() & SS_TYPEMASK;
  if (type != SS_ICON && type != SS_BITMAP) {
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromUtf8(Text().c_str()));
  }
  return label;
}

LRESULT StaticControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* label = qobject_cast<QLabel*>(Widget());
  switch (message) {
    case WM_SETTEXT:
      if (label) label->setText(TextOfParam(lParam));
      break;
    case STM_SETICON:
      if (label) label->setPixmap(IconOf(reinterpret_cast<HICON>(wParam)).pixmap(label->size()));
      return 0;
    case STM_SETIMAGE:
      if (label && wParam == IMAGE_ICON)
        label->setPixmap(IconOf(reinterpret_cast<HICON>(lParam)).pixmap(label->size()));
      if (label && wParam == IMAGE_BITMAP)
        label->setPixmap(QPixmap::fromImage(ImageOf(reinterpret_cast<HBITMAP>(lParam))));
      return 0;
    default:
      break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
