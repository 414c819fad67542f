// The about box and the Go-to-URL box, driven as the user drives them (offscreen).
#include <QTimer>

#include "browser/TreePane/BrowserDialogs.h"
#include "browser/Tamsel/BrowserIds.h"
#include "platform/base/messagebox.h"
#include "platform/com/messages.h"
#include "platform/ui/window_api.h"
#include "testsupport/ui_test.h"

namespace browsertest {
namespace {

// Each test posts a command to a modal dialog from inside its own loop, then checks the value
// DoModal returns. RunWith queues the action before the loop starts, since DoModal blocks until
// the dialog ends.
class BrowserDialogs : public tamsel::testing::UiTest {};

// Runs the dialog modally; `act` runs inside it once it shows.
INT_PTR RunWith(Dialog& dialog, const std::function<void()>& act) {
  // Queued with no delay, this runs only once events are processed, so it must be set before
  // DoModal is entered.
  QTimer::singleShot(0, [&] {
    tamsel::testing::RunUntil([&] { return dialog.Handle() != nullptr; });
    act();
  });
  return dialog.DoModal(nullptr);
}

TEST_F(BrowserDialogs, TheAboutBoxAnswersViewManualOrClose) {
  AboutBox manual;
  // The command's own id comes back as the dialog's result, which tells the manual button from a
  // plain close.
  EXPECT_EQ(RunWith(manual, [&] { manual.SendMessage(WM_COMMAND, IDC_MANUAL, 0); }), IDC_MANUAL);
  AboutBox close;
  EXPECT_EQ(RunWith(close, [&] { close.SendMessage(WM_COMMAND, IDOK, 0); }), IDOK);
  AboutBox escape;
  EXPECT_EQ(RunWith(escape, [&] { escape.SendMessage(WM_COMMAND, IDCANCEL, 0); }), IDCANCEL);
}

TEST_F(BrowserDialogs, TheGoToUrlBoxHandsBackWhatWasEntered) {
  URLNavQuery query;
  EXPECT_EQ(RunWith(query,
                    [&] {
                      SetWindowText(query.GetDlgItem(IDC_URL_EDIT), "tamsel:MyCategories");
                      query.SendMessage(WM_COMMAND, IDOK, 0);
                    }),
            IDOK);
  EXPECT_EQ(query.GetUrl(), "tamsel:MyCategories");
  URLNavQuery cancelled;
  EXPECT_EQ(RunWith(cancelled,
                    [&] {
                      // Text is entered before cancelling so that the empty GetUrl below shows it
                      // was dropped, not that none was given.
                      SetWindowText(cancelled.GetDlgItem(IDC_URL_EDIT), "http://x.test/");
                      cancelled.SendMessage(WM_COMMAND, IDCANCEL, 0);
                    }),
            IDCANCEL);
  EXPECT_EQ(cancelled.GetUrl(), "");
}

}  // namespace
}  // namespace browsertest
