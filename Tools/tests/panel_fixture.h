// The applet's tests: StorePanel loaded the way the applet host loads it (an installed component,
// by its file name) and driven through CPlApplet, with the management dialog read and clicked as
// the user sees it, on the offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Common/tests/report_fixture.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "platform/com/com.h"
#include "platform/shell/applet_library.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_application.h"
#include "platform/ui/window_api.h"
#include "testsupport/dialog_answer.h"

namespace dbtoolstest {

inline constexpr char kManagementCaption[] = "Orvale Database Management";
inline constexpr char kRepairCaption[] = "Database Repair and Optimization";

// What a dialog shows of its controls: their texts, and whether each is enabled and visible.
struct DialogView {
  std::map<int, std::string> text;
  std::map<int, bool> enabled;
  std::map<int, bool> visible;
};

inline DialogView ReadDialog(Dialog& dialog) {
  DialogView view;
  for (const DialogItem& item : dialog.Template().items) {
    if (item.id < 0) continue;
    HWND control = dialog.GetDlgItem(item.id);
    if (!control) continue;
    view.text[item.id] = GetDlgItemText(dialog.Handle(), item.id);
    view.enabled[item.id] = IsWindowEnabled(control);
    view.visible[item.id] = IsWindowVisible(control);
  }
  return view;
}

// Clicks the button as the user does (nothing when it is disabled).
inline void Click(Dialog& dialog, int id) {
  if (HWND button = dialog.GetDlgItem(id)) SendMessage(button, BM_CLICK, 0, 0);
}

// The tools' tests with windows and without a server: reports recorded, the user-interface layer
// made before the runtime starts on the test's thread.
class ToolUiTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
    ASSERT_TRUE(EnsureUiApplication());  // before the runtime starts its loop
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    ReportTest::TearDown();
  }
};

// The applet library, started as the host starts it.
class AppletUser {
 public:
  void Start() {
    ASSERT_TRUE(EnsureUiApplication());
    std::string why;
    ASSERT_TRUE(library.Load("StorePanel.so", &why)) << why;
    ASSERT_TRUE(library.Init());
    ASSERT_EQ(library.Count(), 1);
    info = library.Inquire(0);
  }
  // Opens the management dialog (CPL_DBLCLK); `act` runs on it once it shows, then what it shows
  // is read and the dialog closed.
  DialogView Open(const std::function<void(Dialog&)>& act = nullptr) {
    DialogView view;
    tamsel::testing::DialogAnswer answer(kManagementCaption, [&](Dialog& dialog) {
      if (act) act(dialog);
      view = ReadDialog(dialog);
      dialog.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(library.DoubleClick(0, info.lData), 0);
    EXPECT_TRUE(answer.Answered());
    return view;
  }

  AppletLibrary library;
  CPLINFO info{};
};

}  // namespace dbtoolstest
