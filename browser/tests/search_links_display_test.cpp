// The search window opened from the browser's tool bar, in the test's process on an Xvfb display
// of the test's own, searched with the keyboard and the mouse and its result page's links followed
// with the mouse: a category's
// link, which the desktop hands back to the browser, selects the category at its own place in the
// tree, not under the temporary result category in "Removed Items"; a link whose opener fails
// seconds later is told in a box, with and without a window manager.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>
#include <optional>

#include "browser/PageCommands/PageCommandIds.h"
#include "browser/PageCommands/PageCommands.h"
#include "browser/tests/frame_display_fixture.h"
#include "client/StockIds.h"
#include "platform/base/files.h"
#include "platform/ui/colors.h"
#include "search/Scout/ScoutIds.h"
#include "testsupport/component_library.h"
#include "testsupport/recording_opener.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/tree_rows.h"
#include "testsupport/window_manager.h"
#include "testsupport/x_input.h"

namespace browsertest {
namespace {

using tamsel::testing::RunUntil;

// The shown top-level window of the title; NULL when there is none.
QWidget* WindowTitled(const std::string& title) {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->windowTitle().toStdString() == title) return widget;
  return nullptr;
}

class SearchLinksTest : public FrameDisplayTest {
 protected:
  void SetUp() override {
    FrameDisplayTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    const std::string missing = tamsel::testing::XInputMissing();
    if (!missing.empty()) GTEST_SKIP() << "needs input on the display: " << missing;
    // The boxes come from the popup component, as windows of their own.
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(BALLOONS_LIBRARY_PATH),
                                              "DllRegisterServer"),
              S_OK);
    opener_ = std::make_unique<tamsel::testing::RecordingOpener>(home());
  }
  void TearDown() override {
    opener_.reset();
    FrameDisplayTest::TearDown();
  }

  // The shown control of the window with the dialog id; NULL when there is none.
  template <typename Widget>
  static Widget* ControlOf(QWidget* window, int id) {
    for (Widget* widget : window->findChildren<Widget*>())
      if (Window* control = Window::FromWidget(widget);
          control && GetDlgCtrlID(control->Handle()) == id && widget->isVisible())
        return widget;
    return nullptr;
  }

  // Opens the search window with the tool bar's command and searches for the word, typed into its
  // search box, with "Start Search" clicked; the window's result view once it shows the result
  // page with a link of the text; NULL (a failure noted) otherwise.
  QWebEngineView* Search(MainFrame* frame, const std::string& word, const std::string& linkText) {
    frame->Tree().Commands()->Execute(PageCommandIds::kSearch);
    QWidget* window = nullptr;
    RunUntil([&] { return (window = WindowTitled("Search")) != nullptr; }, kPageWaitMs);
    if (!window) {
      ADD_FAILURE() << "no search window";
      return nullptr;
    }
    QLineEdit* box = nullptr;
    QPushButton* start = nullptr;
    RunUntil(
        [&] {
          box = ControlOf<QLineEdit>(window, scout::kSearchText);
          start = ControlOf<QPushButton>(window, scout::kStartButton);
          return box && start;
        },
        kPageWaitMs);
    auto* view = window->findChild<QWebEngineView*>();
    if (!box || !start || !view) {
      ADD_FAILURE() << "no search box, start button or result view";
      return nullptr;
    }
    // Typed into (clicked first, as a user does) until the box holds the word.
    bool typed = false;
    for (int tries = 0; tries < 20 && !typed; ++tries) {
      const QPoint at = box->mapToGlobal(box->rect().center());
      tamsel::testing::ClickAt(at.x(), at.y());
      // Keys go only to the box (not yet to the window that had the keyboard before).
      if (!RunUntil([&] { return box->hasFocus() && window->isActiveWindow(); }, 1000)) continue;
      RunUntil([] { return false; }, 300);
      tamsel::testing::PressKey("End");
      for (int i = 0; i < 8; ++i) tamsel::testing::PressKey("BackSpace");
      tamsel::testing::TypeText(word);
      RunUntil([] { return false; }, 300);
      typed = box->text().toStdString() == word;
    }
    if (!typed) {
      ADD_FAILURE() << "the search box took no typing";
      return nullptr;
    }
    const QPoint button = start->mapToGlobal(start->rect().center());
    tamsel::testing::ClickAt(button.x(), button.y());
    // The result page shows once the search has finished.
    std::optional<QPoint> link;
    if (RunUntil([&] { return !view->url().isEmpty(); }, kPageWaitMs))
      for (int tries = 0; tries < 100 && !(link = LinkOnScreen(view, linkText)); ++tries)
        RunUntil([] { return false; }, 200);
    if (!link) {
      ADD_FAILURE() << "no result page with a link \"" << linkText << "\"";
      return nullptr;
    }
    RunUntil([] { return false; }, 500);
    return view;
  }

  // The middle of the page's last link of the text (a result's own, after the navigation
  // column's), scrolled into view, on the screen.
  static std::optional<QPoint> LinkOnScreen(QWebEngineView* view, const std::string& text) {
    auto at = std::make_shared<std::optional<QPointF>>();
    auto answered = std::make_shared<bool>(false);
    view->page()->runJavaScript(
        QString::fromStdString("(() => { let found = null;"
                               "  for (const a of document.querySelectorAll('a'))"
                               "    if (a.textContent.trim() == '" +
                               text +
                               "') found = a;"
                               "  if (!found) return null;"
                               "  found.scrollIntoView({block: 'center'});"
                               "  const r = found.getBoundingClientRect();"
                               "  return [r.left + r.width / 2, r.top + r.height / 2]; })()"),
        [at, answered](const QVariant& found) {
          const QVariantList xy = found.toList();
          if (xy.size() == 2) *at = QPointF(xy[0].toDouble(), xy[1].toDouble());
          *answered = true;
        });
    RunUntil([&] { return *answered; }, 5000);
    if (!*at) return std::nullopt;
    return view->mapToGlobal((*at)->toPoint());
  }

  // Clicks the link with the mouse (again, while nothing was handed over); what the desktop's
  // opener was handed, empty when nothing.
  std::string Follow(QWebEngineView* view, const std::string& text) {
    const std::string opened = home() + "/opened";
    for (int tries = 0; tries < 3 && !PathFileExists(opened.c_str()); ++tries) {
      const std::optional<QPoint> link = LinkOnScreen(view, text);
      if (!link) return {};
      tamsel::testing::ClickAt(link->x(), link->y());
      RunUntil([&] { return PathFileExists(opened.c_str()); }, 5000);
    }
    return opener_->Opened();
  }

  // Follows a result link whose opener fails seconds later: the box says so once it has.
  void ALinkWhoseOpenerFailsLateIsTold(const std::string& shot);

  std::unique_ptr<tamsel::testing::RecordingOpener> opener_;
};

// A search puts its temporary category, which holds the categories found, under "Removed Items";
// the user looks there (clicks it in the tree) and then follows the link of a category found. The
// desktop hands the link back to the browser (its handler of tamsel: links asks the running
// browser to show the category): the category is selected where it lives, at the tree's top, not
// under the temporary category.
TEST_F(SearchLinksTest, ACategoryLinkSelectsTheCategoryAtItsOwnPlaceNotUnderRemovedItems) {
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  QTreeView* tree = PickerTree();
  ASSERT_NE(tree, nullptr);
  QWebEngineView* results = Search(frame, "clips", "My New Clips");
  ASSERT_NE(results, nullptr);
  ASSERT_TRUE(tamsel::testing::TreeRowAt(
                  tree, {"Removed Items", "Temporary search resuls for: clips", "My New Clips"},
                  kPageWaitMs)
                  .isValid());
  const QModelIndex removed = tamsel::testing::TreeRowAt(tree, {"Removed Items"}, kPageWaitMs);
  ASSERT_TRUE(removed.isValid());
  const QPoint row = tree->viewport()->mapToGlobal(tree->visualRect(removed).center());
  ASSERT_TRUE(tamsel::testing::ClickAt(row.x(), row.y()));
  ASSERT_TRUE(RunUntil([&] { return tree->currentIndex() == removed; }, kPageWaitMs));

  const std::string link = Follow(results, "My New Clips");
  GUID id = GUID_NULL;
  ASSERT_TRUE(ArkIdOfTamselUrl(link, &id)) << link;
  ASSERT_EQ(id, ArkID_MyNewClips);
  frame->DisplayCategory(id, TRUE);

  QModelIndex current;
  ASSERT_TRUE(RunUntil(
      [&] {
        current = tree->currentIndex();
        return current.isValid() && current.data().toString() == "My New Clips";
      },
      kPageWaitMs));
  EXPECT_FALSE(current.parent().isValid())
      << "selected under " << current.parent().data().toString().toStdString();
  RunUntil([] { return false; }, 500);
  const QImage shot = tamsel::testing::ScreenShot();
  tamsel::testing::SaveToTestOutput(shot, "search_category_link.png");
  // Drawn selected there: the caption colours on its row.
  const QRect selected(tree->viewport()->mapToGlobal(tree->visualRect(current).topLeft()),
                       tree->visualRect(current).size());
  EXPECT_GT(
      tamsel::testing::CountNear(shot, selected, ColorOf(GetSysColor(COLOR_ACTIVECAPTION)), 8),
      selected.width() / 4);
}

// Watches from Qt's timers, which also run inside the modal loop of a box, for a shown window of
// the title: once drawn, it keeps the screen and where the window is, and closes it with a click
// on its button, as a user does.
class BoxWatch {
 public:
  explicit BoxWatch(std::string title) : title_(std::move(title)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    clock_.start();
    timer_.start(50);
  }
  // Milliseconds from the watch's start until the window showed; -1 while it has not.
  qint64 ShownAfter() const { return shownAfter_; }
  bool Closed() const { return closed_; }
  const QImage& Shot() const { return shot_; }
  const QRect& Area() const { return area_; }

 private:
  void Look() {
    QWidget* box = WindowTitled(title_);
    if (shownAfter_ < 0) {
      if (box) shownAfter_ = clock_.elapsed();
      return;
    }
    if (!box) {
      closed_ = !shot_.isNull();
      return;
    }
    if (!shot_.isNull() || clock_.elapsed() - shownAfter_ < 700) return;
    shot_ = tamsel::testing::ScreenShot();
    area_ = box->frameGeometry();
    if (auto* button = box->findChild<QPushButton*>()) {
      const QPoint at = button->mapToGlobal(button->rect().center());
      tamsel::testing::ClickAt(at.x(), at.y());
    }
  }

  std::string title_;
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 shownAfter_ = -1;
  bool closed_ = false;
  QImage shot_;
  QRect area_;
};

// The opener takes seconds and finds no application: nothing is said while it looks, then a box
// says that the link could not be opened (its text, naming the link, is the search control's
// tests' to check).
void SearchLinksTest::ALinkWhoseOpenerFailsLateIsTold(const std::string& shot) {
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  QWebEngineView* results = Search(frame, "clips", "My New Clips");
  ASSERT_NE(results, nullptr);
  opener_->FailAfter(4);
  BoxWatch box("Cannot open the link");
  ASSERT_FALSE(Follow(results, "My New Clips").empty()) << "the link was not handed over";
  ASSERT_TRUE(RunUntil([&] { return box.Closed(); }, 30000)) << "no box was shown and closed";
  EXPECT_GE(box.ShownAfter(), 3500) << "told before the opener ended";
  tamsel::testing::SaveToTestOutput(box.Shot(), shot);
  // The box was drawn on the display: its text, dark on its face.
  EXPECT_GT(tamsel::testing::CountDark(box.Shot(), box.Area()), 150);
}

TEST_F(SearchLinksTest, AResultLinkWhoseOpenerFailsSecondsLaterIsToldInABox) {
  ALinkWhoseOpenerFailsLateIsTold("search_link_failed.png");
}

TEST_F(SearchLinksTest, UnderAWindowManagerAResultLinkWhoseOpenerFailsLaterIsToldInABox) {
  tamsel::testing::MinimalWindowManager manager(home());
  if (!manager.Missing().empty()) GTEST_SKIP() << manager.Missing();
  ALinkWhoseOpenerFailsLateIsTold("search_link_failed_managed.png");
}

}  // namespace
}  // namespace browsertest
