// A stand-in for the desktop's opener (xdg-open) while the holder lives: a script of that name
// first on PATH that records the arguments it was called with, one a line, in a file (written
// whole, so a reader never sees it half written). PATH is as before once the holder goes.
#pragma once

#include <stdlib.h>

#include <string>

#include "platform/base/files.h"

namespace tamsel::testing {

class RecordingOpener {
 public:
  // The script goes into folder/bin; what it records into folder/opened.
  explicit RecordingOpener(const std::string& folder)
      : record_(folder + "/opened"), previousPath_(getenv("PATH") ? getenv("PATH") : "") {
    const std::string bin = folder + "/bin";
    ok_ = CreateDirectories(bin) &&
          WriteFileAtomically(bin + "/xdg-open",
                              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record_ + ".tmp\"\nmv \"" +
                                  record_ + ".tmp\" \"" + record_ + "\"\n",
                              0755);
    if (ok_) setenv("PATH", (bin + ":" + previousPath_).c_str(), 1);
  }
  ~RecordingOpener() { setenv("PATH", previousPath_.c_str(), 1); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  bool ok() const { return ok_; }
  // The file the opener writes when it is called.
  const std::string& record() const { return record_; }

 private:
  std::string record_;
  std::string previousPath_;
  bool ok_ = false;
};

}  // namespace tamsel::testing
