// The management window as a user reaches it: started as the desktop entry starts it (the applet
// host with StorePanel, a process of its own) on an X display of the test's own, without a window
// manager and with a minimal one, and driven with keys and clicks that pass the window system.
// From no database it creates one, backs it up, destroys it and restores it through the window's
// wizards, then repairs it; the database is checked after each step, each wizard and the repair
// dialog must have been drawn, and the window must show what each step left once its wizard
// closes. Screenshots are kept in build/test-output.
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <filesystem>
#include <memory>

#include "Common/PrimaryDB.h"
#include "Tools/StorePanel/StorePanelIds.h"
#include "Tools/setup/ToolEntries.h"
#include "Tools/setup/UserSettings.h"
#include "Tools/tests/database_fixture.h"
#include "admin/shared/DatabaseFolders.h"
#include "platform/base/files.h"
#include "platform/shell/applet_library.h"
#include "platform/ui/dialog.h"
#include "platform/ui/resources.h"
#include "platform/ui/ui_application.h"
#include "testsupport/display_test.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"
#include "testsupport/window_manager.h"
#include "testsupport/wizard_driver.h"
#include "testsupport/x_input.h"
#include "testsupport/x_windows.h"

namespace dbtoolstest {
namespace {

using tamsel::testing::ChildProcess;
using tamsel::testing::CountDark;
using tamsel::testing::CountNear;
using tamsel::testing::RunUntil;
using tamsel::testing::ScreenRect;

constexpr char kManagement[] = "Orvale Database Management";
constexpr char kRepair[] = "Database Repair and Optimization";
// The backup wizard's name field, in dialog units of its page.
constexpr RECT kBackupNameField{17, 67, 287, 81};
// The wizards' white band, as tall as their banner.
constexpr int kBandHeight = 64;

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void Save(const QImage& shot, const std::string& name) {
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
}

QRect RectOf(const ScreenRect& r) { return QRect(r.x, r.y, r.width, r.height); }

// Pixels of the layout's dialog units (8-point dialogs and wizards).
int Units(int units) { return MapDialogUnits(RECT{0, 0, units, units}, 8).right; }
int UnitsDown(int units) { return MapDialogUnits(RECT{0, 0, units, units}, 8).bottom; }

// The middle of a rectangle of dialog units in a window whose client area lies at `origin`.
QPoint PointIn(QPoint origin, const RECT& units) {
  const RECT pixels = MapDialogUnits(units, 8);
  return origin + QPoint((pixels.left + pixels.right) / 2, (pixels.top + pixels.bottom) / 2);
}

// A wizard's two buttons at the right end of the row along its bottom: Finish, which bears the
// wizard's start text, and Cancel, which turns into Close. The buttons of a sheet share the width
// of the widest.
struct WizardButtons {
  QPoint finish;
  QPoint cancel;
  QRect cancelArea;
};

WizardButtons ButtonsOf(const QRect& wizard, const QString& startText) {
  QFont font = QApplication::font();
  font.setPointSize(8);
  int width = Units(50);
  for (const QString& text : {QStringLiteral("< Back"), QStringLiteral("Next >"),
                              QStringLiteral("Finish"), QStringLiteral("Cancel"), startText})
    width = std::max(width, QFontMetrics(font).horizontalAdvance(text) + 16);
  const int right = wizard.right() + 1 - Units(7);
  const int bottom = wizard.bottom() + 1 - Units(7);
  const QRect cancel(right - width, bottom - UnitsDown(14), width, UnitsDown(14));
  const QRect finish = cancel.translated(-width - Units(4), 0);
  return {finish.center(), cancel.center(), cancel};
}

bool Click(QPoint at) { return tamsel::testing::ClickAt(at.x(), at.y()); }

// The viewable window of that title, once it is there.
std::optional<QRect> AwaitWindow(const std::string& title, int timeoutMs = 30000) {
  std::optional<ScreenRect> area;
  RunUntil([&] { return (area = tamsel::testing::WindowTitled(title)).has_value(); }, timeoutMs);
  if (!area) return std::nullopt;
  RunUntil([] { return false; }, 500);  // its first paints
  area = tamsel::testing::WindowTitled(title);
  return area ? std::optional<QRect>(RectOf(*area)) : std::nullopt;
}

// Presses the window's key for a command until the window of that title shows (a key that came
// before the window manager gave the window the keyboard went elsewhere; one that comes while
// the command runs is not taken).
std::optional<QRect> OpenWithKey(const char* key, const std::string& title) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!tamsel::testing::PressKey(key, "Alt_L")) return std::nullopt;
    if (std::optional<QRect> window = AwaitWindow(title, 10000)) return window;
  }
  Save(Screen(), "unopened.png");
  return std::nullopt;
}

bool AwaitGone(const std::string& title, int timeoutMs = 10000) {
  return RunUntil([&] { return !tamsel::testing::WindowTitled(title); }, timeoutMs);
}

// Whether the wizard shows drawn in `shot`: its white band across the top with the banner at its
// left, and the step texts below it.
bool WizardDrawn(const QImage& shot, const QRect& wizard) {
  const QRect band(wizard.left(), wizard.top(), wizard.width(), kBandHeight - 2);
  const QRect bandRight(wizard.left() + 320, band.top(), wizard.width() - 330, band.height());
  const QRect banner(wizard.left(), wizard.top(), 300, band.height());
  const QRect page(wizard.left(), wizard.top() + kBandHeight + 4, wizard.width(),
                   wizard.height() - kBandHeight - 4);
  return CountNear(shot, bandRight, Qt::white, 10) >
             bandRight.width() * bandRight.height() * 9 / 10 &&
         banner.width() * banner.height() - CountNear(shot, banner, Qt::white, 10) > 800 &&
         CountDark(shot, page) > 1500;
}

// The screen once the wizard shows drawn (a loaded machine may take a while to paint it); the
// failure is the test's when it never does.
QImage AwaitWizardDrawn(const QRect& wizard) {
  QImage shot = Screen();
  RunUntil([&] { return WizardDrawn(shot = Screen(), wizard); }, 10000);
  EXPECT_TRUE(WizardDrawn(shot, wizard)) << "the wizard was not drawn";
  return shot;
}

class ManagementInputTest : public DatabaseTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    if (const std::string missing = tamsel::testing::XInputMissing(); !missing.empty())
      GTEST_SKIP() << "needs input through the display: " << missing;
    ASSERT_TRUE(EnsureUiApplication());  // before the runtime starts its loop
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    std::string failure;
    ASSERT_TRUE(tamsel::setup::RegisterToolDesktopEntries(
        std::filesystem::path(TAMSEL_APPLET_PATH).parent_path().string(), &failure))
        << failure;
    std::string why;
    ASSERT_TRUE(templates_.Load("StorePanel.so", &why)) << why;
    if (GetParam()) {
      manager_ = std::make_unique<tamsel::testing::MinimalWindowManager>(home());
      if (!manager_->Missing().empty()) GTEST_SKIP() << manager_->Missing();
    }
    // No database: no record and no folder.
    StopServer();
    DeletePrimaryDBRecord(true);
    tamsel::testing::RemoveTree(Folder());
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    applet_.reset();
    manager_.reset();
    DatabaseTest::TearDown();
  }

  std::string Shot(const std::string& step) const {
    return std::string(GetParam() ? "twm_" : "bare_") + step + ".png";
  }

  // Starts what the desktop entry starts; the management window once it is drawn.
  std::optional<QRect> StartFromTheDesktopEntry() {
    const std::string entry =
        ReadWholeFile(tamsel::setup::DesktopDataHome() + "/applications/tamsel-database.desktop")
            .value_or("");
    const size_t at = entry.find("\nExec=");
    if (at == std::string::npos) return std::nullopt;
    const std::string exec = entry.substr(at + 6, entry.find('\n', at + 6) - at - 6);
    const size_t space = exec.rfind(' ');
    applet_ = std::make_unique<ChildProcess>(exec.substr(0, space),
                                             std::vector<std::string>{exec.substr(space + 1)});
    return AwaitWindow(kManagement);
  }

  const DialogItem& Item(UINT dialog, int id) {
    const DialogTemplate* tmpl = FindDialogTemplate(templates_.Module(), dialog);
    for (const DialogItem& item : tmpl->items)
      if (item.id == id) return item;
    ADD_FAILURE() << "no item " << id;
    return tmpl->items.front();
  }
  QPoint ItemPoint(UINT dialog, const QRect& window, int id) {
    const DialogItem& item = Item(dialog, id);
    return PointIn(window.topLeft(), RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
  }
  // What the management window shows in the value column of a line of its template.
  QImage Cell(const QImage& shot, const QRect& window, int id) {
    const DialogItem& item = Item(IDD_MANAGEMENT, id);
    const RECT r = MapDialogUnits(RECT{item.x, item.y, item.x + item.cx, item.y + item.cy}, 8);
    return shot.copy(
        QRect(window.left() + r.left, window.top() + r.top, r.right - r.left, r.bottom - r.top));
  }

  // Waits for a wizard's work (`done`) and for its Cancel to read Close (to look other than on
  // `opened`, the screen when the wizard showed), then closes it with `close`; the wizard must go,
  // and the management window then show in its line `cell` other than before the wizard
  // (`before`, the screen then).
  void FinishWizard(const std::string& title, const WizardButtons& buttons, const QImage& opened,
                    const std::function<bool()>& done, const std::function<void()>& close,
                    const QRect& management, const QImage& before, int cell) {
    if (!RunUntil(done, 180000)) {
      Save(Screen(), Shot("stuck"));
      FAIL() << title << ": the work did not end";
    }
    const QImage cancel = opened.copy(buttons.cancelArea);
    EXPECT_TRUE(RunUntil([&] { return Screen().copy(buttons.cancelArea) != cancel; }, 20000))
        << title << ": Cancel never turned into Close";
    // Close ends the wizard once it is the only way on (a press before that is not taken).
    bool gone = false;
    for (int attempt = 0; attempt < 5 && !gone; ++attempt) {
      RunUntil([] { return false; }, 300);
      close();
      gone = AwaitGone(title, 3000);
    }
    ASSERT_TRUE(gone) << title << " did not close";
    // Once its action has returned, the window paints again where the wizard was (its white
    // band as before) and shows what the action left.
    const QRect band(management.left(), management.top(), management.width(), 60);
    const QImage shown = Cell(before, management, cell);
    EXPECT_TRUE(RunUntil(
        [&] {
          const QImage now = Screen();
          return now.copy(band) == before.copy(band) && Cell(now, management, cell) != shown;
        },
        20000))
        << title << ": the management window did not refresh";
  }

  AppletLibrary templates_;  // StorePanel, for the places of the windows' controls
  std::unique_ptr<tamsel::testing::MinimalWindowManager> manager_;
  std::unique_ptr<ChildProcess> applet_;
};

size_t LinFiles(const std::string& folder) {
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    count += entry.is_regular_file() && entry.path().extension() == ".lin";
  return count;
}

TEST_P(ManagementInputTest, TheWizardsAndTheRepairTakeInputAndDraw) {
  using tamsel::testing::kBackupWizard;
  using tamsel::testing::kCreationWizard;
  using tamsel::testing::kRemovalWizard;
  using tamsel::testing::kRestorationWizard;
  using tamsel::testing::PressKey;
  using tamsel::testing::TypeText;

  const std::optional<QRect> found = StartFromTheDesktopEntry();
  ASSERT_TRUE(found) << "the management window did not show";
  const QRect main = *found;
  Save(Screen(), Shot("management"));

  // Create, by a click on "Create..." and one on "Create Database", a click on Close.
  QImage before = Screen();
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_BUILD)));
  std::optional<QRect> wizard = AwaitWindow(kCreationWizard);
  ASSERT_TRUE(wizard) << "the creation wizard did not show";
  QImage shot = AwaitWizardDrawn(*wizard);
  Save(shot, Shot("creation"));
  WizardButtons buttons = ButtonsOf(*wizard, "Create Database");
  ASSERT_TRUE(Click(buttons.finish));
  FinishWizard(
      kCreationWizard, buttons, shot,
      [] {
        return PrimaryDBPathExists() &&
               !std::filesystem::exists(PrimaryDBPath().Text() + "/CreateIncomplete");
      },
      [&] { Click(buttons.cancel); }, main, before, IDC_RECORD_STATE);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PrimaryDBRegExists());
  const std::string database = PrimaryDBPath().Text();
  const std::string id = PrimaryDBGuid().AsString();
  Save(Screen(), Shot("created"));

  // Back up: Alt+B in the window, the name typed into the wizard's field, Alt+B for "Backup",
  // Return for Close.
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_HEADER_PICTURE)));  // the pointer on it
  before = Screen();
  wizard = OpenWithKey("b", kBackupWizard);
  ASSERT_TRUE(wizard) << "the backup wizard did not show";
  shot = AwaitWizardDrawn(*wizard);
  Save(shot, Shot("backup"));
  buttons = ButtonsOf(*wizard, "Backup");
  const QPoint page = wizard->topLeft() + QPoint(Units(7), kBandHeight + Units(7));
  ASSERT_TRUE(Click(PointIn(page, kBackupNameField)));
  ASSERT_TRUE(PressKey("a", "Control_L"));
  ASSERT_TRUE(TypeText("panel backup"));
  ASSERT_TRUE(PressKey("b", "Alt_L"));  // "Backup", by its key
  const std::string backup = DocumentsFolder() + "/panel backup";
  FinishWizard(
      kBackupWizard, buttons, shot,
      [&] { return LastBackupExists() && LastBackupPath() == backup; }, [] { PressKey("Return"); },
      main, before, IDC_BACKUP_DATE);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(std::filesystem::exists(backup + "/BackupProps.xml"));
  const size_t backedUp = LinFiles(backup);
  EXPECT_GT(backedUp, 0u);
  Save(Screen(), Shot("backed_up"));

  // Destroy: clicks on "Destroy..." and on "Remove and destroy", Escape for Close.
  before = Screen();
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_BUILD)));
  wizard = AwaitWindow(kRemovalWizard);
  ASSERT_TRUE(wizard) << "the removal wizard did not show";
  shot = AwaitWizardDrawn(*wizard);
  Save(shot, Shot("removal"));
  buttons = ButtonsOf(*wizard, "Remove and destroy");
  ASSERT_TRUE(Click(buttons.finish));
  FinishWizard(
      kRemovalWizard, buttons, shot,
      [&] { return !PrimaryDBRegExists() && !std::filesystem::exists(database); },
      [] { PressKey("Escape"); }, main, before, IDC_RECORD_STATE);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(std::filesystem::exists(backup + "/BackupProps.xml"));  // the backup stays

  // Restore from the last backup: Alt+R, a click on "Restore", a click on Close.
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_HEADER_PICTURE)));
  before = Screen();
  wizard = OpenWithKey("r", kRestorationWizard);
  ASSERT_TRUE(wizard) << "the restoration wizard did not show";
  shot = AwaitWizardDrawn(*wizard);
  Save(shot, Shot("restoration"));
  buttons = ButtonsOf(*wizard, "Restore");
  ASSERT_TRUE(Click(buttons.finish));
  FinishWizard(
      kRestorationWizard, buttons, shot,
      [&] {
        return PrimaryDBRegExists() && PrimaryDBPathExists() &&
               LinFiles(PrimaryDBPath().Text()) == backedUp;
      },
      [&] { Click(buttons.cancel); }, main, before, IDC_RECORD_STATE);
  if (HasFatalFailure()) return;
  EXPECT_EQ(PrimaryDBGuid().AsString(), id);
  Save(Screen(), Shot("restored"));

  // Repair: Alt+P, a click on "Go ahead", Return for "Done".
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_HEADER_PICTURE)));
  const std::optional<QRect> repair = OpenWithKey("p", kRepair);
  ASSERT_TRUE(repair) << "the repair dialog did not show";
  const QColor face = QApplication::palette().color(QPalette::Window);
  const QRect status(repair->left(), repair->top(), repair->width(), UnitsDown(30));
  // Drawn: the dialog's face, and "Press "Go ahead" to start the repair process." on it.
  const auto repairDrawn = [&](const QImage& image) {
    return CountNear(image, *repair, face, 20) > repair->width() * repair->height() / 2 &&
           CountDark(image, status) > 200;
  };
  RunUntil([&] { return repairDrawn(shot = Screen()); }, 10000);
  Save(shot, Shot("repair"));
  EXPECT_TRUE(repairDrawn(shot)) << "the repair dialog was not drawn";
  ASSERT_TRUE(Click(ItemPoint(IDD_REPAIR, *repair, IDC_GO_AHEAD)));
  EXPECT_TRUE(RunUntil([&] { return Screen().copy(status) != shot.copy(status); }, 60000))
      << "the repair did not run";
  RunUntil([] { return false; }, 2000);
  Save(Screen(), Shot("repaired"));
  ASSERT_TRUE(PressKey("Return"));
  EXPECT_TRUE(AwaitGone(kRepair)) << "Done did not close the repair dialog";
  EXPECT_TRUE(PrimaryDBPathExists());
  EXPECT_GT(LinFiles(PrimaryDBPath().Text()), 0u);

  // The window itself takes keys again: Escape closes it and the host ends.
  ASSERT_TRUE(Click(ItemPoint(IDD_MANAGEMENT, main, IDC_HEADER_PICTURE)));
  ASSERT_TRUE(PressKey("Escape"));
  EXPECT_EQ(applet_->WaitExitCode(20000).value_or(-2), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, ManagementInputTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithTwm" : "WithoutWindowManager";
                         });

}  // namespace
}  // namespace dbtoolstest
