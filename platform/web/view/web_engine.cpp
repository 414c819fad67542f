/*
 * Prepares the web engine in two stages that must run in order. Before the application object
 * exists, PrepareWebEngine registers the handlers' schemes and remembers them in a sorted list;
 * afterwards the first WebProfile call makes the profile and installs one ProtocolSchemeHandler
 * for each remembered scheme. The list is shared under a mutex, and the view time limit is atomic.
 * EngineUrlText gives the URL form that the notes and the scheme handler both use for matching.
 */
#include "platform/web/view/web_engine.h"

#include <unistd.h>

#include <QApplication>
#include <QThread>
#include <QUrl>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/base/userdirs.h"
#include "platform/web/protocol_handlers.h"
#include "platform/web/protocol_request.h"
#include "platform/web/view/scheme_handler.h"
#include "platform/web/view/user_input.h"

namespace {

// Schemes the engine serves itself, never handed to a protocol handler.
bool IsEngineScheme(const std::string& scheme) {
  static constexpr const char* kOwn[] = {
      "about", "blob",  "chrome",     "data", "file",        "filesystem", "ftp",
      "http",  "https", "javascript", "qrc",  "view-source", "ws",         "wss"};
  return std::any_of(std::begin(kOwn), std::end(kOwn),
                     [&](const char* own) { return scheme == own; });
}

std::mutex schemesMutex;
std::vector<std::string>& PreparedSchemes() {
  static std::vector<std::string> schemes;
  return schemes;
}

std::atomic<DWORD> viewTimeLimit{kDefaultProtocolTimeLimitMs};

}  // namespace

std::vector<std::string> PrepareWebEngine() {
  // Qt takes this attribute and custom schemes only before the application is constructed, so a
  // late call leaves everything as it was.
  if (QCoreApplication::instance()) return {};
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // The engine refuses to start its sandboxed page processes for root; a program run as root
  // (a container's only user) shows its pages without that sandbox rather than not at all.
  if (geteuid() == 0 && !std::getenv("QTWEBENGINE_DISABLE_SANDBOX")) {
    std::fprintf(stderr,
                 "Running as root: web pages are shown without the web engine's sandbox.\n");
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  }
  std::lock_guard<std::mutex> lock(schemesMutex);
  std::vector<std::string>& prepared = PreparedSchemes();
  for (const std::string& scheme : RegisteredProtocolSchemes()) {
    // A scheme already in the list is skipped, so a second early call registers only new ones but
    // still returns the full list.
    if (IsEngineScheme(scheme) ||
        std::find(prepared.begin(), prepared.end(), scheme) != prepared.end())
      continue;
    QWebEngineUrlScheme engineScheme(QByteArray::fromStdString(scheme));
    engineScheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    engineScheme.setFlags(QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(engineScheme);
    prepared.push_back(scheme);
  }
  // IsServedScheme searches with binary_search, which needs this order.
  std::sort(prepared.begin(), prepared.end());
  return prepared;
}

bool IsServedScheme(const std::string& scheme) {
  std::lock_guard<std::mutex> lock(schemesMutex);
  const std::vector<std::string>& prepared = PreparedSchemes();
  return std::binary_search(prepared.begin(), prepared.end(), scheme);
}

QWebEngineProfile* WebProfile() {
  static QWebEngineProfile* profile = nullptr;
  QCoreApplication* app = QCoreApplication::instance();
  // The profile may be made and used only on the application's thread, and a plain
  // QCoreApplication without widgets is not enough.
  if (!qobject_cast<QApplication*>(app) || QThread::currentThread() != app->thread())
    return nullptr;
  if (profile) return profile;
  // Watching starts before the profile exists, so inputs are already being recorded when its first
  // page loads.
  WatchUserInput();
  profile = new QWebEngineProfile(QStringLiteral("Tamsel"), app);
  // The application owns the profile and deletes it; clearing the pointer keeps a later call from
  // returning a dead object.
  QObject::connect(profile, &QObject::destroyed, [] { profile = nullptr; });
  profile->setPersistentStoragePath(QString::fromStdString(DataFolder() + "/WebEngine"));
  profile->setCachePath(QString::fromStdString(CacheFolder() + "/WebEngine"));
  auto* handler = new ProtocolSchemeHandler(profile);
  std::lock_guard<std::mutex> lock(schemesMutex);
  for (const std::string& scheme : PreparedSchemes())
    profile->installUrlSchemeHandler(QByteArray::fromStdString(scheme), handler);
  return profile;
}

std::string EngineUrlText(const QUrl& url) {
  std::string text = url.toString(QUrl::FullyEncoded).toStdString();
  // Only the part from the first '?' on is changed; a URL without one is returned fully encoded.
  size_t query = text.find('?');
  if (query == std::string::npos) return text;
  static constexpr struct {
    const char* escaped;
    char plain;
  } kKept[] = {{"%7B", '{'}, {"%7D", '}'}, {"%7C", '|'}, {"%5E", '^'}, {"%60", '`'}, {"%5C", '\\'}};
  std::string out = text.substr(0, query);
  for (size_t i = query; i < text.size(); ++i) {
    char plain = 0;
    // An escape needs two characters after the '%', so a cut-off one at the end is copied as it
    // is. For "?id=%7B1%7D" the loop meets "%7B", writes '{' and skips the two characters after
    // the '%', giving "?id={1}". Escapes outside the table, such as "%20", stay encoded.
    if (text[i] == '%' && i + 2 < text.size()) {
      for (const auto& k : kKept)
        if (text.compare(i, 3, k.escaped) == 0) plain = k.plain;
    }
    if (plain) {
      out += plain;
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void SetViewProtocolTimeLimit(DWORD milliseconds) { viewTimeLimit = milliseconds; }
DWORD ViewProtocolTimeLimit() { return viewTimeLimit; }
