// The viewer of the run command on an X display of the test's own: started as the run command
// starts it, it opens the root of the user's category tree and draws it.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "pageserver/tests/summary_fixture.h"
#include "platform/ui/ui_application.h"
#include "testsupport/display_test.h"

namespace pageservertest {
namespace {

// Whether the picture holds a pixel of the colour.
bool Has(const QImage& shot, QColor colour) {
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == colour) return true;
  return false;
}

class ViewerTest : public SummaryPagesTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    // The application comes before anything starts the runtime's loop.
    ASSERT_TRUE(EnsureUiApplication());
    SummaryPagesTest::SetUp();
  }
  void TearDown() override {
    if (tamsel::testing::DisplayMissing().empty()) SummaryPagesTest::TearDown();
  }
};

TEST_F(ViewerTest, ShowsTheRootCategoryPageOfTheDatabase) {
  MakeFixtureDatabase();
  tamsel::testing::ChildProcess viewer(tamsel::testing::Canonical(TAMSEL_VIEW_PATH), {}, true);
  ASSERT_TRUE(viewer.Started());
  // The navigation column, the frame of the subcategories' folder icons, and the title's colour.
  QImage shot;
  EXPECT_TRUE(tamsel::testing::RunUntil(
      [&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return Has(shot, QColor(240, 236, 224)) && Has(shot, QColor(40, 60, 110)) &&
               Has(shot, QColor(40, 70, 110));
      },
      60000))
      << "the viewer drew no category page";
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/pageserver_viewer.png"));
}

}  // namespace
}  // namespace pageservertest
