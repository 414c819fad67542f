// A page of a local web site clipped whole as the user clips it, shown from the tree on an X
// display: drawn with the style sheet and the picture that the capture copied into its clipping
// folder, while nothing outside the clippings folder, on this computer or on the web, loads; and
// still so after the user's edits through the tool bar, with the site running or gone.
#include <unistd.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "Common/PathText.h"
#include "Common/Toolbar/FlatToolbar.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "browser/tests/frame_display_fixture.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "platform/base/files.h"
#include "platform/ui/toolbar_messages.h"
#include "testsupport/local_http_server.h"
#include "testsupport/outside_references.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/toolbar_input.h"
#include "testsupport/x_input.h"

namespace browsertest {
namespace {

using tamsel::testing::CountNear;
using tamsel::testing::PictureOf;
using tamsel::testing::RunUntil;
using tamsel::testing::ScreenPointOf;

// The block the site's style sheet colours, the site's picture, what any file outside the
// clippings folder would draw, and what the web would.
const QColor kStyled(32, 96, 192);
const QColor kPictured(200, 40, 40);
const QColor kOutside(40, 160, 60);
const QColor kRemote(150, 40, 200);

// A style sheet that gives the elements of the class a block of the colour.
std::string StyleSheet(const std::string& className, const QColor& colour) {
  return "." + className +
         " { width: 160px; height: 100px; background: " + colour.name().toStdString() + "; }";
}

TEST_F(FrameDisplayTest, AClippingIsDrawnWithItsOwnStyleSheetAndPictureAndNothingElse) {
  tamsel::testing::LocalServer site;
  site.Set("/site/page.html",
           tamsel::testing::Ok(
               "<!doctype html><html><head><title>Styled page</title>"
               "<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
               "<p>Clipped words</p><div class=\"styled\"></div><img src=\"picture.png\">"
               "</body></html>"));
  site.Set("/site/style.css", tamsel::testing::Ok(StyleSheet("styled", kStyled)));
  site.Set("/site/picture.png", tamsel::testing::Ok(PictureOf(kPictured)));
  site.Set("/remote.png", tamsel::testing::Ok(PictureOf(kRemote)));
  site.Set("/remote.css", tamsel::testing::Ok(StyleSheet("remote", kRemote)));

  // Clipped whole through the tool bar's command, as shown.
  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  ASSERT_TRUE(tree.NavigateToUrl(site.Url("/site/page.html")));
  ASSERT_TRUE(WaitForTitle("Styled page")) << Title();
  tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
  GUID clip = GUID_NULL;
  {
    Interface<ICategory> myClips = services_->GetCategory(ArkID_MyNewClips);
    ASSERT_FALSE(myClips.IsEmpty());
    Face<IObjectEnum> objects;
    ASSERT_EQ(myClips->ListDecreed(&objects.p), S_OK);
    ASSERT_EQ(objects->GetNext(&clip), S_OK);
  }
  StockWeb web(clip);
  ASSERT_TRUE(web.BindToEnvelope());
  const std::string index = PathText::FromUrl(web.GetIndexURI());
  const std::string folder = index.substr(0, index.rfind('/'));
  ASSERT_EQ(folder.rfind(home() + "/Clips/", 0), 0u) << index;
  ASSERT_TRUE(ReadWholeFile(folder + "/style.css")) << folder;
  ASSERT_TRUE(ReadWholeFile(folder + "/picture.png")) << folder;

  // The clipping also names files outside the clippings folder (by file URL, by a path that
  // climbs out of its folder, through a link in its folder) and addresses on the web.
  ASSERT_TRUE(WriteFileAtomically(home() + "/outside.png", PictureOf(kOutside)));
  ASSERT_TRUE(WriteFileAtomically(home() + "/outside.css", StyleSheet("outside", kOutside)));
  ASSERT_EQ(symlink((home() + "/outside.png").c_str(), (folder + "/linked.png").c_str()), 0);
  const std::string outside = PathText::ToUrl(home() + "/outside.png");
  std::string named = "<div class=\"outside\"></div><div class=\"remote\"></div>";
  for (const std::string& sheet :
       {PathText::ToUrl(home() + "/outside.css"), site.Url("/remote.css")})
    named += "<link rel=\"stylesheet\" href=\"" + sheet + "\">";
  for (const std::string& picture : {outside, std::string("../../outside.png"),
                                     std::string("linked.png"), site.Url("/remote.png")})
    named += "<img src=\"" + picture + "\">";
  named += "<iframe src=\"" + outside + "\"></iframe>";
  std::string stored = ReadWholeFile(index).value_or("");
  const size_t end = stored.rfind("</body>");
  ASSERT_NE(end, std::string::npos) << stored;
  stored.insert(end, named);
  ASSERT_TRUE(WriteFileAtomically(index, stored));

  // Shown from the tree: the styled block and the picture are drawn.
  ASSERT_TRUE(WaitForTreeItem(clip));
  ASSERT_TRUE(tree.SelectInPicker(clip, TRUE));
  ASSERT_TRUE(RunUntil([&] { return tree.HeaderInserted(); }, kPageWaitMs)) << Shown();
  QWebEngineView* view = WebView();
  ASSERT_NE(view, nullptr);
  const QRect area = tamsel::testing::ScreenArea(view);
  QImage shot;
  const int block = 160 * 100 * 3 / 4;
  EXPECT_TRUE(RunUntil(
      [&] {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return CountNear(shot, area, kStyled) >= block && CountNear(shot, area, kPictured) >= block;
      },
      kPageWaitMs))
      << "styled " << CountNear(shot, area, kStyled) << ", pictured "
      << CountNear(shot, area, kPictured);
  // Whatever else the clipping names stays away.
  RunUntil([] { return false; }, 1500);
  shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  if (const std::string build = tamsel::testing::BuildDir(); !build.empty()) {
    CreateDirectories(build + "/test-output");
    shot.save(QString::fromStdString(build + "/test-output/browser_clipping_look.png"));
  }
  EXPECT_EQ(CountNear(shot, area, kOutside), 0);
  EXPECT_EQ(CountNear(shot, area, kRemote), 0);
  for (const std::string& path : site.Paths())
    EXPECT_TRUE(path != "/remote.png" && path != "/remote.css") << "the web was asked for " << path;
}

// The names of the folder's files, sorted.
std::vector<std::string> FilesOf(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Regression: an edit of a clipping stored its page again from the web: the clipping's relative
// references to its own copies were resolved against the site, so that each edit fetched the
// copies again (style-1.css, gull-1.png ...) and an edit made with the site gone left the
// clipping pointing at the web, unstyled and without its picture for good. A word selected with
// the mouse and lit, struck out and deleted, then a part dragged over and cropped, through the
// tool bar's buttons, with the site running and with it gone: the clipping keeps its files, asks
// nothing of the site, and is drawn with its style sheet and picture.
// Regression: an edit also copied in, or fetched, what the clipping named beyond its folder (a
// path out of it, a file of this computer, a linked folder, a base element, another site) at
// every edit. Those references stay as written and draw nothing, and no other site is asked.
TEST_F(FrameDisplayTest, EditsThroughTheToolBarKeepAClippingsOwnFilesOnlineAndOffline) {
  if (const std::string missing = tamsel::testing::XInputMissing(); !missing.empty())
    GTEST_SKIP() << "needs input through the display: " << missing;
  const std::string page =
      "<!doctype html><html><head><title>Gull page</title>"
      "<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
      "<p>Alpha <span id=\"light\">lightword</span> beta</p>"
      "<p>Gamma <span id=\"strike\">strikeword</span> delta</p>"
      "<p>Epsilon <span id=\"del\">delword</span> zeta</p>"
      "<p><span id=\"from\">Start</span> <img src=\"gull.png\"> <span class=\"styled\">block"
      "</span> <span id=\"to\">end</span></p><p>Other words</p></body></html>";
  const std::string sheet =
      ".styled { display: inline-block; width: 160px; height: 100px;"
      " background: " +
      kStyled.name().toStdString() + "; }";
  const std::vector<std::string> pageFiles = {"/gulls/style.css", "/gulls/gull.png"};

  MainFrame* frame = OpenWithTree();
  ASSERT_NE(frame, nullptr);
  TreeFace& tree = frame->Tree();
  QWebEngineView* view = WebView();
  ASSERT_NE(view, nullptr);
  FlatToolbar* bar = tree.Toolbar().Toolbar();
  ASSERT_NE(bar, nullptr);
  auto clickButton = [&](UINT command) {
    return tamsel::testing::ClickToolbarButton(bar->Handle(), tree.ButtonOf(command));
  };
  // The text the page has selected, once the view knows of it too (the commands ask the view).
  auto selection = [&]() -> std::string {
    const std::string text =
        EvaluateInPage("getSelection().toString().trim()").toString().toStdString();
    return tree.Sherpa().CanCopy() ? text : std::string();
  };
  std::vector<GUID> clips;
  // Beyond the clipping: files of this computer, and another site, which stays.
  tamsel::testing::LocalServer elsewhere;

  for (const bool online : {true, false}) {
    SCOPED_TRACE(online ? "the site running" : "the site gone");
    auto site = std::make_unique<tamsel::testing::LocalServer>();
    site->Set("/gulls/page.html", tamsel::testing::Ok(page));
    site->Set("/gulls/style.css", tamsel::testing::Ok(sheet));
    site->Set("/gulls/gull.png", tamsel::testing::Ok(PictureOf(kPictured)));
    auto askedForFiles = [&] {
      const std::vector<std::string> paths = site->Paths();
      return std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
        return std::find(pageFiles.begin(), pageFiles.end(), path) != pageFiles.end();
      });
    };

    // Clipped whole.
    ASSERT_TRUE(tree.NavigateToUrl(site->Url("/gulls/page.html")));
    ASSERT_TRUE(RunUntil(
        [&] {
          return Shown() == site->Url("/gulls/page.html") &&
                 EvaluateInPage("document.readyState").toString() == "complete";
        },
        kPageWaitMs));
    ASSERT_TRUE(WaitForTitle("Gull page")) << Title();
    tree.SendMessage(WM_COMMAND, PageCommandIds::kCapture, 0);
    QToolTip::hideText();
    GUID clip = GUID_NULL;
    {
      Interface<ICategory> myClips = services_->GetCategory(ArkID_MyNewClips);
      ASSERT_FALSE(myClips.IsEmpty());
      Face<IObjectEnum> objects;
      ASSERT_EQ(myClips->ListDecreed(&objects.p), S_OK);
      GUID id = GUID_NULL;
      while (objects->HasMore() == S_OK && SUCCEEDED(objects->GetNext(&id)))
        if (std::find(clips.begin(), clips.end(), id) == clips.end()) clip = id;
    }
    ASSERT_NE(clip, GUID_NULL);
    clips.push_back(clip);
    StockWeb web(clip);
    ASSERT_TRUE(web.BindToEnvelope());
    const std::string index = PathText::FromUrl(web.GetIndexURI());
    const std::string folder = index.substr(0, index.rfind('/'));
    ASSERT_EQ(FilesOf(folder), (std::vector<std::string>{"gull.png", "index.htm", "style.css"}))
        << folder;
    // The clipping also names what lies beyond it, among the words cropped last; a base element
    // ahead of its own style sheet.
    const tamsel::testing::OutsideReferences outside =
        tamsel::testing::NameOutside(folder, home() + "/outside", elsewhere, kOutside, kRemote);
    ASSERT_TRUE(tamsel::testing::AddToPage(index, outside, "<span id=\"to\">"));
    const std::vector<std::string> files = FilesOf(folder);
    const auto asked = askedForFiles();
    if (!online) site.reset();

    // Shown from the tree.
    ASSERT_TRUE(WaitForTreeItem(clip));
    ASSERT_TRUE(tree.SelectInPicker(clip, TRUE));
    ASSERT_TRUE(RunUntil(
        [&] { return PathText::FromUrl(Shown()) == index && tree.HeaderInserted(); }, kPageWaitMs))
        << Shown();

    // A word selected with the mouse, then lit, struck out, deleted.
    struct Edit {
      const char* word;
      UINT command;
      std::function<bool(const std::string&)> stored;
    };
    const Edit edits[] = {
        {"light", PageCommandIds::kHighlight,
         [](const std::string& text) {
           return text.find("rgb(255, 255, 153)") != std::string::npos;
         }},
        {"strike", PageCommandIds::kStrike,
         [](const std::string& text) {
           return text.find("<strike>") != std::string::npos ||
                  text.find("line-through") != std::string::npos;
         }},
        {"del", PageCommandIds::kDelete,
         [](const std::string& text) { return text.find("delword") == std::string::npos; }},
    };
    for (const Edit& edit : edits) {
      SCOPED_TRACE(edit.word);
      std::optional<QPoint> word;
      ASSERT_TRUE(RunUntil([&] { return (word = ScreenPointOf(view, edit.word, 0.5)).has_value(); },
                           kPageWaitMs));
      bool selected = false;
      for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
        ASSERT_TRUE(tamsel::testing::DoubleClickAt(word->x(), word->y()));
        selected = RunUntil([&] { return selection() == std::string(edit.word) + "word"; }, 3000);
      }
      ASSERT_TRUE(selected) << selection();
      ASSERT_TRUE(clickButton(edit.command));
      EXPECT_TRUE(
          RunUntil([&] { return edit.stored(ReadWholeFile(index).value_or("")); }, kPageWaitMs))
          << ReadWholeFile(index).value_or("");
      QToolTip::hideText();
      EXPECT_EQ(FilesOf(folder), files);
    }

    // Dragged over from "Start" to "end" (the picture and the styled block between them) and
    // cropped: the clipping is shown again, drawn with its style sheet and picture.
    std::optional<QPoint> from, to;
    ASSERT_TRUE(RunUntil(
        [&] {
          return (from = ScreenPointOf(view, "from", 0.0)).has_value() &&
                 (to = ScreenPointOf(view, "to", 1.0)).has_value();
        },
        kPageWaitMs));
    bool selected = false;
    for (int attempt = 0; attempt < 5 && !selected; ++attempt) {
      ASSERT_TRUE(tamsel::testing::DragBetween(from->x() + 1, from->y(), to->x() + 4, to->y()));
      selected = RunUntil(
          [&] {
            const std::string text = selection();
            return text.rfind("Start", 0) == 0 && text.find("block end") != std::string::npos;
          },
          3000);
    }
    ASSERT_TRUE(selected) << selection();
    ASSERT_TRUE(clickButton(PageCommandIds::kCrop));
    ASSERT_TRUE(RunUntil(
        [&] {
          return ReadWholeFile(index).value_or("").find("Other words") == std::string::npos &&
                 tree.HeaderInserted() &&
                 !EvaluateInPage("document.body.textContent").toString().contains("Other words");
        },
        kPageWaitMs))
        << ReadWholeFile(index).value_or("");
    QToolTip::hideText();
    const QRect area = tamsel::testing::ScreenArea(view);
    const int block = 160 * 100 * 3 / 4;
    QImage shot;
    EXPECT_TRUE(RunUntil(
        [&] {
          shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
          return CountNear(shot, area, kStyled) >= block &&
                 CountNear(shot, area, kPictured) >= block;
        },
        kPageWaitMs))
        << "styled " << CountNear(shot, area, kStyled) << ", pictured "
        << CountNear(shot, area, kPictured);
    if (const std::string build = tamsel::testing::BuildDir(); !build.empty()) {
      CreateDirectories(build + "/test-output");
      shot.save(QString::fromStdString(build + "/test-output/browser_clipping_edited_" +
                                       (online ? "online" : "offline") + ".png"));
    }
    const std::string stored = ReadWholeFile(index).value_or("");
    EXPECT_NE(stored.find("href=\"style.css\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("src=\"gull.png\""), std::string::npos) << stored;
    EXPECT_EQ(FilesOf(folder), files);
    for (const std::string& address : outside.addresses)
      EXPECT_NE(stored.find("=\"" + address + "\""), std::string::npos) << address << stored;
    // Nothing beyond the clipping was drawn or asked for.
    EXPECT_EQ(CountNear(shot, area, kOutside), 0);
    EXPECT_EQ(CountNear(shot, area, kRemote), 0);
    EXPECT_TRUE(elsewhere.Paths().empty())
        << "another site was asked for " << elsewhere.Paths().front();
    if (site) {
      EXPECT_EQ(askedForFiles(), asked) << "the site was asked for the page's files again";
    }
  }
}

}  // namespace
}  // namespace browsertest
