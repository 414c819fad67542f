// The control's page: the site hooks of an embedded browser. Script errors and console messages,
// and script dialogs (alert, confirm, prompt), are logged as trace reports and never shown (a
// confirm or prompt answers "cancel"). A page asks for a new window in vain unless the user's
// click or key asked for it (and never from a page of the clippings folder); then `newWindow` gets
// the URL the window would show, and no window opens here. Pages of the clippings folder are shown
// as clipping_pages.h says, and the top frame leaves one for a page outside the clippings folder
// only by a navigation that the user or the program started (a link, a load, the history, a
// reload, a form) and the server's redirects of it, never by one the page starts itself (a
// refresh). The history and a reload reach a page that is no file as they do between web pages,
// also when a local page (a clipping, another file) first led to it.
#pragma once

#include <functional>

#include "platform/web/view/web_page.h"

class SitePage final : public WebPage {
 public:
  explicit SitePage(QWebEngineProfile* profile);

  std::function<void(const QUrl& url)> newWindow;

  void InterceptRequest(QWebEngineUrlRequestInfo& info) override;

  // Whether the top frame's latest navigation was refused here (the engine then starts and ends a
  // load that brings no document); forgets it.
  bool TakeRefusal();

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  // Whether the top frame may go on to the URL (the rule above); notes a navigation started.
  bool MayShowNext(const QUrl& url, NavigationType type);
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);

  // A navigation that the user or the program started to a page outside the clippings folder is
  // under way (until a load ends).
  bool leaving_ = false;
  bool refused_ = false;
};
