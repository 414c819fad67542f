// ActivityIndicator: the tree pane's small sign that a page loads: a sunken edge around a black
// field in which a 12 by 4 pixel block moves to and fro while it runs.
#pragma once

#include "platform/ui/colors.h"
#include "platform/ui/window.h"

class ActivityIndicator final : public Window {
 public:
  static constexpr COLORREF kBlockColour = 0x7FD499;  // RGB(0x99, 0xD4, 0x7F)

  ~ActivityIndicator() override;

  // Starts the timer (70 ms) when it is not running.
  void Start();
  void Stop();
  bool Running() const { return timer_ != 0; }
  int Position() const { return position_; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT_PTR timer_ = 0;
  int position_ = 0;
  int step_ = 1;
};
