// The database tools on an X display of the test's own: the settings entry that setting up writes
// starts the management dialog (through the applet host, in a process of its own), whose white
// band and state texts the screenshots show; and the upgrade dialog before and after an upgrade,
// its bar run full. Screenshots are kept in build/test-output.
#include "testsupport/display_test.h"

#include <signal.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <filesystem>
#include <fstream>
#include <set>

#include "Common/PrimaryDB.h"
#include "Tools/StoreMigrator/UpgradeDlg.h"
#include "Tools/setup/ToolEntries.h"
#include "Tools/setup/UserSettings.h"
#include "Tools/tests/database_fixture.h"
#include "Tools/tests/panel_fixture.h"
#include "client/Stringer.h"
#include "platform/base/files.h"
#include "testsupport/desktop_exec.h"
#include "testsupport/ui_test.h"
#include "testsupport/users_folder.h"
#include "testsupport/window_manager.h"
#include "testsupport/x_input.h"
#include "testsupport/x_windows.h"

namespace dbtoolstest {
namespace {

using tamsel::testing::ChildProcess;
using tamsel::testing::ExecWords;
using tamsel::testing::RunUntil;

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void Save(const QImage& shot, const std::string& name) {
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
}

// The part of the screen that is not the empty display's black: the window, on a display without
// a window manager.
QRect Drawn(const QImage& shot) {
  int left = shot.width(), top = shot.height(), right = -1, bottom = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) != QColor(Qt::black)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

int CountWhere(const QImage& shot, const QRect& area, const std::function<bool(QColor)>& is) {
  int count = 0;
  const QRect inside = area.intersected(shot.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) count += is(shot.pixelColor(x, y));
  return count;
}
bool Dark(QColor pixel) { return pixel.lightness() < 110; }

// The rightmost dark pixel of the area, relative to its left edge; -1 when none is dark.
int DarkExtent(const QImage& shot, const QRect& area) {
  int extent = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (Dark(shot.pixelColor(x, y))) extent = std::max(extent, x - area.left());
  return extent;
}

class ManagementDisplayTest : public tamsel::testing::UiTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(EnsureUiApplication());
    UiTest::SetUp();
    std::string failure;
    ASSERT_TRUE(tamsel::setup::RegisterToolDesktopEntries(
        std::filesystem::path(TAMSEL_APPLET_PATH).parent_path().string(), &failure))
        << failure;
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    applet_.reset();
    UiTest::TearDown();
  }
  // Starts what the settings entry starts; the screen once the dialog is drawn.
  QImage StartFromTheSettingsEntry() {
    const std::string entry =
        ReadWholeFile(tamsel::setup::DesktopDataHome() + "/applications/tamsel-database.desktop")
            .value_or("");
    std::vector<std::string> words = ExecWords(entry);
    EXPECT_EQ(words.size(), 2u) << entry;
    if (words.size() < 2) return {};
    const std::string program = words.front();
    words.erase(words.begin());
    applet_ = std::make_unique<ChildProcess>(program, words);
    QImage shot;
    EXPECT_TRUE(RunUntil(
        [&] {
          shot = Screen();
          const QRect window = Drawn(shot);
          return window.width() > 300 &&
                 CountWhere(shot, window, [](QColor c) { return c == QColor(Qt::white); }) > 5000 &&
                 CountWhere(shot, window, Dark) > 500;
        },
        30000))
        << "the dialog was not drawn";
    RunUntil([] { return false; }, 300);  // the last paints
    return Screen();
  }
  void Close() {
    applet_.reset();  // killed: the host has nothing to keep
    RunUntil([] { return Drawn(Screen()).isEmpty(); }, 5000);
  }
  void TellsOfAFolderOfTheUsers(const std::string& shots);

  std::unique_ptr<ChildProcess> applet_;
};

TEST_F(ManagementDisplayTest, TheSettingsEntryStartsTheManagementDialog) {
  // Without a database first, then with a ready one of three database files.
  const QImage none = StartFromTheSettingsEntry();
  Save(none, "management_no_database.png");
  Close();
  const std::string folder = home() + "/database";
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(folder));
  for (unsigned object : {1, 2, 3})
    ASSERT_NE(tamsel::testing::WriteObjectFileStandIn(folder, object, 512), "");
  const QImage ready = StartFromTheSettingsEntry();
  Save(ready, "management_ready.png");
  Close();

  for (const QImage* shot : {&none, &ready}) {
    const QRect window = Drawn(*shot);
    ASSERT_GT(window.width(), 300);
    // The white band across the top, 64 pixels high, the dialog's own colour below it.
    const QRect band(window.left(), window.top(), window.width(), 64);
    const QRect strip(window.right() - 40, window.top() + 2, 30, 58);
    EXPECT_EQ(CountWhere(*shot, strip, [](QColor c) { return c == QColor(Qt::white); }),
              strip.width() * strip.height());
    EXPECT_NE(shot->pixelColor(window.right() - 20, window.top() + 70), QColor(Qt::white));
    // The header picture's databases are drawn on it.
    EXPECT_GT(CountWhere(*shot, band, [](QColor c) { return c.blue() > 150 && c.red() < 120; }),
              500);
  }
  // The state texts: the value column of the first line reads "doesn't exist" without a record
  // and the shorter "exists" with one; the space used and the file count read "--" without a
  // folder and "1.5KB" and "3" with it.
  const RECT units = MapDialogUnits(RECT{108, 46, 262, 54}, 8);
  const RECT sizeUnits = MapDialogUnits(RECT{108, 116, 262, 124}, 8);
  auto cell = [](const QImage& shot, const RECT& r) {
    const QRect window = Drawn(shot);
    return QRect(window.left() + r.left, window.top() + r.top, r.right - r.left, r.bottom - r.top);
  };
  const int noneRecord = DarkExtent(none, cell(none, units));
  const int readyRecord = DarkExtent(ready, cell(ready, units));
  EXPECT_GT(readyRecord, 10);
  EXPECT_GT(noneRecord, readyRecord + 10);
  EXPECT_GT(DarkExtent(ready, cell(ready, sizeUnits)), DarkExtent(none, cell(none, sizeUnits)));
}

// A record naming a folder of the user's: above the window, a box names the folder and says that
// it holds no category database. Return closes it (mended: the window behind took the key and
// closed, leaving the box), the window's folder line says so too, and nothing in the folder
// changed.
void ManagementDisplayTest::TellsOfAFolderOfTheUsers(const std::string& shots) {
  const std::string folder = home() + "/documents";
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(folder));
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(folder, false));
  StartFromTheSettingsEntry();
  std::optional<tamsel::testing::ScreenRect> box;
  QImage shot;
  ASSERT_TRUE(RunUntil(
      [&] {
        box = tamsel::testing::WindowTitled("Orvale database");
        if (!box) return false;
        shot = Screen();
        // Its text drawn: a good many dark pixels in the box.
        return CountWhere(shot, QRect(box->x, box->y, box->width, box->height), Dark) > 400;
      },
      30000))
      << "no box";
  RunUntil([] { return false; }, 300);  // the last paints
  Save(Screen(), shots + ".png");
  // Wide enough for the folder's name, above the window, which stays.
  EXPECT_GT(box->width, 250);
  EXPECT_TRUE(tamsel::testing::WindowTitled("Orvale Database Management"));
  // The pointer on the box's text (without a window manager the keys go where it is), then
  // Return: the box takes it, the window behind stays.
  ASSERT_TRUE(tamsel::testing::ClickAt(box->x + box->width / 2, box->y + 12))
      << tamsel::testing::XInputMissing();
  ASSERT_TRUE(tamsel::testing::PressKey("Return"));
  EXPECT_TRUE(RunUntil([] { return !tamsel::testing::WindowTitled("Orvale database"); }, 10000));
  RunUntil([] { return false; }, 300);
  const QImage after = Screen();
  Save(after, shots + "_closed.png");
  const std::optional<tamsel::testing::ScreenRect> main =
      tamsel::testing::WindowTitled("Orvale Database Management");
  ASSERT_TRUE(main) << "the window went with the box";
  // The folder line ("Directory storage:") reads the long "holds no category database".
  const RECT folderLine = MapDialogUnits(RECT{108, 104, 262, 112}, 8);
  const QRect cell(main->x + folderLine.left, main->y + folderLine.top,
                   folderLine.right - folderLine.left, folderLine.bottom - folderLine.top);
  EXPECT_GT(DarkExtent(after, cell), 120);
  Close();
  EXPECT_TRUE(tamsel::testing::FolderOfTheUsersIsUntouched(folder));
}

TEST_F(ManagementDisplayTest, ARecordNamingAFolderOfTheUsersIsToldInABox) {
  TellsOfAFolderOfTheUsers("management_folder_without_database");
}

TEST_F(ManagementDisplayTest, UnderAWindowManagerTheBoxTakesTheKeys) {
  tamsel::testing::MinimalWindowManager manager(home());
  if (!manager.Missing().empty()) GTEST_SKIP() << manager.Missing();
  TellsOfAFolderOfTheUsers("management_folder_without_database_managed");
}

class UpgradeDisplayTest : public DatabaseTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(EnsureUiApplication());
    DatabaseTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    DatabaseTest::TearDown();
  }
};

TEST_F(UpgradeDisplayTest, TheBarRunsFullAndTheDialogSaysTheDatabaseWasUpdated) {
  ASSERT_TRUE(Stringer(ArkID_Version).Write(PropID_Version, "1.0"));
  QImage before, after;
  QRect bar;
  UpgradeDlg dialog;
  tamsel::testing::DialogAnswer answer("Tamsel Update", [&](Dialog& shown) {
    RunUntil([] { return false; }, 300);
    before = Screen();
    QWidget* progress = Window::FromHandle(shown.GetDlgItem(IDC_UPGRADE_PROGRESS))->Widget();
    bar = QRect(progress->mapToGlobal(QPoint(0, 0)), progress->size());
    Click(shown, IDC_START_UPGRADE);
    // The loop runs between the steps: the bar is seen moving.
    std::set<LRESULT> positions;
    EXPECT_TRUE(RunUntil(
        [&] {
          positions.insert(SendMessage(shown.GetDlgItem(IDC_UPGRADE_PROGRESS), PBM_GETPOS, 0, 0));
          return dialog.Done();
        },
        120000));
    EXPECT_GT(positions.size(), 5u);
    RunUntil([] { return false; }, 300);
    after = Screen();
    Click(shown, IDC_START_UPGRADE);
  });
  dialog.DoModal(nullptr);
  ASSERT_TRUE(answer.Answered());
  Save(before, "upgrade_before.png");
  Save(after, "upgrade_after.png");
  EXPECT_EQ(Stringer(ArkID_Version).Read(PropID_Version), "2.0");

  // The bar: empty before, filled after with the highlight colour.
  const QColor highlight = QGuiApplication::palette().color(QPalette::Highlight);
  const QRect inner = bar.adjusted(3, 3, -3, -3);
  auto filled = [&](const QImage& shot) {
    return CountWhere(shot, inner, [&](QColor c) {
      return std::abs(c.red() - highlight.red()) + std::abs(c.green() - highlight.green()) +
                 std::abs(c.blue() - highlight.blue()) <
             60;
    });
  };
  EXPECT_LT(filled(before), inner.width() * inner.height() / 10);
  EXPECT_GT(filled(after), inner.width() * inner.height() * 8 / 10);
  // The message changed: its text is drawn differently.
  const QRect window = Drawn(after);
  const QRect message(window.left(), window.top(), window.width(), bar.top() - window.top() - 30);
  EXPECT_GT(CountWhere(after, message, Dark), 100);
  EXPECT_NE(before.copy(message), after.copy(message));
}

}  // namespace
}  // namespace dbtoolstest
