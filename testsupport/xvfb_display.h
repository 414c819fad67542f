// A virtual X display for tests that need a real window system (drag and drop, the clipboard
// between processes, screenshots): an Xvfb server of the test's own on a free display number.
#pragma once

#include <sys/types.h>

#include <string>

namespace tamsel::testing {

class XvfbDisplay {
 public:
  XvfbDisplay() = default;
  // Stops the server.
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // Starts Xvfb with one screen of width x height pixels at 24 bits and waits until it takes
  // clients; then DISPLAY names it and QT_QPA_PLATFORM is "xcb". False with the reason in *why
  // when there is no Xvfb or it does not start.
  bool Start(int width, int height, std::string* why);
  // ":<n>", empty before Start succeeded.
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace tamsel::testing
