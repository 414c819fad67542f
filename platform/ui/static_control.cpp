// The static control: a text, an icon (SS_ICON) or a bitmap (SS_BITMAP) in a QLabel.
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <algorithm>

#include "platform/ui/control_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/images.h"

namespace {

// A label that tells its window about clicks (SS_NOTIFY), and shows a path shortened in its middle
// to fit its width (SS_PATHELLIPSIS).
class ClickableLabel final : public QLabel {
 public:
  ClickableLabel(Window* window, QWidget* parent) : QLabel(parent), window_(window) {}

  // Keeps the whole text beside the shown one, because a shortened path cannot be lengthened again
  // from what the label displays.
  void SetShownText(const QString& text) {
    full_ = text;
    if (window_->Style() & SS_PATHELLIPSIS)
      setText(fontMetrics().elidedText(full_, Qt::ElideMiddle, std::max(width(), 1)));
    else
      setText(text);
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    // Shortens anew from the whole text, so a wider label shows more of the path.
    if (window_->Style() & SS_PATHELLIPSIS) SetShownText(full_);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The parent hears of a click when the left button is released, and only if the style asks for
    // it.
    if (event->button() == Qt::LeftButton && (window_->Style() & SS_NOTIFY) && window_->Handle())
      NotifyParentCommand(window_->Handle(), STN_CLICKED);
    QLabel::mouseReleaseEvent(event);
  }

 private:
  Window* window_;
  QString full_;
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
  // Icons and bitmaps arrive later by message, so the window text is not shown for them.
  if (type != SS_ICON && type != SS_BITMAP) {
    // A shortened path has to stay on one line; other text may wrap.
    label->setWordWrap(!(Style() & SS_PATHELLIPSIS));
    // Otherwise QLabel guesses the format and could render text that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->SetShownText(QString::fromUtf8(Text().c_str()));
  }
  return label;
}

LRESULT StaticControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* label = dynamic_cast<ClickableLabel*>(Widget());
  switch (message) {
    case WM_SETTEXT:
      // Updates the label, then goes on to the base handling below.
      if (label) label->SetShownText(TextOfParam(lParam));
      break;
    case STM_SETICON:
      // The icon is rendered for the label's present size, while a bitmap below keeps its own.
      if (label) label->setPixmap(IconOf(reinterpret_cast<HICON>(wParam)).pixmap(label->size()));
      return 0;
    case STM_SETIMAGE:
      // Here wParam tells the kind of image and lParam carries the handle; STM_SETICON has the
      // handle in wParam.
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
