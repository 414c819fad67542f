// The control's page: the site hooks of an embedded browser. Script errors and console messages,
// and script dialogs (alert, confirm, prompt), are logged as trace reports and never shown (a
// confirm or prompt answers "cancel"). A page asks for a new window in vain unless the user's
// click or key asked for it (and never from a page of the clippings folder); then `newWindow` gets
// the URL the window would show, and no window opens here.
//
// Pages of this computer (a clipping or any other file) are shown as local_pages.h and
// clipping_pages.h say. The engine never lets local content reach remote URLs, and nothing opens
// that for a while. The top frame leaves a page of this computer for a page that is no file only
// by a navigation that the user or the program started (a load, the history, a reload, a link the
// user followed) and the server's redirects of it, never by one the page starts itself (a refresh,
// a script, a form). A link the user followed there is loaded as the program's own navigation, so
// that no entry of the history holds a page of this computer as the one asking for a page of the
// web: going back, forward or reloading there asks as between web pages, while the page shown
// still reaches nothing. A clipping leads by itself (a refresh) only to another clipping, and
// while the view leaves one for a page that runs script (the view's one script switch then
// follows the page to come), it starts nothing.
#pragma once

#include <QElapsedTimer>
#include <QUrl>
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
  enum class Step { Go, Refuse, LoadAsProgram };
  // What the top frame does with a navigation to the URL while a page of this computer is shown.
  Step NextFromLocalPage(const QUrl& url, NavigationType type);
  // Whether the navigation to the URL is a step through the history (whatever kind the engine
  // gives it: an entry a page's refresh replaced comes as a redirect).
  bool IsHistoryStep(const QUrl& url, NavigationType type);
  // Whether a request comes from a page of this computer, and whether that page may make it.
  bool MayLoad(const QWebEngineUrlRequestInfo& info) const;
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);

  // The top frame's accepted navigation, until a load ends.
  QUrl next_;
  // The page shown, and since when the view no longer shows a page of this computer.
  QUrl shown_;
  QElapsedTimer leftLocalPage_;
  // A navigation that the user or the program started out of a page of this computer is under
  // way (until a load ends): the server's redirects of it are followed.
  bool leaving_ = false;
  bool refused_ = false;
};
