// What the popup manager's tests share: the libraries registered from their own entry points, a
// message box hook that records, the popup windows on the screen, and the modal dialog that is up.
#pragma once

#include <QApplication>
#include <QWidget>
#include <vector>

#include "Common/PopupManager.h"
#include "Common/tests/report_fixture.h"
#include "platform/com/com.h"
#include "platform/ui/ui_application.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"

namespace balloonstest {

using namespace tamsel::testing;

class BalloonsTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    ASSERT_TRUE(EnsureUiApplication());
    for (const char* library : {BALLOONS_LIBRARY_PATH, MARKUPKNOB_LIBRARY_PATH,
                                MARKUPSTYLER_LIBRARY_PATH, LINKDESK_LIBRARY_PATH})
      ASSERT_EQ(CallEntryPoint(Canonical(library), "DllRegisterServer"), S_OK) << library;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    RunPending();
    CoUninitialize();
    ReportTest::TearDown();
  }

  static IPopupManager* NewManager() {
    IPopupManager* manager = nullptr;
    CoCreateInstance(CLSID_PopupManager, nullptr, CLSCTX_INPROC_SERVER, IID_OF(IPopupManager),
                     reinterpret_cast<void**>(&manager));
    return manager;
  }

  // The popup windows shown now: visible frameless tool windows.
  static std::vector<QWidget*> Popups() {
    std::vector<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && (widget->windowFlags() & Qt::Tool) == Qt::Tool &&
          (widget->windowFlags() & Qt::FramelessWindowHint))
        shown.push_back(widget);
    return shown;
  }
  // The one popup whose top-left corner is `at`; NULL when there is none.
  static QWidget* PopupAt(QPoint at) {
    for (QWidget* widget : Popups())
      if (widget->geometry().topLeft() == at) return widget;
    return nullptr;
  }
};

}  // namespace balloonstest
