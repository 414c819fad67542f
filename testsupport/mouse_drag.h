// Drags through the desktop's drag loop on a real display: the mouse pressed on a widget and
// moved, pressed, in steps to a point of the screen, so that a target in another process answers
// before the button is let go; and a program's drag of files as a file manager offers it.
#pragma once

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace tamsel::testing {

// Presses the left button on the widget at `start` and moves the pressed mouse, in steps, to the
// screen point, where it lets the button go.
inline void DragWithMouse(QWidget* widget, const QPoint& start, const QPoint& screen) {
  const QPoint end = widget->mapFromGlobal(screen);
  QTest::mousePress(widget, Qt::LeftButton, {}, start);
  auto steps = std::make_shared<int>(0);
  auto step = std::make_shared<std::function<void()>>();
  *step = [widget, end, steps, step] {
    if (++*steps < 6) {
      QTest::mouseMove(widget, end - QPoint(0, 6 - *steps));
      QTimer::singleShot(80, *step);
    } else {
      QTest::mouseRelease(widget, Qt::LeftButton, {}, end);
      *step = nullptr;
    }
  };
  QTimer::singleShot(30, *step);
  QTest::mouseMove(widget, start + QPoint(QApplication::startDragDistance() + 8, 0));
}

// A widget whose pressed mouse drags the files, offering copy and move with copy as the default,
// as a file manager offers them; it keeps the effect each drop answered.
class FileDragSource final : public QWidget {
 public:
  explicit FileDragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}
  std::vector<Qt::DropAction> results;

 protected:
  void mousePressEvent(QMouseEvent*) override { pressed_ = true; }
  void mouseReleaseEvent(QMouseEvent*) override { pressed_ = false; }
  void mouseMoveEvent(QMouseEvent*) override {
    if (!pressed_) return;
    pressed_ = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    drag->setMimeData(mime);
    results.push_back(drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
  }

 private:
  QList<QUrl> urls_;
  bool pressed_ = false;
};

}  // namespace tamsel::testing
