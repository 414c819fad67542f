// The base of every page of the web profile (web_engine.h): it refuses a redirect into a command
// URL of a served scheme, which would otherwise reach the protocol host with the empty initiator
// of the navigation it came from, as if the program had asked for it.
#pragma once

#include <QWebEnginePage>

class WebPage : public QWebEnginePage {
 public:
  explicit WebPage(QWebEngineProfile* profile, QObject* parent = nullptr)
      : QWebEnginePage(profile, parent) {}

 protected:
  // Derived pages call the base first and refuse what it refuses.
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
