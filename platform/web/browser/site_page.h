// The control's page: the site hooks of an embedded browser. Script errors and console messages,
// and script dialogs (alert, confirm, prompt), are logged as trace reports and never shown (a
// confirm or prompt answers "cancel"). A page asks for a new window in vain unless the user's
// click or key asked for it (and never from a page of the clippings folder); then `newWindow` gets
// the URL the window would show, and no window opens here. Pages of the clippings folder are shown
// as clipping_pages.h says.
#pragma once

#include <functional>

#include "platform/web/view/web_page.h"

class SitePage final : public WebPage {
 public:
  explicit SitePage(QWebEngineProfile* profile);

  std::function<void(const QUrl& url)> newWindow;

  void InterceptRequest(QWebEngineUrlRequestInfo& info) override;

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
  void OnNewWindowRequested(QWebEngineNewWindowRequest& request);
};
