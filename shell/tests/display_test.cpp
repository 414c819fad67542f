// The file-manager extensions on an X display of the test's own, over the real server: the
// ".category" menu drawn with its pictures and running the command chosen, the binding page drawn
// with the bound categories checked, a real drag of files from another window onto the host's
// drop window, and copy and paste between host programs and from a file manager's copy through
// the desktop's clipboard. Screenshots go to build/test-output.
#include "testsupport/display_test.h"

#include <gmock/gmock.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include "client/ArkProfile.h"
#include "platform/shell/host/host_commands.h"
#include "platform/shell/host/host_properties.h"
#include "platform/ui/clipboard_formats.h"
#include "platform/ui/property_page.h"
#include "platform/ui/property_sheet_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_api.h"
#include "shell/tests/shell_fixture.h"
#include "testsupport/mouse_drag.h"
#include "testsupport/recording_browser.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/x_input.h"

namespace shelltest {
namespace {

using ::testing::ElementsAre;

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void Save(const QImage& shot, const std::string& name) {
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(folder));
  shot.save(QString::fromStdString(folder + "/" + name));
}

// Whether the area holds a pixel of the colour.
bool Has(const QImage& shot, const QRect& area, QColor colour) {
  return tamsel::testing::CountNear(shot, area.intersected(shot.rect()), colour, 30) > 0;
}

class ShellDisplayTest : public ShellExtensionTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    ShellExtensionTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    ShellExtensionTest::TearDown();
  }
};

TEST_F(ShellDisplayTest, TheMenuIsDrawnWithItsPicturesAndRunsTheCommandChosen) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const std::string file = CategoryFile("Work.category", 1, 0, {work});
  tamsel::testing::RunningBrowser browser;
  ASSERT_TRUE(browser.Registered());
  QCursor::setPos(300, 200);
  // The menu as it shows: drawn, then the browser program's item chosen.
  std::vector<std::string> entries;
  QImage shot;
  QRect area;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible() || !shot.isNull()) return;
    RunUntil([] { return false; }, 300);
    shot = Screen();
    area = QRect(menu->mapToGlobal(QPoint(0, 0)), menu->size());
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      std::string text = action->isSeparator() ? "-" : action->text().toStdString();
      std::erase(text, '&');
      entries.push_back(text + (action->font().bold() ? " (bold)" : ""));
      if (text == "Activate Category (in ArkBrowser)") chosen = action;
    }
    if (chosen) chosen->trigger();
    menu->hide();
  });
  look.start(50);
  EXPECT_EQ(shellhost::ShowMenu({file}), 0);
  look.stop();
  ASSERT_FALSE(shot.isNull()) << "no menu was shown";
  Save(shot, "shell_category_menu.png");
  // The default item first, in bold; the pictures of the commands drawn beside them.
  EXPECT_THAT(entries, ElementsAre("Activate Category (in ArkBrowser) (bold)",
                                   "Activate Category in Tamsel Web", "-",
                                   "Paste items into Categories", "-"));
  EXPECT_TRUE(Has(shot, area, QColor(0x2F, 0x6F, 0xD0))) << "the pictures' blue";
  EXPECT_TRUE(Has(shot, area, QColor(0x2E, 0x9E, 0x40))) << "the globe's green";
  EXPECT_GT(tamsel::testing::CountNear(shot, area, Qt::black, 200), 100) << "the items' text";
  EXPECT_THAT(browser.Shown(), ElementsAre(std::make_pair(work, FALSE)));
}

TEST_F(ShellDisplayTest, TheBindingPageIsDrawnWithTheBoundCategoriesChecked) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  NewCategory(ArkID_CategoryTree, "Garden");
  const std::string file = CategoryFile("Work.category", 1, 0, {work});
  QImage shot;
  QRect workBox, gardenBox, pageArea;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!shot.isNull()) return;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      Window* sheet = widget->isVisible() ? Window::FromWidget(widget) : nullptr;
      if (!sheet || !GetDlgItem(sheet->Handle(), ID_APPLY_NOW)) continue;
      ::SendMessage(sheet->Handle(), PSM_SETCURSEL, 1, 0);
      auto* tree = widget->findChild<QTreeView*>();
      if (!tree || !tree->isVisible() || !tree->model() || tree->model()->rowCount() < 5) return;
      for (int i = 0; i < tree->model()->rowCount(); ++i) {
        const QModelIndex row = tree->model()->index(i, 0);
        const QRect cell = tree->visualRect(row);
        // The check box's middle, where its mark is drawn.
        const QPoint mark = tree->viewport()->mapToGlobal(cell.topLeft()) +
                            QPoint(6, (cell.height() - 16) / 2 + 10);
        const QRect box(mark - QPoint(1, 1), QSize(3, 3));
        if (row.data().toString() == "Work") workBox = box;
        if (row.data().toString() == "Garden") gardenBox = box;
      }
      RunUntil([] { return false; }, 400);
      shot = Screen();
      pageArea = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
      ::SendMessage(sheet->Handle(), PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
      return;
    }
  });
  look.start(50);
  std::string why;
  EXPECT_EQ(shellhost::RunPropertySheet({file}, &why), 0) << why;
  look.stop();
  ASSERT_FALSE(shot.isNull()) << "the binding page was not shown";
  Save(shot, "shell_binding_page.png");
  // Work's box holds its black mark, Garden's none; the page's text is drawn.
  EXPECT_TRUE(Has(shot, workBox, Qt::black));
  EXPECT_FALSE(Has(shot, gardenBox, Qt::black));
  EXPECT_GT(tamsel::testing::CountNear(shot, pageArea, Qt::black, 200), 200) << "the page's text";
}

TEST_F(ShellDisplayTest, FilesDraggedOntoTheDropWindowFillEveryBoundCategory) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const std::string target = CategoryFile("Both.category", 2, 0, {work, garden});
  const std::string note = TextFile("note.txt", "note");
  ChildProcess host(tamsel::testing::Canonical(SHELLHOST_PATH), {"drop", target});
  ASSERT_TRUE(host.Started());
  // The window shows in the middle of the (black) screen: its light face with its dark text.
  const QImage empty = Screen();
  const QPoint middle = empty.rect().center();
  const QRect around(middle - QPoint(150, 60), QSize(300, 120));
  auto light = [&](const QImage& shot) {
    int count = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
      for (int x = around.left(); x <= around.right(); ++x)
        count += shot.pixelColor(x, y).lightness() > 180;
    return count;
  };
  QImage shot;
  ASSERT_TRUE(RunUntil(
      [&] {
        shot = Screen();
        return light(shot) > around.width() * around.height() / 2;
      },
      30000))
      << "no drop window";
  RunUntil([] { return false; }, 300);
  shot = Screen();
  Save(shot, "shell_drop_window.png");
  EXPECT_GT(tamsel::testing::CountNear(shot, around, Qt::black, 200), 50) << "the window's text";

  tamsel::testing::FileDragSource source({QUrl::fromLocalFile(QString::fromStdString(note))});
  source.setGeometry(20, 20, 120, 80);
  source.show();
  ASSERT_TRUE(RunUntil([&] { return source.isVisible(); }));
  RunUntil([] { return false; }, 300);
  std::optional<std::string> line;
  for (int attempt = 0; attempt < 3 && !HoldsFile(garden, note); ++attempt) {
    tamsel::testing::DragWithMouse(&source, QPoint(40, 40), middle);
    RunUntil([&] { return HoldsFile(work, note) && HoldsFile(garden, note); }, 10000);
  }
  EXPECT_TRUE(HoldsFile(work, note));
  EXPECT_TRUE(HoldsFile(garden, note));
  line = host.ReadLine(5000);
  // A file manager's drag offers copy and move: the file is copied, never moved.
  EXPECT_EQ(line.value_or("(none)"), "dropped copy");
  ASSERT_FALSE(source.results.empty());
  EXPECT_EQ(source.results.back(), Qt::CopyAction);
  EXPECT_TRUE(PathFileExists(note.c_str()));
}

// The drop as the user made it: tamsel-shellhost dropping a file on a ".category" file
// that asks for confirmation, "Proceed with the Add" chosen on the display, while no other program
// of Tamsel ran. The object was made and filed, but the server's category cache, started only with
// a session, never heard of it: the bound categories' pages did not list it. Each round starts
// with no server at all; the pages are the XML pages as tamsel-fetch serves them.
TEST_F(ShellDisplayTest, AConfirmedDropWithNoOtherProgramRunningIsListedOnEveryBoundPage) {
  const std::string missing = tamsel::testing::XInputMissing();
  if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const std::string target =
      CategoryFile("Both.category", 2, ArkProfile::kDropConfirm, {work, garden});
  // This process lets the server go: no program of Tamsel runs.
  StopServer({work, garden});

  const QImage empty = Screen();
  const QRect middle(empty.rect().center() - QPoint(100, 40), QSize(200, 80));
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(tamsel::testing::PublishedServerPid(CLSID_Curator), 0);
    const std::string name = "note-" + std::to_string(round);
    const std::string note = TextFile(name + ".txt", "note");
    ChildProcess host(tamsel::testing::Canonical(SHELLHOST_PATH), {"drop", target, note});
    ASSERT_TRUE(host.Started());
    // The confirmation shows in the middle of the screen; Return chooses its default button.
    QImage shot;
    ASSERT_TRUE(RunUntil(
        [&] {
          shot = Screen();
          return shot.copy(middle) != empty.copy(middle);
        },
        30000))
        << "no confirmation";
    RunUntil([] { return false; }, 500);
    if (round == 1) Save(Screen(), "shell_drop_confirmation.png");
    ASSERT_TRUE(tamsel::testing::PressKey("Return"));
    std::optional<std::string> line = host.ReadLine(60000);
    EXPECT_EQ(line.value_or("(none)"), "dropped link");
    EXPECT_TRUE(RunUntil([&] { return host.WaitExitCode(0).has_value(); }, 30000));

    for (const GUID& category : {work, garden}) {
      const ProgramRun page = Run(tamsel::testing::Canonical(TAMSEL_FETCH_PATH),
                                  {"tamsel:navigate?id=" + GuidToString(category) + "&xml"});
      EXPECT_EQ(page.exitCode, 0);
      for (int earlier = 1; earlier <= round; ++earlier)
        EXPECT_NE(page.output.find("/note-" + std::to_string(earlier) + ".txt</Location>"),
                  std::string::npos)
            << GuidToString(category) << "\n"
            << page.output;
    }
    // The server ends by itself with its last client.
    if (const pid_t pid = tamsel::testing::PublishedServerPid(CLSID_Curator)) {
      ASSERT_TRUE(tamsel::testing::WaitUntilGone(pid, 60000));
    }
  }
}

TEST_F(ShellDisplayTest, CopiesAndAFileManagersCopyArePastedIntoEveryBoundCategory) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID shelf = NewCategory(ArkID_CategoryTree, "Shelf");
  const GUID plan = NewObject("plan.txt", {work});
  const GUID seed = NewObject("seed.txt", {garden});
  const std::string both = CategoryFile("Both.category", 2, 0, {work, garden});
  const std::string target = CategoryFile("Shelf.category", 2, 0, {shelf, ArkID_MyNewClips});

  // The host that copied stays, out of sight, while the clipboard holds its copy.
  ChildProcess copier(tamsel::testing::Canonical(SHELLHOST_PATH), {"invoke", "3", both});
  ASSERT_TRUE(copier.Started());
  ASSERT_TRUE(RunUntil(
      [] { return QApplication::clipboard()->mimeData()->formats().size() > 0; }, 20000));
  EXPECT_FALSE(copier.WaitExitCode(1000).has_value()) << "the copying host ended";
  ProgramRun paste = Host({"invoke", "2", target});
  EXPECT_EQ(paste.exitCode, 0);
  for (const GUID& category : {shelf, ArkID_MyNewClips})
    EXPECT_TRUE(Holds(category, plan) && Holds(category, seed));
  // Another program takes the clipboard: the copying host lets its copy go and ends.
  QApplication::clipboard()->setText("something else");
  std::optional<int> ended;
  EXPECT_TRUE(RunUntil([&] { return (ended = copier.WaitExitCode(0)).has_value(); }, 20000));
  EXPECT_EQ(ended.value_or(-1), 0);

  // What a file manager puts on the clipboard when files are copied.
  const std::string note = TextFile("note.txt", "note");
  const std::string folder = TextFile("folder/inner.txt", "inner");
  auto* copied = new QMimeData;
  copied->setUrls({QUrl::fromLocalFile(QString::fromStdString(note))});
  copied->setData(kMimeCopiedFiles,
                  QByteArray("copy\n") +
                      QUrl::fromLocalFile(QString::fromStdString(note)).toEncoded());
  QApplication::clipboard()->setMimeData(copied);
  paste = Host({"invoke", "2", target});
  EXPECT_EQ(paste.exitCode, 0);
  EXPECT_TRUE(HoldsFile(shelf, note));
  EXPECT_TRUE(HoldsFile(ArkID_MyNewClips, note));
  EXPECT_FALSE(HoldsFile(shelf, folder));
}

}  // namespace
}  // namespace shelltest
