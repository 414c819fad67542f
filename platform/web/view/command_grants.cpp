/*
 * Keeps a queue of one-use notes, each holding a URL's text, an initiator and the time it was
 * made. GrantCommand appends a note; TakeRequestInitiator removes and returns the first whose URL
 * and origin both match, or falls back to a page's initiator. Both drop expired notes first, and
 * no lock guards the queue.
 */
#include "platform/web/view/command_grants.h"

#include <QElapsedTimer>
#include <QUrl>
#include <deque>

namespace {

// How long a note waits for its request.
constexpr qint64 kGrantLifeMs = 10000;

struct Grant {
  std::string url;
  RequestInitiator initiator;
  qint64 at = 0;
};

QElapsedTimer& Clock() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock;
}

std::deque<Grant>& Grants() {
  static std::deque<Grant> grants;
  return grants;
}

// Notes are appended in time order, so the oldest is in front and the loop can stop at the first
// one still fresh.
void DropStale() {
  const qint64 now = Clock().elapsed();
  std::deque<Grant>& grants = Grants();
  while (!grants.empty() && now - grants.front().at > kGrantLifeMs) grants.pop_front();
}

}  // namespace

std::string OriginText(const QUrl& url) {
  if (url.isEmpty()) return {};
  if (url.scheme().isEmpty() || (url.host().isEmpty() && url.scheme() != QLatin1String("file")))
    return url.toString().toStdString();
  std::string origin = url.scheme().toStdString() + "://" + url.host().toStdString();
  if (url.port() != -1) origin += ":" + std::to_string(url.port());
  return origin;
}

void GrantCommand(const std::string& url, const RequestInitiator& initiator) {
  DropStale();
  Grants().push_back({url, initiator, Clock().elapsed()});
}

RequestInitiator TakeRequestInitiator(const std::string& url, const std::string& origin) {
  DropStale();
  std::deque<Grant>& grants = Grants();
  for (auto it = grants.begin(); it != grants.end(); ++it) {
    if (it->url == url && it->initiator.origin == origin) {
      RequestInitiator initiator = it->initiator;
      grants.erase(it);
      return initiator;
    }
  }
  return RequestInitiator::Page(origin);
}
