// What the popup manager watches in its process while help popups are open: the first keystroke
// closes every help and point popup, and a click anywhere goes to the help popup that holds the
// capture (which closes). An event filter of this process's application; other programs' input
// is never seen.
#pragma once

#include <QObject>

class PopupManager;

class KeyboardWatch final : public QObject {
 public:
  // Installs itself on the application.
  explicit KeyboardWatch(PopupManager* manager);
  ~KeyboardWatch() override;
  // Watches no more (the object itself may go later).
  void Stop();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  PopupManager* manager_;
  // A key went down and has not come up or repeated yet.
  bool keyPressed_ = false;
  // A button went down while a popup held the capture.
  bool buttonPressed_ = false;
};
