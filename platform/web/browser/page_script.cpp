/*
 * Wraps a script body in a function, hands it to the page and waits in the apartment's loop until
 * the engine's callback brings the answer or the time limit passes. A body is a run of statements
 * that returns an object with "ok" and, if it has a result, "v". Callers' text belongs in a body
 * only as a ScriptLiteral.
 */
#include "platform/web/browser/page_script.h"

#include <QWebEngineScript>
#include <cstdio>
#include <memory>

#include "platform/web/apartment_wait.h"

ScriptAnswer RunPageScript(const PageLinkRef& link, uint64_t document, const QString& body) {
  ScriptAnswer answer;
  QWebEnginePage* page = link->PageOf(document);
  if (!page) return answer;
  struct Reply {
    bool arrived = false;
    QVariant value;
  };
  // Shared with the callback, which may come after a timeout, when this function's locals are
  // gone.
  auto reply = std::make_shared<Reply>();
  const QString script = QStringLiteral(
                             "(function() { var T = window.__tamsel || (window.__tamsel = "
                             "{next: 1, ranges: {}}); try { ") +
                         body + QStringLiteral(" } catch (e) { return {ok: false}; } })()");
  page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [reply](const QVariant& value) {
    reply->arrived = true;
    reply->value = value;
    WakeApartmentWait();
  });
  if (!WaitInApartment([&] { return reply->arrived; }, link->timeLimitMs)) {
    answer.status = RPC_E_TIMEOUT;
    return answer;
  }
  // An answer that is no object becomes an empty map, whose missing "ok" reads as false, so the
  // status stays E_FAIL.
  const QVariantMap result = reply->value.toMap();
  if (!result.value(QStringLiteral("ok")).toBool()) return answer;
  answer.status = S_OK;
  answer.value = result.value(QStringLiteral("v"));
  return answer;
}

QString ScriptLiteral(std::string_view text) {
  const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  QString out = QStringLiteral("\"");
  for (QChar c : s) {
    const char16_t u = c.unicode();
    if (u >= 0x20 && u < 0x7F && u != '"' && u != '\\' && u != '<' && u != '>') {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(u));
      out += QLatin1String(escape);
    }
  }
  return out + QStringLiteral("\"");
}
