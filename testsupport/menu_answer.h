// Answers the next popup menu that shows while a modal loop runs, once: it notes the entries'
// texts (a separator as "-") and which are enabled, and chooses the entry of the given text, or
// none (the menu is dismissed) when the text is empty or not there. Through the display, the
// entry is clicked as the user clicks it.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <string>
#include <vector>

#include "testsupport/x_input.h"

namespace tamsel::testing {

class MenuAnswer {
 public:
  explicit MenuAnswer(std::string choose, bool throughDisplay = false)
      : choose_(std::move(choose)), throughDisplay_(throughDisplay) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
  }
  bool Answered() const { return answered_; }
  // The entries of the menu answered.
  const std::vector<std::string>& Entries() const { return entries_; }
  const std::vector<std::string>& EnabledEntries() const { return enabled_; }

 private:
  void Look() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (answered_ || !menu || !menu->isVisible()) return;
    // A click through the display reaches the menu once the display shows it.
    if (throughDisplay_ && !(menu->windowHandle() && menu->windowHandle()->isExposed())) return;
    answered_ = true;
    timer_.stop();
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      std::string text = action->isSeparator() ? "-" : action->text().toStdString();
      std::erase(text, '&');
      entries_.push_back(text);
      if (action->isEnabled() && !action->isSeparator()) enabled_.push_back(text);
      if (!choose_.empty() && text == choose_) chosen = action;
    }
    if (chosen && throughDisplay_) {
      const QPoint middle = menu->mapToGlobal(menu->actionGeometry(chosen).center());
      if (ClickAt(middle.x(), middle.y())) return;
    }
    if (chosen) chosen->trigger();
    menu->hide();
  }

  std::string choose_;
  bool throughDisplay_ = false;
  std::vector<std::string> entries_;
  std::vector<std::string> enabled_;
  QTimer timer_;
  bool answered_ = false;
};

}  // namespace tamsel::testing
