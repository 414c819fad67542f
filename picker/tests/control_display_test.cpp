// The hosted picker over the real server on a display of the test's own: a screenshot of its
// settings caption, toolbar and checked tree, whose pixels prove what was drawn; and drags of
// categories and objects from one place of the tree to another through the desktop's drag loop.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "picker/tests/picker_host_fixture.h"
#include "platform/ui/colors.h"
#include "testsupport/display_test.h"
#include "testsupport/mouse_drag.h"

namespace pickertest {
namespace {

class PickerDisplayTest : public PickerControlTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    PickerControlTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    PickerControlTest::TearDown();
  }
  // A rectangle of a child window on the screen.
  static QRect ScreenRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
  }
  // Drags the item from its label to the screen point, through the drag loop: moved there in
  // steps, so that a target in another process answers before the button is let go.
  void DragTo(const QModelIndex& from, const QPoint& screen) {
    tamsel::testing::DragWithMouse(Tree()->viewport(), LabelPoint(from), screen);
  }
  // Work holding Plans and note.txt, and Garden, in the hosted picker with objects shown.
  void HostWorkAndGarden() {
    ids.work = NewCategory(ArkID_CategoryTree, "Work");
    ids.plans = NewCategory(ids.work, "Plans");
    ids.garden = NewCategory(ArkID_CategoryTree, "Garden");
    ids.note = NewObject("note.txt", {ids.work});
    Host();
    ASSERT_TRUE(ShowsEventually(
        {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
    ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown
  }
  // Drags the item to the screen point until the condition holds, three times at the most: a
  // loaded machine may let the button go before the other process has answered the drag.
  bool DragUntil(const QModelIndex& from, const QPoint& screen, const std::function<bool()>& done) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      DragTo(from, screen);
      if (RunUntil(done, 5000)) return true;
    }
    return false;
  }
  void DragOnto(const QModelIndex& from, const QModelIndex& onto) {
    DragTo(from, Tree()->viewport()->mapToGlobal(LabelPoint(onto)));
  }

  struct {
    GUID work, plans, garden, note;
  } ids{};
};

int ColoursIn(const QImage& shot, const QRect& area) {
  std::set<QRgb> colours;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) colours.insert(shot.pixel(x, y));
  return static_cast<int>(colours.size());
}

bool HasColour(const QImage& shot, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

TEST_F(PickerDisplayTest, TheCaptionToolbarAndACheckedTreeAreDrawn) {
  const GUID work = NewCategory(ArkID_CategoryTree, "Work");
  const GUID plans = NewCategory(work, "Plans");
  NewCategory(ArkID_CategoryTree, "Garden");
  Host();
  ASSERT_TRUE(ShowsEventually(
      {"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches", "Work"}));
  // Caption, toolbar and check boxes.
  ASSERT_EQ(chooser->SetOptions(0x01010001, 0x01000101, 0), S_OK);
  ASSERT_EQ(chooser->SetSettingsText("Tamsel Categories"), S_OK);
  ASSERT_EQ(selection->SetMarked(Bag({work, plans}).p, 0), S_OK);
  const QModelIndex plansRow = Find({"Work", "Plans"});
  ASSERT_TRUE(plansRow.isValid());
  Click(Find({"Garden"}));
  tamsel::testing::RunUntil([] { return false; }, 400);

  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/picker_control_screenshot.png");
  ASSERT_TRUE(shot.save(file)) << file.toStdString();

  HWND pane = GetDlgItem(picker.ControlWindow(), 3826);
  HWND toolbar = GetDlgItem(pane, 0xE800);
  ASSERT_TRUE(pane && toolbar);
  const QRect paneRect = ScreenRect(pane);
  const QRect barRect = ScreenRect(toolbar);
  // The caption above the toolbar: its background in a caption colour, its text in the
  // caption's text colour.
  const QRect caption(paneRect.left(), paneRect.top(), paneRect.width(),
                      barRect.top() - paneRect.top());
  ASSERT_GT(caption.height(), 4);
  const QColor back = shot.pixelColor(caption.right() - 2, caption.top() + 1);
  EXPECT_TRUE(back == ColorOf(GetSysColor(COLOR_ACTIVECAPTION)) ||
              back == ColorOf(GetSysColor(COLOR_INACTIVECAPTION)))
      << back.name().toStdString();
  EXPECT_TRUE(HasColour(shot, caption, ColorOf(GetSysColor(COLOR_CAPTIONTEXT))) ||
              HasColour(shot, caption, ColorOf(GetSysColor(COLOR_INACTIVECAPTIONTEXT))))
      << "the settings text";
  // The toolbar's buttons draw their pictures.
  EXPECT_GT(ColoursIn(shot, barRect), 4);
  // The check boxes: the marks in Work's and Plans' boxes, none in Garden's.
  QWidget* viewport = Tree()->viewport();
  auto boxOf = [&](const QModelIndex& row) {
    const QRect cell = Tree()->visualRect(row);
    return QPoint(viewport->mapToGlobal(cell.topLeft()) + QPoint(0, (cell.height() - 16) / 2));
  };
  const QPoint mark(6, 10);
  EXPECT_EQ(shot.pixelColor(boxOf(Find({"Work"})) + mark), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(boxOf(plansRow) + mark), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(boxOf(Find({"Garden"})) + mark), QColor(Qt::white));
  // The selected Garden in the caption colours.
  const QPoint garden = viewport->mapToGlobal(LabelPoint(Find({"Garden"})));
  EXPECT_TRUE(HasColour(shot, QRect(garden - QPoint(4, 4), QSize(8, 8)),
                        ColorOf(GetSysColor(COLOR_ACTIVECAPTION))));
}

TEST_F(PickerDisplayTest, CategoriesAndObjectsAreDraggedWithinThePicker) {
  ASSERT_NO_FATAL_FAILURE(HostWorkAndGarden());
  const GUID work = ids.work;
  const GUID plans = ids.plans;
  const GUID garden = ids.garden;
  const GUID note = ids.note;

  // A category: linked into Garden, still in Work.
  DragOnto(Find({"Work", "Plans"}), Find({"Garden"}));
  EXPECT_TRUE(RunUntil([&] { return Holds(garden, plans); }));
  EXPECT_TRUE(Holds(work, plans));
  // Onto itself: nothing.
  DragOnto(Find({"Work", "Plans"}), Find({"Work", "Plans"}));
  RunPending();
  EXPECT_FALSE(Holds(plans, plans));
  // An object: into Garden too.
  DragOnto(Find({"Work", "note.txt"}), Find({"Garden"}));
  EXPECT_TRUE(RunUntil([&] { return Holds(garden, note); }));
  EXPECT_TRUE(Holds(work, note));
}

// Regression: an item dragged from "Removed Items" onto a category was filed there and stayed in
// "Removed Items" too.
TEST_F(PickerDisplayTest, ItemsDraggedFromRemovedItemsOntoACategoryLeaveRemovedItems) {
  const GUID garden = NewCategory(ArkID_CategoryTree, "Garden");
  const GUID old = NewCategory(ArkID_RemovedItems, "Old plans");
  const GUID note = NewObject("note.txt", {ArkID_RemovedItems});
  ASSERT_NE(note, GUID_NULL);
  Host();
  ASSERT_TRUE(
      ShowsEventually({"Favorites", "Garden", "My New Clips", "Removed Items", "Saved Searches"}));
  ASSERT_EQ(chooser->SetOptions(0x00010101, 0x01000001, 0), S_OK);  // objects shown

  for (const auto& [name, id] : {std::pair{"note.txt", note}, std::pair{"Old plans", old}}) {
    SCOPED_TRACE(name);
    const QModelIndex from = Find({"Removed Items", name});
    const QModelIndex onto = Find({"Garden"});
    RunPending();  // the rows laid out again below a category expanded before
    DragOnto(from, onto);
    EXPECT_TRUE(RunUntil([&] { return Holds(garden, id); }));
    EXPECT_TRUE(RunUntil([&] { return !Holds(ArkID_RemovedItems, id); }));
    EXPECT_TRUE(Find({"Garden", name}).isValid());
  }
}

TEST_F(PickerDisplayTest, CategoriesAndObjectsAreDraggedToAPickerInAnotherProcess) {
  ASSERT_NO_FATAL_FAILURE(HostWorkAndGarden());
  const GUID work = ids.work;
  const GUID plans = ids.plans;
  const GUID garden = ids.garden;
  const GUID note = ids.note;
  QProcess other;
  other.start(QString::fromUtf8(DROP_HOST_PATH), {"500", "30"});
  ASSERT_TRUE(other.waitForStarted());
  LineChannel channel(other);
  ASSERT_EQ(channel.Next(), "ready");
  int x = 0;
  int y = 0;
  const std::string where = channel.Ask("where Garden");
  ASSERT_EQ(std::sscanf(where.c_str(), "%d %d", &x, &y), 2) << where;

  EXPECT_TRUE(
      DragUntil(Find({"Work", "Plans"}), QPoint(x, y), [&] { return Holds(garden, plans); }));
  EXPECT_TRUE(
      DragUntil(Find({"Work", "note.txt"}), QPoint(x, y), [&] { return Holds(garden, note); }));
  EXPECT_TRUE(Holds(work, plans) && Holds(work, note)) << "linked, not moved";

  EXPECT_EQ(channel.Ask("quit"), "bye");
  other.waitForFinished(10000);
}

}  // namespace
}  // namespace pickertest
