// The web host "Tamsel Web" with its Tamsel bar in the test's process on an X display of the
// test's own, with the real server: a page of a local web server beside the bar's tree over the
// annotation editor (a screenshot proves what was drawn), the bar closed and opened again, a
// category's page, the live page clipped into My New Clips, a highlight stored in a clipping, the
// start button starting the category browser on "User", the address box drawn after the bar's
// confirmed deletion of the item shown, and the notice without a database.
#include <signal.h>

#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineView>
#include <algorithm>
#include <filesystem>

#include "Common/PathText.h"
#include "Common/UI/ToolbarPane.h"
#include "Tools/setup/ComponentRegistration.h"
#include "browser/TreePane/TreePaneIds.h"
#include "browser/interfaces/ArkBrowser.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "client/StoreSteward.h"
#include "explorerbar/WebPane/BarCommandIds.h"
#include "explorerbar/tests/bar_database_fixture.h"
#include "explorerbar/tests/x_window_titles.h"
#include "platform/base/files.h"
#include "platform/shell/webhost/web_host_frame.h"
#include "platform/ui/colors.h"
#include "platform/ui/controls.h"
#include "platform/ui/splitter.h"
#include "platform/ui/window_api.h"
#include "testsupport/dialog_answer.h"
#include "testsupport/display_test.h"
#include "testsupport/local_http_server.h"
#include "testsupport/outside_references.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/toolbar_input.h"
#include "testsupport/ui_test.h"
#include "testsupport/web_view_input.h"
#include "testsupport/x_input.h"

namespace webpanetest {
namespace {

using tamsel::testing::RunUntil;
using webhost::WebHostFrame;

constexpr int kWaitMs = 60000;
const QColor kPageBlue(0x30, 0x70, 0xC0);
// What a file of this computer beyond a clipping, and another site, would draw.
const QColor kOutside(40, 160, 60);
const QColor kRemote(150, 40, 200);

QImage Screen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

void Save(const QImage& shot, const std::string& name) {
  const std::string folder = tamsel::testing::BuildDir() + "/test-output";
  CreateDirectories(folder);
  shot.save(QString::fromStdString(folder + "/" + name));
}

QRect ScreenRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

class BarDisplayTest : public BarDatabaseTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    SetUpServer(true);
  }
  void TearDown() override {
    if (!tamsel::testing::DisplayMissing().empty()) return;
    while (!WebHostFrame::AllFrames().empty()) WebHostFrame::AllFrames().front()->DestroyWindow();
    RunUntil([] { return false; }, 200);
    if (pid_t browser = tamsel::testing::PublishedServerPid(CLSID_ArkBrowser))
      kill(browser, SIGKILL);
    BarDatabaseTest::TearDown();
  }

  WebHostFrame* OpenOn(const std::string& url, const std::string& title) {
    WebHostFrame* frame = WebHostFrame::Open(url);
    EXPECT_NE(frame, nullptr);
    if (frame && !title.empty()) {
      EXPECT_TRUE(RunUntil([&] { return WindowText(frame->Handle()) == title; }, kWaitMs))
          << WindowText(frame->Handle());
    }
    return frame;
  }
  // The bar's picker tree, once it shows at least `rows` rows; NULL before.
  static QTreeView* TreeView(WebHostFrame* frame, int rows = 3) {
    Window* bar = Window::FromHandle(frame->Bar().Handle());
    if (!bar || !bar->Widget() || !frame->Bar().IsOpen()) return nullptr;
    for (QTreeView* tree : bar->Widget()->findChildren<QTreeView*>())
      if (tree->isVisible() && tree->model() && tree->model()->rowCount() >= rows) return tree;
    return nullptr;
  }
  // Clicks the Tamsel button and waits for the bar's tree.
  QTreeView* OpenBar(WebHostFrame* frame) {
    QToolButton* button = frame->Toolbar().BandButton(0);
    EXPECT_NE(button, nullptr);
    if (!button) return nullptr;
    EXPECT_EQ(button->text(), "Tamsel");
    QTest::mouseClick(button, Qt::LeftButton);
    QTreeView* tree = nullptr;
    EXPECT_TRUE(RunUntil([&] { return (tree = TreeView(frame)) != nullptr; }, kWaitMs));
    RunUntil([] { return false; }, 300);
    return tree;
  }
  // The windows of the bar's pane: the tree face and the annotation pane below it.
  static HWND Pane(WebHostFrame* frame) { return frame->Bar().BandWindow(); }
  static HWND Face(WebHostFrame* frame) {
    return GetDlgItem(GetDlgItem(Pane(frame), AFX_IDW_PANE_FIRST),
                      static_cast<int>(SplitterWindow::IdFromRowCol(0, 0)));
  }
  static HWND Annotation(WebHostFrame* frame) {
    return GetDlgItem(GetDlgItem(Pane(frame), AFX_IDW_PANE_FIRST),
                      static_cast<int>(SplitterWindow::IdFromRowCol(1, 0)));
  }
  // A button of the bar's tool bar, as its click sends it.
  static void Command(WebHostFrame* frame, UINT id) {
    ::SendMessage(Face(frame), WM_COMMAND, id, 0);
  }
  // The row of the tree with the text, under `parent`; invalid when there is none.
  static QModelIndex Row(QTreeView* tree, const std::string& text,
                         const QModelIndex& parent = QModelIndex()) {
    for (int i = 0; i < tree->model()->rowCount(parent); ++i) {
      const QModelIndex row = tree->model()->index(i, 0, parent);
      if (row.data().toString().toStdString() == text) return row;
    }
    return {};
  }
  static void Click(QTreeView* tree, const QModelIndex& row) {
    const QRect cell = tree->visualRect(row);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                      QPoint(cell.left() + 30, cell.center().y()));
  }
  static QWebEngineView* WebView(WebHostFrame* frame) {
    Window* control = Window::FromHandle(frame->BrowserWindow());
    if (!control || !control->Widget()) return nullptr;
    if (auto* view = qobject_cast<QWebEngineView*>(control->Widget())) return view;
    return control->Widget()->findChild<QWebEngineView*>();
  }
  static QVariant InPage(WebHostFrame* frame, const std::string& script) {
    QWebEngineView* view = WebView(frame);
    return tamsel::testing::EvaluateInPage(view ? view->page() : nullptr, script, kWaitMs);
  }
  std::vector<GUID> Members(const GUID& category) {
    std::vector<GUID> ids;
    Interface<ICategory> found = services_->GetCategory(category);
    IObjectEnum* objects = nullptr;
    if (found.IsEmpty() || FAILED(found->ListDecreed(&objects))) return ids;
    GUID id = GUID_NULL;
    while (objects->HasMore() == S_OK && SUCCEEDED(objects->GetNext(&id))) ids.push_back(id);
    objects->Release();
    return ids;
  }
};

TEST_F(BarDisplayTest, TheTamselButtonOpensTheTreeOverTheAnnotationEditorBesideThePage) {
  tamsel::testing::LocalServer server(
      {{"/",
        tamsel::testing::Ok("<html><head><title>Blue page</title></head>"
                            "<body style=\"background:#3070C0\"><p>words</p></body></html>")}});
  WebHostFrame* frame = OpenOn(server.Url("/"), "Blue page - Tamsel Web");
  ASSERT_NE(frame, nullptr);
  const QRect whole = ScreenRect(frame->Handle());
  ASSERT_TRUE(RunUntil(
      [&] {
        return tamsel::testing::CountNear(Screen(), ScreenRect(frame->BrowserWindow()), kPageBlue) >
               10000;
      },
      kWaitMs))
      << "the page is not drawn";

  QTreeView* tree = OpenBar(frame);
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(Row(tree, "My New Clips").isValid());
  ASSERT_NE(Face(frame), nullptr);
  ASSERT_NE(Annotation(frame), nullptr);
  RunUntil([] { return false; }, 500);
  const QImage shot = Screen();
  Save(shot.copy(whole), "tamsel_web_bar.png");
  // The tree: white with its names drawn; below it the annotation editor with its labels; the
  // page, still blue, right of the bar; the tree above the annotation.
  const QRect treeArea = tamsel::testing::ScreenArea(tree->viewport());
  const QRect annotationArea = ScreenRect(Annotation(frame));
  const QRect barArea = ScreenRect(frame->Bar().Handle());
  EXPECT_GT(tamsel::testing::CountNear(shot, treeArea, Qt::white),
            treeArea.width() * treeArea.height() / 2);
  EXPECT_GT(tamsel::testing::CountDark(shot, tree->viewport()), 50);
  EXPECT_LT(treeArea.bottom(), annotationArea.top());
  EXPECT_GT(annotationArea.height(), 30);
  int dark = 0;
  for (int y = annotationArea.top(); y <= annotationArea.bottom(); ++y)
    for (int x = annotationArea.left(); x <= annotationArea.right(); ++x)
      if (shot.pixelColor(x, y).lightness() < 110) ++dark;
  EXPECT_GT(dark, 30) << "the annotation editor's labels";
  EXPECT_EQ(tamsel::testing::CountNear(shot, barArea, kPageBlue), 0);
  const QRect page = ScreenRect(frame->BrowserWindow());
  EXPECT_GT(page.left(), barArea.right() - 2);
  EXPECT_GT(tamsel::testing::CountNear(shot, page, kPageBlue), page.width() * page.height() / 2);

  // Closed, the page takes the bar's place; opened again, it is a new bar with its tree.
  QTest::mouseClick(frame->Toolbar().BandButton(0), Qt::LeftButton);
  EXPECT_FALSE(frame->Bar().IsOpen());
  EXPECT_TRUE(RunUntil(
      [&] {
        return tamsel::testing::CountNear(Screen(), barArea, kPageBlue) >
               barArea.width() * barArea.height() / 2;
      },
      kWaitMs));
  ASSERT_NE(OpenBar(frame), nullptr);
}

// The highlight, a word double-clicked and the bar's button clicked through the display, is
// stored with the clipping's own copies of the page's style sheet and picture: nothing is fetched
// again. Regression: an edit copied in, or fetched, what the clipping named beyond its folder; it
// stays as written, draws nothing, and no site is asked for it.
TEST_F(BarDisplayTest, ACategorysPageTheLivePageClippedAndAHighlightStoredInTheClipping) {
  if (const std::string missing = tamsel::testing::XInputMissing(); !missing.empty())
    GTEST_SKIP() << "needs input through the display: " << missing;
  tamsel::testing::LocalServer server(
      {{"/", tamsel::testing::Ok("<html><head><title>Live page</title>"
                                 "<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                 "<p><span id=\"keep\">Kept</span> words</p><img src=\"gull.png\">"
                                 "<p>More words</p></body></html>")},
       {"/style.css", tamsel::testing::Ok("p { color: navy; }")},
       {"/gull.png", tamsel::testing::Ok("PNG")}});
  WebHostFrame* frame = OpenOn(server.Url("/"), "Live page - Tamsel Web");
  ASSERT_NE(frame, nullptr);
  QTreeView* tree = OpenBar(frame);
  ASSERT_NE(tree, nullptr);

  // "clip" captures the page the host shows into My New Clips.
  ASSERT_TRUE(RunUntil(
      [&] { return InPage(frame, "document.readyState").toString() == "complete"; }, kWaitMs));
  Command(frame, BarCommandIds::kCapture);
  ASSERT_TRUE(RunUntil([&] { return Members(ArkID_MyNewClips).size() == 1; }, kWaitMs));
  const GUID clip = Members(ArkID_MyNewClips)[0];
  StockWeb web(clip);
  ASSERT_TRUE(web.BindToEnvelope());
  EXPECT_EQ(web.GetSourceUrl(), server.Url("/"));
  const std::string file = PathText::FromUrl(web.GetIndexURI());
  const std::string folder = file.substr(0, file.rfind('/'));
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  EXPECT_EQ(listing(), (std::vector<std::string>{"gull.png", "index.htm", "style.css"}));
  // The clipping also names files of this computer beyond it, and another site.
  tamsel::testing::LocalServer elsewhere;
  const tamsel::testing::OutsideReferences outside =
      tamsel::testing::NameOutside(folder, home() + "/outside", elsewhere, kOutside, kRemote);
  ASSERT_TRUE(tamsel::testing::AddToPage(file, outside, "<p>More words"));
  const std::vector<std::string> files = listing();
  // How often the site was asked for the page's files.
  const auto askedForFiles = [&] {
    const std::vector<std::string> paths = server.Paths();
    return std::count_if(paths.begin(), paths.end(), [](const std::string& path) {
      return path == "/style.css" || path == "/gull.png";
    });
  };
  const auto asked = askedForFiles();

  // The category selected in the bar: its page in the host.
  const QModelIndex clips = Row(tree, "My New Clips");
  ASSERT_TRUE(clips.isValid());
  Click(tree, clips);
  ASSERT_TRUE(RunUntil(
      [&] {
        return WindowText(frame->Handle()) == "Category Summary for My New Clips - Tamsel Web";
      },
      kWaitMs))
      << WindowText(frame->Handle());

  // The clipping selected: shown with its header; a highlight of its words is stored.
  tree->expand(clips);
  QModelIndex row;
  ASSERT_TRUE(RunUntil([&] { return (row = Row(tree, "Live page", clips)).isValid(); }, kWaitMs));
  Click(tree, row);
  ASSERT_TRUE(RunUntil(
      [&] {
        return InPage(frame, "document.querySelectorAll('div.clipObjectHeader').length").toInt() ==
               1;
      },
      kWaitMs));
  std::optional<QPoint> word;
  ASSERT_TRUE(RunUntil(
      [&] {
        return (word = tamsel::testing::ScreenPointOf(WebView(frame), "keep", 0.5)).has_value();
      },
      kWaitMs));
  bool selected = false;
  for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
    ASSERT_TRUE(tamsel::testing::DoubleClickAt(word->x(), word->y()));
    selected = RunUntil(
        [&] { return InPage(frame, "getSelection().toString().trim()").toString() == "Kept"; },
        3000);
  }
  ASSERT_TRUE(selected);
  const HWND toolbar = GetDlgItem(GetDlgItem(Face(frame), kPageToolbarId), ToolbarPane::kToolbarId);
  ASSERT_TRUE(tamsel::testing::ClickToolbarButton(toolbar, BarCommandIds::kHighlight));
  EXPECT_TRUE(RunUntil(
      [&] {
        return ReadWholeFile(file).value_or("").find("rgb(255, 255, 153)") != std::string::npos;
      },
      kWaitMs))
      << ReadWholeFile(file).value_or("(no file)");
  const std::string stored = ReadWholeFile(file).value_or("");
  EXPECT_NE(stored.find("href=\"style.css\""), std::string::npos) << stored;
  EXPECT_NE(stored.find("src=\"gull.png\""), std::string::npos) << stored;
  EXPECT_EQ(listing(), files);
  EXPECT_EQ(askedForFiles(), asked) << "the site was asked for the page's files again";
  for (const std::string& address : outside.addresses)
    EXPECT_NE(stored.find("=\"" + address + "\""), std::string::npos) << address << stored;
  // Shown again as stored: nothing beyond the clipping is drawn, and no site is asked for it.
  ASSERT_TRUE(RunUntil(
      [&] {
        return InPage(frame, "document.querySelectorAll('div.clipObjectHeader').length").toInt() ==
               1;
      },
      kWaitMs));
  RunUntil([] { return false; }, 1500);
  const QImage shot = Screen();
  Save(shot, "tamsel_web_clipping_edited.png");
  const QRect page = ScreenRect(frame->BrowserWindow());
  EXPECT_EQ(tamsel::testing::CountNear(shot, page, kOutside), 0);
  EXPECT_EQ(tamsel::testing::CountNear(shot, page, kRemote), 0);
  EXPECT_TRUE(elsewhere.Paths().empty())
      << "another site was asked for " << elsewhere.Paths().front();
}

// Regression: once a dialog of the bar had shown (the confirmation of a deletion, the name of a
// new category), the tool bar of the window was never drawn again, and the address box went on
// showing the deleted item's address over its parent's page.
TEST_F(BarDisplayTest, TheAddressBoxShowsTheParentsPageAfterTheBarDeletesTheItemShown) {
  NewCategory(ArkID_RemovedItems, "Pears");
  WebHostFrame* frame = OpenOn("", "");
  ASSERT_NE(frame, nullptr);
  QTreeView* tree = OpenBar(frame);
  ASSERT_NE(tree, nullptr);
  QLineEdit* address = frame->Toolbar().AddressBox();
  // Pixels of the box's inside on the screen that differ from what the box draws for its text.
  auto misdrawn = [&] {
    const QRect inside = tamsel::testing::ScreenArea(address).adjusted(4, 4, -4, -4);
    const QImage drawn = address->grab().toImage();
    const QImage shot = Screen();
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
      for (int x = inside.left(); x <= inside.right(); ++x) {
        const QColor on = shot.pixelColor(x, y);
        const QColor own = drawn.pixelColor(x - inside.left() + 4, y - inside.top() + 4);
        const int difference = std::abs(on.red() - own.red()) + std::abs(on.green() - own.green()) +
                               std::abs(on.blue() - own.blue());
        if (difference > 60) ++count;
      }
    return count;
  };
  auto shows = [&](const std::string& title) {
    return RunUntil([&] { return WindowText(frame->Handle()) == title; }, kWaitMs) &&
           RunUntil([&] { return misdrawn() < 10; }, 5000);
  };

  const QModelIndex removed = Row(tree, "Removed Items");
  ASSERT_TRUE(removed.isValid());
  tree->expand(removed);
  QModelIndex pears;
  ASSERT_TRUE(RunUntil([&] { return (pears = Row(tree, "Pears", removed)).isValid(); }, kWaitMs));
  Click(tree, pears);
  ASSERT_TRUE(shows("Category Summary for Pears - Tamsel Web")) << misdrawn();

  // Delete in the tree, "Remove" in the confirmation: the parent's page and its address.
  {
    tamsel::testing::DialogAnswer answer(
        [](Dialog& dialog) { SendDlgItemMessage(dialog.Handle(), IDOK, BM_CLICK, 0, 0); });
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_TRUE(RunUntil([&] { return answer.Answered(); }, kWaitMs));
  }
  EXPECT_TRUE(shows("Category Summary for Removed Items - Tamsel Web")) << misdrawn();
  LPSTR url = nullptr;
  ASSERT_EQ(frame->Browser()->get_LocationURL(&url), S_OK);
  EXPECT_EQ(address->text().toStdString(), url);
  CoTaskMemFree(url);
  RunUntil([] { return false; }, 500);
  Save(Screen().copy(ScreenRect(frame->Handle())), "tamsel_web_deleted.png");
}

TEST_F(BarDisplayTest, TheStartButtonStartsTheCategoryBrowserOnUser) {
  std::string failure;
  ASSERT_TRUE(tamsel::setup::RegisterBrowserProgram(tamsel::testing::Canonical(TAMSEL_PROGRAM_PATH),
                                                    &failure))
      << failure;
  ASSERT_EQ(tamsel::testing::PublishedServerPid(CLSID_ArkBrowser), 0) << "no browser runs";
  WebHostFrame* frame = OpenOn("", "");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(OpenBar(frame), nullptr);
  Command(frame, BarCommandIds::kStartBrowser);
  EXPECT_TRUE(RunUntil(
      [] { return HasXWindowTitled("Category Summary for User - Tamsel Category Browser"); },
      kWaitMs))
      << ::testing::PrintToString(XWindowTitles());
  EXPECT_NE(tamsel::testing::PublishedServerPid(CLSID_ArkBrowser), 0);
}

class NoDatabaseDisplayTest : public BarDisplayTest {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_DISPLAY();
    SetUpServer(false);
    // Without the administration class nothing can create a database: the band's session fails.
    SHDeleteKey(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(CLSID_SimpleStoreSteward)).c_str());
  }
};

TEST_F(NoDatabaseDisplayTest, TheBarSaysThatNoDatabaseIsAvailable) {
  WebHostFrame* frame = OpenOn("", "");
  ASSERT_NE(frame, nullptr);
  QTest::mouseClick(frame->Toolbar().BandButton(0), Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return frame->Bar().IsOpen(); }, kWaitMs));
  HWND notice = GetDlgItem(Pane(frame), 10);
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_EQ(Face(frame), nullptr) << "no tree";
  RunUntil([] { return false; }, 500);
  const QImage shot = Screen();
  Save(shot.copy(ScreenRect(frame->Handle())), "tamsel_web_notice.png");
  const QRect area = ScreenRect(notice);
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (shot.pixelColor(x, y).lightness() < 110) ++dark;
  EXPECT_GT(dark, 300) << "the notice's texts";
}

}  // namespace
}  // namespace webpanetest
