// A minimal window manager on the test's X display (DISPLAY): twm, which frames every window,
// takes the program's own placement, and gives the keyboard to the window under the pointer.
// Display tests run their windows with it as well as without one. The target links xcb.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "testsupport/child_process.h"
#include "testsupport/program_on_path.h"
#include "testsupport/x_windows.h"

namespace tamsel::testing {

class MinimalWindowManager {
 public:
  // Starts twm with a configuration written into `folder` (fonts of package xfonts-base, no
  // placement by hand) and waits until it manages the display. Missing() tells why not.
  explicit MinimalWindowManager(const std::string& folder) {
    const std::string twm = ProgramOnPath("twm");
    const std::string env = ProgramOnPath("env");
    if (twm.empty() || env.empty()) {
      missing_ = "twm is not installed (package twm)";
      return;
    }
    const std::string config = folder + "/twmrc";
    std::ofstream(config) << "TitleFont \"fixed\"\nResizeFont \"fixed\"\nMenuFont \"fixed\"\n"
                             "IconFont \"fixed\"\nIconManagerFont \"fixed\"\nRandomPlacement\n"
                             "NoGrabServer\n";
    process_ = std::make_unique<ChildProcess>(
        env, std::vector<std::string>{"LC_ALL=C", twm, "-f", config});
    for (int waited = 0; waited < 10000; waited += 50) {
      if (WindowManagerRuns()) return;
      if (process_->Wait(0)) break;
      usleep(50000);
    }
    missing_ = "twm did not start (its fonts come with package xfonts-base)";
    process_.reset();
  }
  // Ends it; the windows it framed go back to the screen.
  ~MinimalWindowManager() = default;

  // Empty when it runs; otherwise why it does not.
  const std::string& Missing() const { return missing_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  std::string missing_;
};

}  // namespace tamsel::testing
