// Documents of this computer in "Tamsel Web" on an X display of the test's own, driven by clicks
// and keys through the display: a hostile document reads no file of the user's and reaches
// nothing of the web, also while its own history.back(), history.forward() and history.go(-1)
// wait for a web page the server holds, and Back and Forward still reach the web page and the
// document; a clipping linked through any name of this computer is shown as a clipping.
#include <algorithm>

#include "platform/shell/tests/web_host_display_fixture.h"
#include "testsupport/local_http_server.h"
#include "testsupport/prying_page.h"

namespace webhosttest {
namespace {

using tamsel::testing::HeldBack;
using tamsel::testing::kPryingColour;
using tamsel::testing::LocalServer;
using tamsel::testing::NotStored;
using tamsel::testing::PryingLeaks;
using tamsel::testing::PryingReadNothing;

const QColor kAfter(150, 40, 200);

std::string FileUrl(const std::string& path) {
  return QUrl::fromLocalFile(QString::fromStdString(path))
      .toString(QUrl::FullyEncoded)
      .toStdString();
}

std::string Got(WebHostFrame* frame) {
  return tamsel::testing::PryingGot(View(frame)->page(), kWaitMs);
}

// Regression: while a document of this computer went back, forward or back by one to a web page
// (or reloaded), every page of this computer could reach the network until the page arrived, as
// long as the server held it: a document that had read a file of the user's by script sent it
// out by fetch, beacon and picture, hundreds of times.
TEST_F(WebHostDisplayTest, ADocumentOfThisComputerReachesNothingWhileItsHistoryWaitsForTheWeb) {
  LocalServer web;
  web.Set("/page", NotStored(Painted("Web page", kWeb)));
  web.Set("/after", NotStored(Painted("After", kAfter)));
  ASSERT_TRUE(CreateDirectories(home() + "/documents"));
  const std::string secret = home() + "/documents/secret.txt";
  ASSERT_TRUE(WriteFileAtomically(secret, tamsel::testing::kPryingSecret));
  const std::string document = home() + "/documents/prying.html";
  ASSERT_TRUE(WriteFileAtomically(
      document, tamsel::testing::PryingPage(FileUrl(secret), web.Url(""), web.Url("/after"))));
  const std::string documentUrl = FileUrl(document);

  WebHostFrame* frame = WebHostFrame::Open(web.Url("/page"));
  ASSERT_NE(frame, nullptr);
  const auto showsWebPage = [&] { return ShowsPage(frame, web.Url("/page"), "Web page", kWeb); };
  const auto showsAfter = [&] { return ShowsPage(frame, web.Url("/after"), "After", kAfter); };
  const auto showsDocument = [&] {
    return ShowsPage(frame, documentUrl, "Prying ran", kPryingColour);
  };
  ASSERT_TRUE(RunUntil(showsWebPage, kWaitMs)) << WindowText(frame->Handle());
  // The document as the user types its path.
  ASSERT_TRUE(TypeAddress(frame, document));
  ASSERT_TRUE(RunUntil(showsDocument, kWaitMs)) << Url(frame) << " " << WindowText(frame->Handle());
  // Its script ran, and read nothing.
  EXPECT_TRUE(PryingReadNothing(Got(frame))) << Got(frame);

  // The document's own step through the history to a page the server holds, then the page.
  const auto stepsToHeldPage = [&](const char* button, const std::string& path,
                                   const std::function<bool()>& arrived) {
    SCOPED_TRACE(button);
    web.Set(path, HeldBack(NotStored(path == "/page" ? Painted("Web page", kWeb)
                                                     : Painted("After", kAfter))));
    ASSERT_TRUE(ClickElementUntil(frame, button, [&] { return web.Held() > 0; }))
        << Url(frame) << " " << WindowText(frame->Handle());
    // The document goes on sending meanwhile.
    RunUntil([] { return false; }, 1500);
    EXPECT_EQ(Url(frame), documentUrl);
    tamsel::testing::SaveToTestOutput(tamsel::testing::ScreenShot(),
                                      "web_host_document_waits_for_the_web.png");
    EXPECT_EQ(PryingLeaks(web.Paths()), std::vector<std::string>());
    web.Release();
    EXPECT_TRUE(RunUntil(arrived, kWaitMs)) << Url(frame) << " " << WindowText(frame->Handle());
  };
  stepsToHeldPage("#back", "/page", showsWebPage);
  EXPECT_TRUE(ClickButtonUntil(frame, "Forward to the page after", showsDocument));
  stepsToHeldPage("#go", "/page", showsWebPage);
  EXPECT_TRUE(ClickButtonUntil(frame, "Forward to the page after", showsDocument));

  // The user follows the document's link, goes back, and the document goes forward.
  ASSERT_TRUE(ClickElementUntil(frame, "#out", showsAfter))
      << Url(frame) << " " << WindowText(frame->Handle());
  EXPECT_EQ(History(frame),
            (std::vector<std::string>{web.Url("/page"), documentUrl, web.Url("/after") + " *"}));
  EXPECT_EQ(BackAndForward(frame), "back");
  ASSERT_TRUE(ClickButtonUntil(frame, "Back to the page before", showsDocument));
  EXPECT_EQ(BackAndForward(frame), "back forward");
  stepsToHeldPage("#forward", "/after", showsAfter);
  EXPECT_EQ(History(frame),
            (std::vector<std::string>{web.Url("/page"), documentUrl, web.Url("/after") + " *"}));
  // A reload of the web page asks its server again.
  web.Set("/after", HeldBack(NotStored(Painted("After", kAfter))));
  ASSERT_TRUE(ClickButtonUntil(frame, "Load the page again", [&] { return web.Held() > 0; }));
  web.Release();
  EXPECT_TRUE(RunUntil(showsAfter, kWaitMs)) << Url(frame) << " " << WindowText(frame->Handle());

  // Back and Forward reach the web page and the document.
  EXPECT_TRUE(ClickButtonUntil(frame, "Back to the page before", showsDocument));
  EXPECT_TRUE(ClickButtonUntil(frame, "Back to the page before", showsWebPage));
  EXPECT_EQ(BackAndForward(frame), "forward");
  EXPECT_TRUE(ClickButtonUntil(frame, "Forward to the page after", showsDocument));
  EXPECT_TRUE(PryingReadNothing(Got(frame))) << Got(frame);
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(PryingLeaks(web.Paths()), std::vector<std::string>());
}

// Regression: a clipping's page linked as file://127.0.0.1/... or file://localhost./... (this
// computer's file to the engine) was shown as any other file: its script ran and it drew files
// outside its folder.
TEST_F(WebHostDisplayTest, AClippingLinkedThroughAnyNameOfThisComputerIsShownAsAClipping) {
  LocalServer web;
  web.Set("/remote.png", NotStored("not a picture"));
  const QColor outside(200, 40, 40);
  ASSERT_TRUE(WriteFileAtomically(home() + "/outside.html", Painted("Outside", outside)));
  // The clipping colours itself with its own style sheet; a frame and a picture would show the
  // file outside.
  ASSERT_TRUE(CreateDirectories(home() + "/Clips/target"));
  ASSERT_TRUE(WriteFileAtomically(
      home() + "/Clips/target/style.css",
      "body { background: " + kClipped.name().toStdString() + " !important; }"));
  const std::string clipping = home() + "/Clips/target/index.html";
  ASSERT_TRUE(WriteFileAtomically(
      clipping, Painted("Target", QColor(Qt::white),
                        "<link rel=\"stylesheet\" href=\"style.css\">"
                        "<script>document.title = 'Target ran';</script>",
                        "<iframe src=\"" + FileUrl(home() + "/outside.html") +
                            "\" style=\"width: 100%; height: 200px\"></iframe><img src=\"" +
                            web.Url("/remote.png") + "\">")));
  const std::string path = FileUrl(clipping).substr(std::string("file://").size());
  std::string encoded = path;
  encoded.replace(encoded.find("/Clips/"), 7, "/%43lips/");
  const struct {
    std::string link;
    bool shown;
  } cases[] = {
      {"file://127.0.0.1" + path, true},
      {"file://127.9.8.7" + path, true},
      {"file://[::1]" + path, true},
      {"file://localhost." + path, true},
      {"file://tamsel.localhost" + path, true},
      {"file://LocalHost" + path, true},
      {"file://" + encoded, true},
      {"file://example.invalid" + path, false},
  };
  std::string links;
  for (size_t i = 0; i < std::size(cases); ++i)
    links += "<a id=\"l" + std::to_string(i) + "\" href=\"" + cases[i].link +
             "\" style=\"display: block; font-size: 24px\">" + cases[i].link + "</a>";
  const std::string start = home() + "/start.html";
  ASSERT_TRUE(WriteFileAtomically(start, Painted("Start", kWeb, {}, links)));

  WebHostFrame* frame = WebHostFrame::Open("");
  ASSERT_NE(frame, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].link);
    ASSERT_EQ(frame->Navigate(start), S_OK);
    ASSERT_TRUE(RunUntil([&] { return ShowsPage(frame, FileUrl(start), "Start", kWeb); }, kWaitMs))
        << Url(frame) << " " << WindowText(frame->Handle());
    const auto target = [&] { return WindowText(frame->Handle()) != "Start - Tamsel Web"; };
    if (!cases[i].shown) {
      // Followed in vain: the page stays.
      const std::optional<QPoint> at = ElementMiddle(frame, "#l" + std::to_string(i));
      ASSERT_TRUE(at && tamsel::testing::ClickAt(at->x(), at->y()));
      RunUntil(target, 1500);
      EXPECT_FALSE(target()) << WindowText(frame->Handle());
      continue;
    }
    ASSERT_TRUE(ClickElementUntil(frame, "#l" + std::to_string(i), target))
        << Url(frame) << " " << WindowText(frame->Handle());
    EXPECT_TRUE(RunUntil([&] { return Shows(frame, kClipped); }, kWaitMs))
        << "the clipping's own style sheet did not load";
    RunUntil([] { return false; }, 500);
    EXPECT_EQ(WindowText(frame->Handle()), "Target - Tamsel Web") << "the clipping's script ran";
    const QImage shot = tamsel::testing::ScreenShot();
    EXPECT_EQ(
        tamsel::testing::CountNear(shot, tamsel::testing::ScreenArea(View(frame)), outside, 10), 0)
        << "the clipping showed a file outside its folder";
  }
  EXPECT_EQ(web.Requests(), 0) << "a clipping reached the web";
}

}  // namespace
}  // namespace webhosttest
