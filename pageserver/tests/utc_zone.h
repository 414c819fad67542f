// Local time is UTC while the holder lives, so that the dates the pages show read the same on
// every machine (child processes started meanwhile inherit it).
#pragma once

#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace pageservertest {

class UtcZone {
 public:
  UtcZone() {
    if (const char* zone = getenv("TZ")) previous_ = zone;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZone() {
    if (previous_)
      setenv("TZ", previous_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace pageservertest
