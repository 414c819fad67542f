// The base of every page of the web profile (web_engine.h): where a page's requests for the served
// schemes (those with a protocol handler) get their kind (request_initiator.h).
//
// - A top-level navigation to a command URL is noted as one that may act (command_grants.h) when
//   the program started it from one of its own commands (LoadCommand), or when it follows a link
//   of a page of the URL's scheme shown at top level and the user has just clicked or pressed a
//   key in the page's view. Anything else (sub-resources, frames, redirects, history
//   navigations, reloads, scripts, the program's plain loads) is a page's request, which the
//   protocol host refuses for a command URL.
// - A redirect into a command URL is refused here, before it reaches the host.
// - A page of a served scheme is never framed by a page of another origin: the frame's
//   navigation and its request are refused.
#pragma once

#include <QElapsedTimer>
#include <QWebEnginePage>
#include <memory>
#include <string>

class QWebEngineUrlRequestInfo;

class WebPage : public QWebEnginePage {
 public:
  explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);
  ~WebPage() override;

  // Loads the URL as the program's own command: a command URL acts.
  void LoadCommand(const QUrl& url);
  // Loads the URL in place of a navigation of the page's own (a link the user followed): a
  // command URL does not act, and no command the program asked for before acts instead.
  void LoadForPage(const QUrl& url);

  // Every request the page makes, as the engine sends it out. Derived pages call the base first
  // and do nothing more with a request it blocked.
  virtual void InterceptRequest(QWebEngineUrlRequestInfo& info);

 protected:
  // Derived pages call the base first and refuse what it refuses.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  // Whether the user has just clicked or pressed a key in the page's view.
  bool UserJustActed() const;

 private:
  class RequestWatch;
  std::unique_ptr<RequestWatch> watch_;
  std::string programCommand_;  // the URL LoadCommand asked for, until its request goes out
  QElapsedTimer programCommandAt_;
};
