/*
 * An event filter on the application records the last widget that got a mouse press, mouse release
 * or key press, and when. UserJustActedIn compares that record with a view and a time span, and
 * answers false until WatchUserInput has run.
 */
#include "platform/web/view/user_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class UserInputWatch final : public QObject {
 public:
  explicit UserInputWatch(QObject* parent) : QObject(parent) { clock_.start(); }

  bool ActedIn(const QWidget* view, int withinMs) const {
    const QWidget* target = target_.data();
    // With withinMs 1500, an input at 2000 still counts at 3500 but not at 3501. A target widget
    // since destroyed reads as null and counts as no input.
    if (!view || !target || at_ < 0 || clock_.elapsed() - at_ > withinMs) return false;
    return target == view || view->isAncestorOf(target);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::KeyPress) {
      if (auto* widget = qobject_cast<QWidget*>(watched)) {
        target_ = widget;
        at_ = clock_.elapsed();
      }
    }
    // False lets the event go on to its receiver; the filter only observes.
    return false;
  }

 private:
  QElapsedTimer clock_;
  QPointer<QWidget> target_;
  qint64 at_ = -1;
};

UserInputWatch* watch = nullptr;

}  // namespace

void WatchUserInput() {
  if (watch || !qApp) return;
  watch = new UserInputWatch(qApp);
  QObject::connect(watch, &QObject::destroyed, [] { watch = nullptr; });
  qApp->installEventFilter(watch);
}

bool UserJustActedIn(const QWidget* view, int withinMs) {
  return watch && watch->ActedIn(view, withinMs);
}
