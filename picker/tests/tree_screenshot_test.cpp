// A screenshot of the picker tree on a display of the test's own: check boxes (one branch
// checked, its items bold), the selection in the caption colours, the images of categories and
// objects, and an item owned by the system in its own colour. Its pixels prove what was drawn.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "client/StockIds.h"
#include "picker/tests/window_fixture.h"
#include "platform/ui/colors.h"
#include "testsupport/display_test.h"

namespace pickertest {
namespace {

class TreeScreenshotTest : public TreeWindowTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    TreeWindowTest::SetUp();
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    TreeWindowTest::TearDown();
  }
};

bool HasColour(const QImage& shot, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

TEST_F(TreeScreenshotTest, CheckBoxesMarksSelectionAndImagesAreDrawn) {
  const GUID projects = Cat(kRoot, "Projects");
  Cat(projects, "Garden");
  const GUID house = Cat(projects, "House");
  Obj(house, "Plan.png", kTypeImageFile);
  Obj(house, "Notes", kTypeOtherFile);
  Cat(kRoot, "Reading");
  const GUID stock = Cat(kRoot, "Removed Items");
  data->categories[stock].hasRights = true;
  data->categories[stock].rights = SuggestedRights{OwnerID_Stock, 0x10};
  Open(false, true, true);
  Core().MarkBranch(Shown("House"));
  ClickAt(LabelPoint("Reading"));
  ClickAt(LabelPoint("Garden"), Qt::ControlModifier);
  tamsel::testing::RunUntil([] { return false; }, 300);

  const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  QDir().mkpath(QString::fromStdString(folder));
  const QString file = QString::fromStdString(folder + "/picker_tree_screenshot.png");
  ASSERT_TRUE(shot.save(file)) << file.toStdString();

  QWidget* viewport = view->viewport();
  auto onScreen = [&](const QRect& r) {
    return QRect(viewport->mapToGlobal(r.topLeft()), r.size());
  };
  auto labelOf = [&](const char* name) { return onScreen(view->LabelRect(Shown(name))); };
  // The check box and the image are 16 x 16, left of the label, centred on its height.
  auto imageLeftOf = [&](const char* name, int left) {
    const QRect label = labelOf(name);
    return QRect(label.left() - left, label.top() + (label.height() - 16) / 2, 16, 16);
  };
  auto boxOf = [&](const char* name) { return imageLeftOf(name, 34); };
  const QColor caption = ColorOf(GetSysColor(COLOR_ACTIVECAPTION));
  // Both selected items have the caption colour behind their names; the others do not.
  for (const char* name : {"Reading", "Garden"})
    EXPECT_EQ(shot.pixelColor(labelOf(name).topLeft() + QPoint(1, 1)), caption) << name;
  EXPECT_NE(shot.pixelColor(labelOf("Projects").topLeft() + QPoint(1, 1)), caption);
  // The check mark is in the marked items' boxes only; an unchecked box is white inside.
  const QPoint mark(6, 10);  // a pixel of the check mark, from the box's corner
  for (const char* name : {"House", "Plan.png", "Notes"})
    EXPECT_EQ(shot.pixelColor(boxOf(name).topLeft() + mark), QColor(Qt::black)) << name;
  for (const char* name : {"Projects", "Garden", "Reading"})
    EXPECT_EQ(shot.pixelColor(boxOf(name).topLeft() + mark), QColor(Qt::white)) << name;
  // The folder of a category, the picture of an image file.
  const QRect folderImage = imageLeftOf("Projects", 18);
  EXPECT_EQ(shot.pixelColor(folderImage.topLeft() + QPoint(4, 8)), QColor(0xF2, 0xC9, 0x4C));
  const QRect pictureImage = imageLeftOf("Plan.png", 18);
  EXPECT_EQ(shot.pixelColor(pictureImage.topLeft() + QPoint(6, 12)), QColor(0x2E, 0x9E, 0x40));
  // The system's item in its own colour.
  EXPECT_TRUE(HasColour(shot, labelOf("Removed Items"), ColorOf(kStockItemColour)));
  EXPECT_FALSE(HasColour(shot, labelOf("Projects"), ColorOf(kStockItemColour)));
}

}  // namespace
}  // namespace pickertest
