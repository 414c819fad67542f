// Answers the next popup menu that shows while a modal loop runs, once: it notes the entries'
// texts (a separator as "-") and chooses the entry of the given text, or none (the menu is
// dismissed) when the text is empty or not there.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <string>
#include <vector>

namespace tamsel::testing {

class MenuAnswer {
 public:
  explicit MenuAnswer(std::string choose) : choose_(std::move(choose)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
  }
  bool Answered() const { return answered_; }
  // The entries of the menu answered.
  const std::vector<std::string>& Entries() const { return entries_; }

 private:
  void Look() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (answered_ || !menu || !menu->isVisible()) return;
    answered_ = true;
    timer_.stop();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      std::string text = action->isSeparator() ? "-" : action->text().toStdString();
      std::erase(text, '&');
      entries_.push_back(text);
      if (!choose_.empty() && text == choose_) chosen = action;
    }
    if (chosen) chosen->trigger();
    menu->hide();
  }

  std::string choose_;
  std::vector<std::string> entries_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace tamsel::testing
