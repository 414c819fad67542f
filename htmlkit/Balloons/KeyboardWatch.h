// What the popup manager watches in its process while help popups are open: the first keystroke
// closes every help and point popup, and a click anywhere goes to the help popup that holds the
// capture (which closes). Other programs' input is never seen.
#pragma once

#include "Common/UI/ApplicationWatch.h"

class PopupManager;

class KeyboardWatch final : public ApplicationWatch {
 public:
  explicit KeyboardWatch(PopupManager* manager) : manager_(manager) {}

 protected:
  bool Watch(QObject* receiver, QEvent* event) override;

 private:
  PopupManager* manager_;
  // A key went down and has not come up or repeated yet.
  bool keyPressed_ = false;
  // A button went down while a popup held the capture.
  bool buttonPressed_ = false;
};
