// The browser program as the run command starts it, on an X display of the test's own: set up on
// a fresh home by the setup program, it shows the tree and the start page; another process shows
// a category in its window through ArkBrowser; the window and splitter layout it was given is the
// one it opens with and keeps when the login session ends; started from its desktop entry, moved,
// sized and closed by the user, it opens again where and as large as it was left, with and
// without a window manager; the search button opens the search window, whose searches show their
// result pages with and without a window manager; the about box's "View Manual" opens the
// installed manual, and where the desktop's opener fails seconds later a box says so, with and
// without a window manager; the annotation pane shows a name wider than its edit from its start.
#include <signal.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <map>
#include <optional>

#include "Common/COM/Face.h"
#include "Common/PathText.h"
#include "Common/PrimaryDB.h"
#include "Tools/setup/UserSettings.h"
#include "browser/PageCommands/PageCommandIcons.h"
#include "browser/Tamsel/FrameLayouts.h"
#include "browser/TreePane/AnnotationPane.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/StockDescriptionWeb.h"
#include "client/StockIds.h"
#include "client/Stringer.h"
#include "platform/base/files.h"
#include "platform/ui/colors.h"
#include "platform/ui/ui_application.h"
#include "search/Scout/ScoutCtrl.h"
#include "search/Scout/ScoutIds.h"
#include "testsupport/curator_server.h"
#include "testsupport/desktop_exec.h"
#include "testsupport/display_test.h"
#include "testsupport/recording_opener.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"
#include "testsupport/users_folder.h"
#include "testsupport/window_manager.h"
#include "testsupport/x_input.h"
#include "testsupport/x_windows.h"

namespace browsertest {
namespace {

using tamsel::testing::ChildProcess;
using tamsel::testing::PlacedWindow;
using tamsel::testing::RunUntil;
using tamsel::testing::ScreenRect;

// The page's navigation column; the annotation pane's colour while no control is installed, and
// the white of its editor's description.
const QColor kNavigationColumn(240, 236, 224);
const QColor kAnnotationArea = ColorOf(AnnotationPane::kEmptyColour);
const QColor kEditWhite(255, 255, 255);

QImage Screen() { return tamsel::testing::ScreenShot(); }

bool Has(const QImage& shot, const QColor& colour, const QRect& area) {
  const QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

void Save(const QImage& shot, const std::string& name) {
  tamsel::testing::SaveToTestOutput(shot, name);
}

// The pictures of the page commands' tool bar, in the strip's order.
constexpr int kSearchPicture = 11;
constexpr int kHelpPicture = 12;

// A button of the page commands' tool bar: where its picture is on the screen (its centre);
// (-1, -1) when it is not shown. The tool bar keeps its pictures in fewer colours: near is the
// same.
QPoint FindToolButton(const QImage& shot, int picture) {
  const QImage strip(pagecommandicons::kNormalStrip);
  const QImage icon = strip.copy(picture * 16, 0, 16, 15).convertToFormat(QImage::Format_ARGB32);
  std::vector<std::pair<QPoint, QColor>> drawn;
  for (int y = 0; y < icon.height(); ++y)
    for (int x = 0; x < icon.width(); ++x)
      if (icon.pixelColor(x, y) != QColor(255, 0, 255))  // magenta: the transparent colour
        drawn.emplace_back(QPoint(x, y), icon.pixelColor(x, y));
  for (int y = 0; y + icon.height() <= shot.height(); ++y)
    for (int x = 0; x + icon.width() <= shot.width(); ++x) {
      bool same = true;
      for (const auto& [at, colour] : drawn)
        if (const QColor seen = shot.pixelColor(x + at.x(), y + at.y());
            std::abs(seen.red() - colour.red()) > 48 ||
            std::abs(seen.green() - colour.green()) > 48 ||
            std::abs(seen.blue() - colour.blue()) > 48) {
          same = false;
          break;
        }
      if (same) return QPoint(x + icon.width() / 2, y + icon.height() / 2);
    }
  return QPoint(-1, -1);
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
  // annotation pane's editor in the left; the screen then.
  QImage WaitForStartPage(const QRect& window) {
    QImage shot;
    const QRect view(window.left() + window.width() / 3, window.top(), window.width() * 2 / 3,
                     window.height());
    EXPECT_TRUE(RunUntil(
        [&] {
          shot = Screen();
          // The pane at the bottom of the left column shows the editor, not its empty colour.
          const QRect pane(window.left(), window.bottom() - window.height() / 8, window.width() / 3,
                           window.height() / 8);
          return Has(shot, kNavigationColumn, view) && Has(shot, kEditWhite, pane) &&
                 !Has(shot, kAnnotationArea, pane);
        },
        90000))
        << "the program drew no start page";
    return shot;
  }

  // The running program's browser class, once it registered it; empty after 30 seconds.
  static Face<IArkBrowser> RunningBrowser() {
    Face<IArkBrowser> browser;
    RunUntil(
        [&] {
          return SUCCEEDED(CoCreateInstance(CLSID_ArkBrowser, nullptr, CLSCTX_LOCAL_SERVER,
                                            IID_OF(IArkBrowser),
                                            reinterpret_cast<void**>(&browser.p))) &&
                 browser.p;
        },
        30000);
    return browser;
  }
  // The window at (100, 80) to (900, 680) with a left column 300 wide, for the next start.
  static void StoreLayout() {
    PerUserLayout layouts(kFrameLayoutObject);
    WindowLayout window(layouts, PropID_FrameWindowLayout);
    window.SetRect(100, 80, 900, 680);
    window.Write();
    SplitterLayout column(layouts, PropID_FrameColumnWidth);
    column.SetPosition(300);
    column.Write();
  }

  // Opens the search window from the tool bar and searches twice; the screens go to shots_*.png.
  void SearchTwiceFromTheSearchButton(const std::string& shots);
  void ClickViewManual(const std::string& aboutShot = "");
  // "View Manual" with an opener that fails seconds later; the screen with its box goes to shot.
  void ViewManualWhoseOpenerFailsLate(const std::string& shot);
  // Moves, sizes, closes and starts the program from its desktop entry three times; the last
  // screen goes to shot.
  void OpensWhereItWasLeft(const std::string& shot);

  // The page commands' button of the picture where it stays (the tool bar shows and hides buttons
  // as the page settles); (-1, -1) when none settled.
  static QPoint SettledToolButton(int picture) {
    QPoint button(-1, -1);
    RunUntil(
        [&] {
          const QPoint seen = FindToolButton(Screen(), picture);
          RunUntil([] { return false; }, 700);
          const bool settled = seen.x() >= 0 && seen == FindToolButton(Screen(), picture);
          button = settled ? seen : QPoint(-1, -1);
          return settled;
        },
        30000);
    return button;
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
  Face<IArkBrowser> browser = RunningBrowser();
  ASSERT_TRUE(browser.p);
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
  StoreLayout();
  Start();
  const QRect window(100, 80, 800, 600);
  const QImage shot = WaitForStartPage(window);
  Save(shot, "browser_layout.png");
  // The annotation pane's editor lies in the stored left column, the page right of it, nothing
  // outside.
  EXPECT_TRUE(Has(shot, kEditWhite, QRect(130, 640, 250, 20)));
  EXPECT_FALSE(Has(shot, kAnnotationArea, QRect(100, 600, 300, 80)));
  EXPECT_FALSE(Has(shot, kEditWhite, QRect(0, 0, 95, 800)));
  EXPECT_EQ(End(), 0);
  PerUserLayout layouts(kFrameLayoutObject);
  WindowLayout stored(layouts, PropID_FrameWindowLayout);
  stored.Read();
  EXPECT_TRUE(EqualRect(stored.rect, RECT{100, 80, 900, 680}));
  SplitterLayout column(layouts, PropID_FrameColumnWidth);
  column.Read();
  EXPECT_EQ(column.position, 300);
}

std::string Text(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

// The program's window once it shows its first page (its title then names the page).
std::optional<PlacedWindow> AwaitFirstPage() {
  std::optional<PlacedWindow> window;
  RunUntil(
      [&] {
        return (window = tamsel::testing::WindowTitledEnding(" - Tamsel Category Browser"))
            .has_value();
      },
      90000);
  return window;
}

// The user moves and sizes the window (through the window manager when one runs) and closes it;
// started again from the desktop entry, its frame lies where it was left and is as large. Three
// times, so that nothing creeps from one start to the next.
void ProgramTest::OpensWhereItWasLeft(const std::string& shot) {
  std::vector<std::string> words = tamsel::testing::ExecWords(
      ReadWholeFile(tamsel::setup::DesktopDataHome() + "/applications/tamsel.desktop")
          .value_or(""));
  std::erase_if(words, [](const std::string& word) { return word.size() == 2 && word[0] == '%'; });
  ASSERT_FALSE(words.empty()) << "no Exec line in the browser's desktop entry";
  const std::string command = words.front();
  words.erase(words.begin());
  const auto start = [&] {
    program_ = std::make_unique<ChildProcess>(command, words, true);
    return AwaitFirstPage();
  };
  std::optional<PlacedWindow> window = start();
  ASSERT_TRUE(window) << "the program showed no window";
  for (int round = 0; round < 3; ++round) {
    const ScreenRect wanted{120 + 70 * round, 90 + 40 * round, 820 - 60 * round, 560 - 40 * round};
    ASSERT_TRUE(tamsel::testing::MoveAndSize(window->window, wanted));
    ASSERT_TRUE(RunUntil(
        [&] {
          window = tamsel::testing::WindowTitledEnding(" - Tamsel Category Browser");
          return window && Text(window->area) == Text(wanted);
        },
        20000))
        << "the window was not moved to " << Text(wanted);
    const ScreenRect left = window->frame;
    ASSERT_TRUE(tamsel::testing::AskToClose(window->window));
    ASSERT_EQ(program_->WaitExitCode(60000).value_or(-1), 0) << "the program did not close";
    window = start();
    ASSERT_TRUE(window) << "the program showed no window after " << round + 1 << " closes";
    EXPECT_EQ(Text(window->frame), Text(left)) << "start " << round + 2;
    EXPECT_EQ(Text(window->area), Text(wanted)) << "start " << round + 2;
  }
  const ScreenRect& area = window->area;
  Save(WaitForStartPage(QRect(area.x, area.y, area.width, area.height)), shot);
  EXPECT_EQ(End(), 0);
}

TEST_F(ProgramTest, MovedSizedAndClosedItOpensWhereItWasLeft) {
  OpensWhereItWasLeft("browser_reopened.png");
}

TEST_F(ProgramTest, UnderAWindowManagerMovedSizedAndClosedItOpensWhereItWasLeft) {
  tamsel::testing::MinimalWindowManager manager(home());
  if (!manager.Missing().empty()) GTEST_SKIP() << manager.Missing();
  OpensWhereItWasLeft("browser_reopened_managed.png");
}

// Whether the search window draws its band (the dialog's face with the white search box) and,
// below it, a page with its navigation column; a window drawn black shows neither.
bool DrawsBandAndResults(const QImage& shot, const QRect& window) {
  const QRect band(window.left(), window.top(), window.width(), 110);
  const QRect results(window.left() + 5, window.top() + 200, 160, window.height() - 220);
  int dark = 0;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (shot.pixelColor(x, y).lightness() < 30) ++dark;
  return dark < band.width() * band.height() / 20 && Has(shot, kEditWhite, band) &&
         Has(shot, kNavigationColumn, results);
}

// The user clicks the search button: the search window opens; a word typed into its search box
// and Return start a search whose result page shows in the window under the band of options and
// buttons; a second word typed in its place shows its own result page the same way. The screen
// is read as the display has it (the root window's image), once without a window manager and
// once with one that frames the window.
void ProgramTest::SearchTwiceFromTheSearchButton(const std::string& shots) {
  const std::string missing = tamsel::testing::XInputMissing();
  if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
  Start();
  WaitForStartPage(Screen().rect());
  const QPoint button = SettledToolButton(kSearchPicture);
  ASSERT_GE(button.x(), 0);
  ASSERT_TRUE(tamsel::testing::ClickAt(button.x(), button.y()));
  // A window of the search control's wished size opens (framed when a window manager runs).
  QRect window;
  ASSERT_TRUE(RunUntil(
      [&] {
        const std::optional<tamsel::testing::ScreenRect> area =
            tamsel::testing::WindowTitled("Search");
        if (area) window = QRect(area->x, area->y, area->width, area->height);
        return window.size() == QSize(ScoutCtrl::kMaxWidth, ScoutCtrl::kMaxHeight);
      },
      30000))
      << "no search window of the control's wished size";
  // The search box, once drawn: a long run of its white in the band, with the dialog's face
  // left of it (the label "Search For:").
  const QColor face = QGuiApplication::palette().color(QPalette::Window);
  QPoint box(-1, -1);
  ASSERT_TRUE(RunUntil(
      [&] {
        const QImage opened = Screen();
        for (int y = window.top(); y < window.top() + 110 && box.x() < 0; ++y)
          for (int x = window.left(), run = 0; x <= window.right(); ++x) {
            run = opened.pixelColor(x, y) == kEditWhite ? run + 1 : 0;
            if (run == 200) {
              if (opened.pixelColor(x - 205, y) == face) box = QPoint(x - 180, y + 4);
              break;
            }
          }
        return box.x() >= 0;
      },
      30000))
      << "no search box";
  Save(Screen(), shots + "_window.png");
  const QRect boxArea(box.x() - 20, box.y() - 8, 200, 16);
  // Typed into (clicked first, as a user may) until the letters show; Return starts.
  const auto type = [&](const std::string& word) {
    return RunUntil(
        [&] {
          tamsel::testing::ClickAt(box.x(), box.y());
          RunUntil([] { return false; }, 300);
          tamsel::testing::PressKey("End");
          for (int i = 0; i < 8; ++i) tamsel::testing::PressKey("BackSpace");
          tamsel::testing::TypeText(word);
          RunUntil([] { return false; }, 500);
          // Dark letters in the box.
          const QImage typed = Screen();
          for (int y = boxArea.top(); y <= boxArea.bottom(); ++y)
            for (int x = boxArea.left(); x <= boxArea.right(); ++x)
              if (typed.pixelColor(x, y).lightness() < 60) return true;
          return false;
        },
        20000);
  };
  // The result page: the category page of the temporary category, named after the word.
  const QRect heading(window.left(), window.top() + 115, window.width(), 40);
  QImage first;
  ASSERT_TRUE(type("new"));
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  EXPECT_TRUE(RunUntil(
      [&] {
        first = Screen();
        return DrawsBandAndResults(first, window);
      },
      60000))
      << "no result page under the band after the first search";
  Save(first, shots + "_first.png");
  QImage second;
  ASSERT_TRUE(type("clips"));
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  EXPECT_TRUE(RunUntil(
      [&] {
        second = Screen();
        return DrawsBandAndResults(second, window) && second.copy(heading) != first.copy(heading);
      },
      60000))
      << "no result page under the band after the second search";
  Save(second, shots + "_second.png");

  // The record comes to name a folder of the user's (a text of the user's named as the store's
  // journal in it): the next search says so in a box above the window, naming the folder.
  const std::string notes = home() + "/notes";
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(notes));
  const std::string recorded = PrimaryDBPath().Text();
  PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", notes);
  ASSERT_TRUE(type("clips"));
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  QRect told;
  QImage shot;
  EXPECT_TRUE(RunUntil(
      [&] {
        const std::optional<tamsel::testing::ScreenRect> area =
            tamsel::testing::WindowTitled("Search");
        if (!area || area->width >= ScoutCtrl::kMaxWidth) return false;
        told = QRect(area->x, area->y, area->width, area->height);
        shot = Screen();
        int dark = 0;
        for (int y = told.top(); y <= told.bottom(); ++y)
          for (int x = told.left(); x <= told.right(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 60;
        return dark > 400;
      },
      30000))
      << "no box over the search window";
  Save(shot, shots + "_folder_without_database.png");
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  EXPECT_TRUE(RunUntil(
      [&] {
        const std::optional<tamsel::testing::ScreenRect> area =
            tamsel::testing::WindowTitled("Search");
        return area && area->width == ScoutCtrl::kMaxWidth;
      },
      10000));
  EXPECT_TRUE(tamsel::testing::FolderOfTheUsersIsUntouched(notes));
  PrimaryDBKey(KEY_ALL_ACCESS).SetString("Path", recorded);
  EXPECT_EQ(End(), 0);
}

TEST_F(ProgramTest, TheSearchButtonOpensTheSearchWindowAndASearchShowsItsResultPage) {
  SearchTwiceFromTheSearchButton("browser_search");
}

TEST_F(ProgramTest, UnderAWindowManagerTheSearchWindowShowsTheResultPageOfEverySearch) {
  tamsel::testing::MinimalWindowManager manager(home());
  if (!manager.Missing().empty()) GTEST_SKIP() << manager.Missing();
  SearchTwiceFromTheSearchButton("browser_search_managed");
}

// Once the start page shows, clicks the help button and, in the about box, "View Manual", and
// waits until the desktop's opener was handed what it opens (the screen with the about box goes
// to aboutShot when one is named).
void ProgramTest::ClickViewManual(const std::string& aboutShot) {
  WaitForStartPage(Screen().rect());
  const QPoint help = SettledToolButton(kHelpPicture);
  ASSERT_GE(help.x(), 0) << "no help button";
  ASSERT_TRUE(tamsel::testing::ClickAt(help.x(), help.y()));
  std::optional<tamsel::testing::ScreenRect> about;
  ASSERT_TRUE(RunUntil(
      [&] { return (about = tamsel::testing::WindowTitled("Tamsel")).has_value(); }, 30000))
      << "no about box";
  RunUntil([] { return false; }, 500);
  if (!aboutShot.empty()) Save(Screen(), aboutShot);
  // "View Manual" lies at (10, 134) to (70, 148) of the box's 186 by 158 dialog units.
  ASSERT_TRUE(tamsel::testing::ClickAt(about->x + about->width * 40 / 186,
                                       about->y + about->height * 141 / 158));
  ASSERT_TRUE(RunUntil([&] { return PathFileExists((home() + "/opened").c_str()); }, 30000))
      << "nothing was handed to the opener";
}

// The user clicks the help button and, in the about box, "View Manual": the desktop's opener is
// handed the manual's first page, which the build installed and the setup program registered.
TEST_F(ProgramTest, ViewManualInTheAboutBoxOpensTheInstalledManual) {
  const std::string missing = tamsel::testing::XInputMissing();
  if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
  // No web browser starts: the program's opener records what it was handed.
  tamsel::testing::RecordingOpener opener(home());
  Start();
  ClickViewManual("browser_about.png");
  ASSERT_FALSE(HasFatalFailure());
  const std::string opened = opener.Opened();
  const std::string index = tamsel::testing::Canonical(
      (tamsel::testing::BuildDir() + "/share/tamsel/Documents/Manual/index.htm").c_str());
  EXPECT_EQ(PathText::FromUrl(opened), index) << opened;
  EXPECT_NE(ReadWholeFile(index).value_or("").find("<title>Tamsel Manual: Contents and start"),
            std::string::npos);
  EXPECT_TRUE(RunUntil([] { return !tamsel::testing::WindowTitled("Tamsel"); }, 10000))
      << "the about box stays";
  // The manual command of the search control's window finds the manual too, at its search page.
  StockDescriptionWeb search(CLSID_Scout);
  search.GetEntryID();
  EXPECT_EQ(
      PathText::FromUrl(search.GetIndexURI()),
      tamsel::testing::Canonical((index.substr(0, index.rfind('/')) + "/search.htm").c_str()));
  EXPECT_EQ(End(), 0);
}

// "View Manual" where the desktop's opener looks for seconds and finds no application for the
// manual: the about box has closed by then, and a box says that the web cannot be displayed.
void ProgramTest::ViewManualWhoseOpenerFailsLate(const std::string& shot) {
  const std::string missing = tamsel::testing::XInputMissing();
  if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
  tamsel::testing::RecordingOpener opener(home());
  opener.FailAfter(4);
  Start();
  ClickViewManual();
  ASSERT_FALSE(HasFatalFailure());
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(opener.Opened().empty());
  EXPECT_TRUE(RunUntil([] { return !tamsel::testing::WindowTitled("Tamsel"); }, 10000))
      << "the about box stays";
  std::optional<tamsel::testing::ScreenRect> box;
  ASSERT_TRUE(RunUntil(
      [&] { return (box = tamsel::testing::WindowTitled("Cannot open the web")).has_value(); },
      30000))
      << "nothing was said";
  EXPECT_GE(clock.elapsed(), 3000) << "told before the opener ended";
  RunUntil([] { return false; }, 700);
  const QImage seen = Screen();
  Save(seen, shot);
  // Drawn: its text, dark on its face.
  EXPECT_GT(tamsel::testing::CountDark(seen, QRect(box->x, box->y, box->width, box->height)), 150);
  // Its OK button, at the middle of its bottom, closes it.
  ASSERT_TRUE(tamsel::testing::ClickAt(box->x + box->width / 2, box->y + box->height - 22));
  EXPECT_TRUE(
      RunUntil([] { return !tamsel::testing::WindowTitled("Cannot open the web"); }, 10000));
  EXPECT_EQ(End(), 0);
}

TEST_F(ProgramTest, ViewManualWhoseOpenerFailsSecondsLaterIsToldInABox) {
  ViewManualWhoseOpenerFailsLate("browser_manual_failed.png");
}

TEST_F(ProgramTest, UnderAWindowManagerViewManualWhoseOpenerFailsLaterIsToldInABox) {
  tamsel::testing::MinimalWindowManager manager(home());
  if (!manager.Missing().empty()) GTEST_SKIP() << manager.Missing();
  ViewManualWhoseOpenerFailsLate("browser_manual_failed_managed.png");
}

// The annotation pane shows the item selected in the tree and edits it: typed into its
// description, Return commits the text to the item.
TEST_F(ProgramTest, TheAnnotationPaneShowsAndEditsTheSelectedItem) {
  const std::string missing = tamsel::testing::XInputMissing();
  if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
  StoreLayout();
  Start();
  const QImage start = WaitForStartPage(QRect(100, 80, 800, 600));
  Face<IArkBrowser> browser = RunningBrowser();
  ASSERT_TRUE(browser.p);
  EXPECT_EQ(browser->DisplayCategory(ArkID_MyNewClips, TRUE), S_OK);
  browser.Release();
  // The editor shows the category's name in the pane, at the bottom of the left column.
  const QRect pane(100, 560, 300, 120);
  QImage shown;
  ASSERT_TRUE(RunUntil(
      [&] {
        shown = Screen();
        return shown.copy(pane) != start.copy(pane);
      },
      30000));
  RunUntil([] { return false; }, 500);
  // Into the description, at the bottom of the pane: typed, and committed by Return.
  ASSERT_TRUE(tamsel::testing::ClickAt(160, 665));
  RunUntil([] { return false; }, 300);
  ASSERT_TRUE(tamsel::testing::TypeText("Typed in the pane"));
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  EXPECT_TRUE(RunUntil(
      [&] { return Stringer(ArkID_MyNewClips).Read(PropID_Description) == "Typed in the pane\n"; },
      30000))
      << Stringer(ArkID_MyNewClips).Read(PropID_Description);
  const QImage edited = Screen();
  Save(edited, "browser_annotation.png");
  // The typed text is drawn in the pane: dark pixels on the description's white.
  bool text = false;
  for (int y = pane.top(); y <= pane.bottom(); ++y)
    for (int x = pane.left() + 20; x <= pane.right(); ++x)
      text = text || (edited.pixelColor(x, y).lightness() < 80 &&
                      start.pixelColor(x, y) != edited.pixelColor(x, y));
  EXPECT_TRUE(text);
  EXPECT_EQ(End(), 0);
}

// The first column of text (darker than the most common colour of its rows) within the area, and
// the longest vertical run of text pixels in that column; (-1, 0) without text.
std::pair<int, int> FirstTextColumn(const QImage& shot, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y)];
  const QRgb background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;
  const auto text = [&](int x, int y) {
    return QColor(shot.pixel(x, y)).lightness() + 20 < QColor(background).lightness();
  };
  for (int x = area.left(); x <= area.right(); ++x) {
    int run = 0, longest = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      run = text(x, y) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    if (longest > 0) return {x, longest};
  }
  return {-1, 0};
}

// Shown an item it cannot reach, the annotation pane's name reads "Unable to edit at this time.",
// wider than its edit: the edit shows the text's start, its first letter whole where a short
// name's first letter stands, not the text's end with its first letter cut.
TEST_F(ProgramTest, TheAnnotationPaneDrawsTheWholeFirstLetterOfANameWiderThanItsEdit) {
  Start();
  const QImage start = WaitForStartPage(Screen().rect());
  Face<IArkBrowser> browser = RunningBrowser();
  ASSERT_TRUE(browser.p);
  // The pane at the bottom of the left column, its name edit showing "The Category tree".
  const QRect pane(0, start.height() * 3 / 4, start.width() / 3, start.height() / 4);
  RunUntil([] { return false; }, 1000);
  const QImage shortName = Screen();
  EXPECT_EQ(browser->DisplayCategory(MakeGuid("{5EA7C400-0000-4000-8000-000000000001}"), TRUE),
            S_OK);
  browser.Release();
  QImage longName;
  ASSERT_TRUE(RunUntil(
      [&] {
        longName = Screen();
        return longName.copy(pane) != shortName.copy(pane);
      },
      30000));
  RunUntil([] { return false; }, 1000);
  longName = Screen();
  Save(longName, "browser_annotation_unreachable.png");
  // Where the two differ first, from the top: the two names' letters (the description edit
  // below changes its colour, being disabled now).
  QRect names;
  for (int y = pane.top(); y <= pane.bottom(); ++y) {
    QRect row;
    for (int x = pane.left(); x <= pane.right(); ++x)
      if (longName.pixel(x, y) != shortName.pixel(x, y)) row |= QRect(x, y, 1, 1);
    if (!row.isValid() && names.isValid()) break;
    names |= row;
  }
  ASSERT_TRUE(names.isValid());
  ASSERT_LT(names.height(), 30) << "more than the name changed";
  const int shortStart = FirstTextColumn(shortName, names).first;
  const auto [longStart, longStem] = FirstTextColumn(longName, names);
  ASSERT_GE(shortStart, 0);
  EXPECT_NEAR(longStart, shortStart, 1) << "the long name does not start where names start";
  // The "U" begins with its stem, most of the letters' height, not with the foot of its bowl.
  EXPECT_GE(longStem, names.height() / 2) << "the first letter is cut";
  EXPECT_EQ(End(), 0);
}

}  // namespace
}  // namespace browsertest
