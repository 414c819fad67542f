#include "client/OpenerWatch.h"

#include <memory>
#include <vector>

#include "Common/COM/UrlHandler.h"
#include "Common/ErrorAndMessage.h"
#include "platform/base/messagebox.h"
#include "platform/com/messages.h"
#include "platform/com/module/module_lock.h"

namespace {

constexpr UINT kPollMs = 100;

struct Watched {
  std::unique_ptr<OpenerCheck> check;
  OpenerFailureText text;
};

// The openers this thread watches. While it watches any, its timer runs and the module stays
// loaded (the timer calls into it).
struct ThreadWatch {
  std::vector<Watched> watched;
  UINT_PTR timer = 0;
  ~ThreadWatch() {
    if (timer) ModuleUnlock();
  }
};

thread_local ThreadWatch watch;

struct Failure {
  std::string message;
  const char* caption;
};

std::string FailureMessage(const Watched& opening, const std::string& why) {
  const std::string sentence =
      std::string("Tamsel could not open this ") + opening.text.subject + ": " + why + ".";
  const std::string& url = opening.check->Url();
  const char* lead = opening.text.lead;
  return lead && *lead ? ErrorAndMessage::PlainParagraphs({lead, sentence, url})
                       : ErrorAndMessage::PlainParagraphs({sentence, url});
}

void Poll(HWND, UINT, UINT_PTR, DWORD) {
  std::vector<Failure> failures;
  std::erase_if(watch.watched, [&](Watched& opening) {
    if (!opening.check->Ended()) return false;
    if (std::string why; opening.check->Failed(&why))
      failures.push_back({FailureMessage(opening, why), opening.text.caption});
    return true;
  });
  // The boxes run nested loops, in which this may run again or a new opening start a new timer.
  const bool done = watch.watched.empty() && watch.timer;
  if (done) {
    KillTimer(nullptr, watch.timer);
    watch.timer = 0;
  }
  for (const Failure& failure : failures)
    ErrorAndMessage::Show(failure.message.c_str(), failure.caption, MB_OK | MB_ICONSTOP, "");
  if (done) ModuleUnlock();
}

}  // namespace

bool OpenWatched(const std::string& url, const OpenerFailureText& text) {
  auto check = std::make_unique<OpenerCheck>(url);
  const bool started = !check->Ended() || !check->Failed();
  watch.watched.push_back({std::move(check), text});
  if (!watch.timer) {
    watch.timer = SetTimer(nullptr, 0, kPollMs, &Poll);
    if (watch.timer) ModuleLock();
  }
  return started;
}
