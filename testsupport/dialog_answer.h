// Answers the next dialog of this layer that shows while a modal loop runs (the next with that
// caption, when one is given), once: the test's answer runs on the dialog from a timer of the
// loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/dialog.h"

namespace tamsel::testing {

class DialogAnswer {
 public:
  explicit DialogAnswer(std::function<void(Dialog&)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
  }
  DialogAnswer(std::string caption, std::function<void(Dialog&)> answer)
      : DialogAnswer(std::move(answer)) {
    caption_ = std::move(caption);
  }
  bool Answered() const { return answered_; }

 private:
  void Look() {
    if (answered_) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = dynamic_cast<Dialog*>(Window::FromWidget(widget));
      if (!dialog || !widget->isVisible() || dialog->Ended()) continue;
      if (!caption_.empty() && dialog->Template().caption != caption_) continue;
      answered_ = true;
      timer_.stop();
      answer_(*dialog);
      return;
    }
  }

  std::function<void(Dialog&)> answer_;
  std::string caption_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace tamsel::testing
