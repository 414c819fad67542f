/*
 * Keeps the running account of one capture. StartFetch admits a source, DownloadLimits caps its
 * transfer, and the bytes reported through Fetched shrink what later calls grant; the clock runs
 * from construction.
 */
#include "envelopes/Envelopes/CaptureSession.h"

#include <algorithm>

CaptureSession::Budget& CaptureSession::DefaultBudget() {
  static Budget budget;
  return budget;
}

CaptureSession::CaptureSession(std::string folder, bool localSources, Budget budget)
    : folder_(std::move(folder)),
      localSources_(localSources),
      budget_(budget),
      start_(std::chrono::steady_clock::now()) {}

const std::string* CaptureSession::NameOf(const std::string& url) const {
  auto found = names_.find(url);
  return found == names_.end() ? nullptr : &found->second;
}

void CaptureSession::Keep(const std::string& url, const std::string& name) {
  names_[url] = name;
  taken_.insert(name);
}

std::chrono::seconds CaptureSession::TimeLeft() const {
  // Whole seconds, rounded down: 299.9 s spent of 300 still leaves 1.
  const auto spent =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_);
  return spent >= budget_.maxTime ? std::chrono::seconds(0) : budget_.maxTime - spent;
}

uint64_t CaptureSession::BytesLeft() const {
  // Fetched may carry the total past the budget; without this test the unsigned subtraction would
  // wrap to a huge allowance.
  return bytes_ >= budget_.maxBytes ? 0 : budget_.maxBytes - bytes_;
}

bool CaptureSession::StartFetch() {
  if (sources_ >= budget_.maxSources || BytesLeft() == 0 || TimeLeft().count() <= 0) return false;
  ++sources_;
  return true;
}

DownloadAgent::Limits CaptureSession::DownloadLimits() const {
  DownloadAgent::Limits limits;
  limits.maxBytes = std::min(limits.maxBytes, BytesLeft());
  const long seconds = static_cast<long>(TimeLeft().count());
  // Time can run out after StartFetch agreed, so the timeout never drops below 1 second. With 12 s
  // left it is at most 12, and connecting gets no longer than that.
  limits.timeoutSeconds = std::max(1L, std::min(limits.timeoutSeconds, seconds));
  limits.connectTimeoutSeconds = std::min(limits.connectTimeoutSeconds, limits.timeoutSeconds);
  return limits;
}
