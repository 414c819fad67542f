// The pieces of the wizards on the offscreen platform: the pumping between items, the retry list,
// the banners, and paths shown shortened.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include "admin/ui/FileProblemDlg.h"
#include "admin/ui/ProgressDlg.h"
#include "admin/ui/WizardBanner.h"
#include "platform/com/com.h"
#include "platform/com/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "testsupport/ui_test.h"

namespace {

using namespace tamsel::testing;

class Names final : public FileList {
 public:
  explicit Names(std::initializer_list<const char*> names) {
    for (const char* name : names) Append(Ptr<FileEntry>(new FileEntry(name)));
  }
  void AddPatterns() override {}
  void AddFile(const std::string&) override {}
  void ProcessEntry(FileEntry&) override {}
};

class WizardPiecesTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    UiTest::TearDown();
  }
};

// A quit that arrives while a wizard pumps between items ends the pumping and stays for the loop
// outside (pumping on would take it again for ever).
TEST_F(WizardPiecesTest, PumpingStopsAtAQuitAndKeepsIt) {
  bool handled = false;
  QTimer::singleShot(0, [&] { handled = true; });
  RunUntil([&] { return handled; });
  PostQuitMessage(7);
  ProgressDlg::PumpWaitingMessages();
  MSG msg{};
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

// The retry list shows the entries in order under the message; Retry answers true, Cancel and
// Escape false.
TEST_F(WizardPiecesTest, TheRetryListShowsTheEntriesAndAnswersRetryOrCancel) {
  Names list{"/db/{1}.lin", "/db/{2}.lin"};
  struct Case {
    const char* press;
    bool retry;
  } cases[] = {{"Retry", true}, {"Cancel", false}, {"Escape", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    FileProblemDlg dialog("The files below could not be removed.", list);
    std::vector<std::string> shown;
    std::string message;
    QTimer::singleShot(0, [&] {
      RunUntil([&] { return dialog.Handle() && IsWindowVisible(dialog.Handle()); });
      message = [&] {
        char text[256] = "";
        GetWindowText(GetDlgItem(dialog.Handle(), FileProblemDlg::kMessageId), text, sizeof text);
        return std::string(text);
      }();
      HWND box = GetDlgItem(dialog.Handle(), FileProblemDlg::kListId);
      const LRESULT count = SendMessage(box, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        shown.push_back(text);
      }
      if (std::string(c.press) == "Escape") {
        // Escape goes to the control with the keyboard.
        QWidget* retry =
            Window::FromHandle(GetDlgItem(dialog.Handle(), FileProblemDlg::kRetryId))->Widget();
        retry->window()->activateWindow();
        retry->setFocus();
        RunUntil([&] { return retry->hasFocus(); });
        QTest::keyClick(retry, Qt::Key_Escape);
      } else {
        const int id = c.retry ? FileProblemDlg::kRetryId : IDCANCEL;
        QTest::mouseClick(Window::FromHandle(GetDlgItem(dialog.Handle(), id))->Widget(),
                          Qt::LeftButton);
      }
    });
    EXPECT_EQ(dialog.AskRetry(nullptr), c.retry);
    EXPECT_EQ(message, "The files below could not be removed.");
    EXPECT_EQ(shown, (std::vector<std::string>{"/db/{1}.lin", "/db/{2}.lin"}));
  }
}

TEST_F(WizardPiecesTest, ABannerIsTheMarkAndTheNameOnWhite) {
  HBITMAP banner = MakeWizardBanner("Database backup");
  const QImage image = ImageOf(banner);
  DeleteObject(banner);
  ASSERT_EQ(image.width(), kBannerWidth);
  ASSERT_EQ(image.height(), kBannerHeight);
  const QColor mark(kBannerMarkColor & 0xFF, (kBannerMarkColor >> 8) & 0xFF,
                    (kBannerMarkColor >> 16) & 0xFF);
  int marked = 0, dark = 0, white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (x < 60 && pixel == mark) ++marked;
      if (x > 66 && pixel.lightness() < 100) ++dark;
      if (pixel == Qt::white) ++white;
    }
  EXPECT_GT(marked, 600);   // the mark's square
  EXPECT_GT(dark, 150);     // the name
  EXPECT_GT(white, 12000);  // the white band
}

// A path in a static of SS_PATHELLIPSIS is shortened in its middle to fit; its text stays whole.
TEST_F(WizardPiecesTest, APathIsShortenedInItsMiddleToFit) {
  Window parent;
  ASSERT_TRUE(parent.Create(nullptr, RECT{0, 0, 400, 100}, 0, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  StaticControl label;
  ASSERT_TRUE(label.Create(parent.Handle(), RECT{0, 0, 240, 20}, 5,
                           WS_CHILD | WS_VISIBLE | SS_PATHELLIPSIS));
  const std::string path =
      "/home/someone/a rather long folder name/and another one below it/Category database";
  SetWindowText(label.Handle(), path.c_str());
  RunPending();
  auto* shown = qobject_cast<QLabel*>(label.Widget());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->text().contains(QChar(0x2026)));
  EXPECT_TRUE(shown->text().endsWith("database"));
  EXPECT_TRUE(shown->text().startsWith("/"));
  char text[256] = "";
  GetWindowText(label.Handle(), text, sizeof text);
  EXPECT_EQ(path, text);
}

}  // namespace
