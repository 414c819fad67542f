// An xdg-open of the test's own, first on PATH while the object lives: it writes the argument it
// was given into a file of the test's home, so that a test can see what the code under test asked
// the desktop to open.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/base/files.h"
#include "platform/base/threads.h"

namespace tamsel::testing {

class RecordingOpener {
 public:
  // The script goes into `folder`/bin; what it opens into `folder`/opened.
  explicit RecordingOpener(const std::string& folder)
      : bin_(folder + "/bin"), opened_(folder + "/opened") {
    CreateDirectories(bin_);
    Write("");
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingOpener() { setenv("PATH", oldPath_.c_str(), 1); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // From now on the opener, having recorded what it was handed, takes `seconds` and then fails
  // with the exit code (xdg-open's 3: no method available to open it), as a desktop's opener that
  // looks long for an application and finds none.
  void FailAfter(int seconds, int exitCode = 3) {
    Write("sleep " + std::to_string(seconds) + "\nexit " + std::to_string(exitCode) + "\n");
  }

  // The recording script itself, for a caller that names its opener by path.
  std::string Program() const { return bin_ + "/xdg-open"; }

  // What was opened since the last call; empty when nothing was within a few seconds.
  std::string Opened() const {
    for (int i = 0; i < 500 && !PathFileExists(opened_.c_str()); ++i) Sleep(10);
    std::string text = ReadWholeFile(opened_).value_or("");
    std::remove(opened_.c_str());
    return text;
  }

 private:
  void Write(const std::string& after) {
    WriteFileAtomically(bin_ + "/xdg-open",
                        "#!/bin/sh\nprintf '%s' \"$1\" > \"" + opened_ + ".tmp\"\nmv \"" + opened_ +
                            ".tmp\" \"" + opened_ + "\"\n" + after,
                        0755);
  }

  std::string bin_, opened_, oldPath_;
};

}  // namespace tamsel::testing
