// A test's hands on a web view: a script run in the page's document as the control runs its own
// (the application's world, beside the page's scripts, which may be off), and a click on an
// element as the user makes it (a mouse click into the view's input widget).
#pragma once

#include <QPoint>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "testsupport/ui_test.h"

namespace tamsel::testing {

// The value of the script; an invalid value when none came within the time.
inline QVariant EvaluateInPage(QWebEnginePage* page, const std::string& script,
                               int timeoutMs = 20000) {
  if (!page) return {};
  auto answer = std::make_shared<std::optional<QVariant>>();
  page->runJavaScript(QString::fromStdString(script), QWebEngineScript::ApplicationWorld,
                      [answer](const QVariant& value) { *answer = value; });
  RunUntil([&] { return answer->has_value(); }, timeoutMs);
  return answer->value_or(QVariant());
}

// The middle of the first element the selector finds (brought into sight first), in the view's
// coordinates; nothing when the view shows no such element.
inline std::optional<QPoint> ElementMiddle(QWebEngineView* view, const std::string& selector) {
  if (!view) return std::nullopt;
  const QVariantList at =
      EvaluateInPage(view->page(),
                     "(e => { if (!e) return []; e.scrollIntoView(); const r = "
                     "e.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / "
                     "2]; })(document.querySelector('" +
                         selector + "'))")
          .toList();
  if (at.size() != 2) return std::nullopt;
  return QPoint(at[0].toInt(), at[1].toInt());
}

// The screen point at `across` (0 to 1) of the width of the element with the id, halfway down
// it, brought into the middle of sight first; nothing when the view shows no such element.
inline std::optional<QPoint> ScreenPointOf(QWebEngineView* view, const std::string& id,
                                           double across) {
  if (!view || !view->focusProxy()) return std::nullopt;
  const QVariantList at =
      EvaluateInPage(view->page(),
                     "(e => { if (!e) return []; e.scrollIntoView({block: 'center'});"
                     " const r = e.getBoundingClientRect();"
                     " return [r.left + r.width * " +
                         std::to_string(across) +
                         ", r.top + r.height / 2]; })(document.getElementById('" + id + "'))")
          .toList();
  if (at.size() != 2) return std::nullopt;
  return view->focusProxy()->mapToGlobal(QPoint(at[0].toInt(), at[1].toInt()));
}

// Clicks the middle of the first element the selector finds (brought into sight first); false
// when the view shows no such element.
inline bool ClickElement(QWebEngineView* view, const std::string& selector) {
  const std::optional<QPoint> at = ElementMiddle(view, selector);
  QWidget* input = view ? view->focusProxy() : nullptr;
  if (!at || !input) return false;
  QTest::mouseClick(input, Qt::LeftButton, {}, *at);
  return true;
}

// Clicks the element until the click shows (a page just loaded may not take input yet), waiting
// a while after each click; whether it showed.
inline bool ClickElementUntil(QWebEngineView* view, const std::string& selector,
                              const std::function<bool()>& shown, int attempts = 5) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (ClickElement(view, selector) && RunUntil(shown, 3000)) return true;
    if (attempt + 1 < attempts) RunUntil([] { return false; }, 200);
  }
  return false;
}

}  // namespace tamsel::testing
