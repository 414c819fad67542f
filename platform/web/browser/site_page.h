// The control's page: the site hooks of an embedded browser. Script errors and console messages,
// and script dialogs (alert, confirm, prompt), are logged as trace reports and never shown (a
// confirm or prompt answers "cancel"). A page's request for a new window is handed to
// `newWindow` with the URL the window would show, and no window opens here.
#pragma once

#include <functional>

#include "platform/web/view/web_page.h"

class SitePage final : public WebPage {
 public:
  explicit SitePage(QWebEngineProfile* profile);

  std::function<void(const QUrl& url)> newWindow;

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override;
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};
