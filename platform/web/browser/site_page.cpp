#include "platform/web/browser/site_page.h"

#include <QPointer>
#include <QTimer>

#include "Common/ReportMacros.h"

namespace {

// Stands in for a new window: takes the first URL the window is sent to, hands it to the opener
// and goes. A window that is never sent anywhere goes after a while.
class NewWindowCatcher final : public WebPage {
 public:
  NewWindowCatcher(QWebEngineProfile* profile, SitePage* opener)
      : WebPage(profile), opener_(opener) {
    QTimer::singleShot(30000, this, &QObject::deleteLater);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
    if (!caught_) {
      caught_ = true;
      if (opener_ && opener_->newWindow) opener_->newWindow(url);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<SitePage> opener_;
  bool caught_ = false;
};

}  // namespace

SitePage::SitePage(QWebEngineProfile* profile) : WebPage(profile) {}

void SitePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                        int line, const QString& source) {
  REPORT_TRACE("WebBrowser: script %s at %s line %d: %s.",
               level == ErrorMessageLevel ? "error" : "message", source.toUtf8().constData(), line,
               message.toUtf8().constData());
}

void SitePage::javaScriptAlert(const QUrl& origin, const QString& message) {
  REPORT_TRACE("WebBrowser: alert of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
}

bool SitePage::javaScriptConfirm(const QUrl& origin, const QString& message) {
  REPORT_TRACE("WebBrowser: confirm of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
  return false;
}

bool SitePage::javaScriptPrompt(const QUrl& origin, const QString& message, const QString&,
                                QString*) {
  REPORT_TRACE("WebBrowser: prompt of %s not shown: %s.", origin.toString().toUtf8().constData(),
               message.toUtf8().constData());
  return false;
}

QWebEnginePage* SitePage::createWindow(WebWindowType) {
  return new NewWindowCatcher(profile(), this);
}
