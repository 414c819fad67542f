/*
 * Keeps two event sources moving on the test's thread, the runtime's message queue and Qt's own
 * events, emptying both in turn while a test waits or ends.
 */
#include "testsupport/ui_test.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include "platform/com/messages.h"
#include "platform/ui/ui_application.h"

namespace tamsel::testing {

void UiTest::SetUp() { ASSERT_TRUE(EnsureUiApplication()); }

void UiTest::TearDown() {
  for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
  RunPending();
}

void RunPending() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // processEvents by itself leaves deferred deletions alone, so the widgets TearDown marks would
  // outlive the test without this call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

bool RunUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    // Asks once more, since the last pass may have met the condition.
    if (clock.elapsed() > timeoutMs) return done();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace tamsel::testing
