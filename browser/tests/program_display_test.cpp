// The browser program as the run command starts it, on an X display of the test's own: set up on
// a fresh home by the setup program, it shows the tree and the start page; another process shows
// a category in its window through ArkBrowser; the window and splitter layout it was given is the
// one it opens with and keeps when the login session ends.
#include <signal.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "Common/COM/Face.h"
#include "browser/Tamsel/AnnotationPane.h"
#include "browser/Tamsel/FrameLayouts.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/StockIds.h"
#include "platform/base/files.h"
#include "platform/ui/colors.h"
#include "platform/ui/ui_application.h"
#include "testsupport/curator_server.h"
#include "testsupport/display_test.h"
#include "testsupport/ui_test.h"

namespace browsertest {
namespace {

using tamsel::testing::ChildProcess;
using tamsel::testing::RunUntil;

// The page's navigation column, and the annotation pane while its control is not installed.
const QColor kNavigationColumn(240, 236, 224);
const QColor kAnnotationArea = ColorOf(AnnotationPane::kEmptyColour);

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

bool Has(const QImage& shot, const QColor& colour, const QRect& area) {
  const QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

void Save(const QImage& shot, const std::string& name) {
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
}

class ProgramTest : public tamsel::testing::UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(EnsureUiApplication());
    UiTest::SetUp();
    // The newcomer's first step: the setup program registers everything and makes the database.
    ChildProcess setup(tamsel::testing::Canonical(TAMSEL_SETUP_PATH), {}, true);
    ASSERT_TRUE(setup.Started());
    std::string output;
    while (std::optional<std::string> line = setup.ReadLine(120000)) output += *line + "\n";
    ASSERT_EQ(setup.WaitExitCode(120000).value_or(-1), 0) << output;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    program_.reset();
    CoUninitialize();
    if (pid_t pid = tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet))
      kill(pid, SIGKILL);
    UiTest::TearDown();
  }

  void Start() {
    program_ = std::make_unique<ChildProcess>(tamsel::testing::Canonical(TAMSEL_PROGRAM_PATH),
                                              std::vector<std::string>{}, true);
    ASSERT_TRUE(program_->Started());
  }
  // Ends the program as the end of the login session does; its exit code.
  int End() {
    kill(program_->pid(), SIGTERM);
    return program_->WaitExitCode(60000).value_or(-1);
  }
  // Waits until the start page is drawn in the right part of the window (the HTML view) and the
  // annotation pane in the left; the screen then.
  QImage WaitForStartPage(const QRect& window) {
    QImage shot;
    const QRect view(window.left() + window.width() / 3, window.top(), window.width() * 2 / 3,
                     window.height());
    EXPECT_TRUE(RunUntil(
        [&] {
          shot = Screen();
          return Has(shot, kNavigationColumn, view) && Has(shot, kAnnotationArea, window);
        },
        90000))
        << "the program drew no start page";
    return shot;
  }

  std::unique_ptr<ChildProcess> program_;
};

TEST_F(ProgramTest, StartsOnAFreshHomeWithTheTreeAndTheStartPage) {
  Start();
  const QImage shot = WaitForStartPage(Screen().rect());
  Save(shot, "browser_start.png");
  // The tree is white beside the page, and nothing in it is selected at the start.
  EXPECT_FALSE(Has(shot, ColorOf(GetSysColor(COLOR_ACTIVECAPTION)), shot.rect()));
  EXPECT_EQ(End(), 0);
}

TEST_F(ProgramTest, AnotherProcessShowsACategoryInTheRunningWindow) {
  Start();
  const QImage start = WaitForStartPage(Screen().rect());
  Face<IArkBrowser> browser;
  ASSERT_TRUE(RunUntil(
      [&] {
        return SUCCEEDED(CoCreateInstance(CLSID_ArkBrowser, nullptr, CLSCTX_LOCAL_SERVER,
                                          IID_OF(IArkBrowser),
                                          reinterpret_cast<void**>(&browser.p))) &&
               browser.p;
      },
      30000));
  EXPECT_EQ(browser->DisplayCategory(ArkID_MyNewClips, TRUE), S_OK);
  // The category is selected in the tree (the caption colours) and its page is shown: the page's
  // heading, right of the tree, changes.
  QImage shot;
  const QRect heading(start.width() / 3, 0, start.width() * 2 / 3, start.height() / 8);
  EXPECT_TRUE(RunUntil(
      [&] {
        shot = Screen();
        return Has(shot, ColorOf(GetSysColor(COLOR_ACTIVECAPTION)), shot.rect()) &&
               shot.copy(heading) != start.copy(heading);
      },
      30000));
  Save(shot, "browser_arkbrowser.png");
  browser.Release();
  EXPECT_EQ(End(), 0);
  // Once the program is gone, nothing publishes the class (the next client starts a browser).
  EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_ArkBrowser), 0);
}

TEST_F(ProgramTest, TheStoredLayoutIsTheOneItOpensWithAndKeeps) {
  {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.SetRect(100, 80, 900, 680);
    window.Write();
    SplitterLayout column(layouts, PropID_FrameColumnWidth);
    column.SetPosition(300);
    column.Write();
  }
  Start();
  const QRect window(100, 80, 800, 600);
  const QImage shot = WaitForStartPage(window);
  Save(shot, "browser_layout.png");
  // The annotation pane lies in the stored left column, the page right of it, nothing outside.
  EXPECT_TRUE(Has(shot, kAnnotationArea, QRect(110, 640, 250, 20)));
  EXPECT_FALSE(Has(shot, kAnnotationArea, QRect(420, 640, 400, 20)));
  EXPECT_FALSE(Has(shot, kAnnotationArea, QRect(0, 0, 95, 800)));
  EXPECT_EQ(End(), 0);
  PerUserLayout layouts(kFrameLayoutObject);
  WindowLayout stored(layouts, PropID_FrameWindowLayout);
  stored.Read();
  EXPECT_TRUE(EqualRect(stored.rect, RECT{100, 80, 900, 680}));
  SplitterLayout column(layouts, PropID_FrameColumnWidth);
  column.Read();
  EXPECT_EQ(column.position, 300);
}

}  // namespace
}  // namespace browsertest
