// A page of a local web site clipped whole as the user clips it, shown from the tree on an X
// display: drawn with the style sheet and the picture that the capture copied into its clipping
// folder, while nothing outside the clippings folder, on this computer or on the web, loads.
#include <unistd.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include "Common/PathText.h"
#include "browser/PageCommands/PageCommandIds.h"
#include "browser/tests/frame_display_fixture.h"
#include "client/StockIds.h"
#include "client/StockWeb.h"
#include "platform/base/files.h"
#include "testsupport/local_http_server.h"
#include "testsupport/screen_pixels.h"

namespace browsertest {
namespace {

using tamsel::testing::CountNear;
using tamsel::testing::RunUntil;

// The block the site's style sheet colours, the site's picture, what any file outside the
// clippings folder would draw, and what the web would.
const QColor kStyled(32, 96, 192);
const QColor kPictured(200, 40, 40);
const QColor kOutside(40, 160, 60);
const QColor kRemote(150, 40, 200);

// A PNG picture of one colour, 160 by 100.
std::string Picture(const QColor& colour) {
  QImage image(160, 100, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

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
  site.Set("/site/picture.png", tamsel::testing::Ok(Picture(kPictured)));
  site.Set("/remote.png", tamsel::testing::Ok(Picture(kRemote)));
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
  ASSERT_TRUE(WriteFileAtomically(home() + "/outside.png", Picture(kOutside)));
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

}  // namespace
}  // namespace browsertest
