// The web host "Tamsel Web" on an X display of the test's own, driven by clicks through the
// display: a clipping's link to a web page, then Back, Forward and Back again, show the web page
// (its server asked anew) and the clipping (still confined) in turn; a web page that goes back at
// once shows the clipping as confined as ever; Forward reaches a page that replaced itself.
#include <algorithm>

#include "platform/shell/tests/web_host_display_fixture.h"
#include "testsupport/local_http_server.h"

namespace webhosttest {
namespace {

// Regression: Forward from a clipping to the web page its link had opened showed an error page
// (the web was never asked), while Back and Forward between two web pages worked.
TEST_F(WebHostDisplayTest, BackAndForwardGoBetweenAClippingAndTheWebPageItsLinkOpened) {
  tamsel::testing::LocalServer web;
  web.Set("/page", tamsel::testing::NotStored(Painted("Web page", kWeb)));
  const auto asked = [&](const std::string& path) {
    const std::vector<std::string> paths = web.Paths();
    return std::count(paths.begin(), paths.end(), path);
  };
  // A clipping whose own script and remote picture stay off.
  ASSERT_TRUE(CreateDirectories(home() + "/Clips/linking"));
  const std::string clipping = home() + "/Clips/linking/index.html";
  ASSERT_TRUE(WriteFileAtomically(
      clipping,
      Painted("Clipping", kClipped, "<script>document.title = 'Clipping ran';</script>",
              "<a href=\"" + web.Url("/page") +
                  "\" style=\"display: block; padding: 40px; font-size: 40px\">To the web</a>"
                  "<img src=\"" +
                  web.Url("/leak.png") + "\">")));
  const std::string clippingUrl = QUrl::fromLocalFile(QString::fromStdString(clipping))
                                      .toString(QUrl::FullyEncoded)
                                      .toStdString();

  WebHostFrame* frame = WebHostFrame::Open(clippingUrl);
  ASSERT_NE(frame, nullptr);
  const auto showsClipping = [&] {
    return Url(frame) == clippingUrl && WindowText(frame->Handle()) == "Clipping - Tamsel Web" &&
           Shows(frame, kClipped);
  };
  const auto showsWebPage = [&] {
    return Url(frame) == web.Url("/page") &&
           WindowText(frame->Handle()) == "Web page - Tamsel Web" && Shows(frame, kWeb);
  };
  ASSERT_TRUE(RunUntil(showsClipping, kWaitMs)) << WindowText(frame->Handle());

  ASSERT_TRUE(ClickUntil([&] { return ElementMiddle(frame, "a"); }, showsWebPage))
      << Url(frame) << " " << WindowText(frame->Handle());
  ASSERT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Back to the page before"); }, showsClipping))
      << Url(frame) << " " << WindowText(frame->Handle());
  const long before = asked("/page");
  EXPECT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Forward to the page after"); }, showsWebPage))
      << Url(frame) << " " << WindowText(frame->Handle());
  EXPECT_GT(asked("/page"), before) << "the web was not asked going forward";
  tamsel::testing::SaveToTestOutput(tamsel::testing::ScreenShot(),
                                    "web_host_forward_from_clipping.png");

  // Back again: the clipping, its script and its remote picture still off.
  EXPECT_TRUE(
      ClickUntil([&] { return ButtonMiddle(frame, "Back to the page before"); }, showsClipping))
      << Url(frame) << " " << WindowText(frame->Handle());
  RunUntil([] { return false; }, 500);
  EXPECT_EQ(WindowText(frame->Handle()), "Clipping - Tamsel Web");
  EXPECT_EQ(asked("/leak.png"), 0) << "the clipping reached the web";
}

// Regression: a web page opened from a clipping's link that went back at once showed the
// clipping again with a picture outside its folder, which the clipping may not load.
TEST_F(WebHostDisplayTest, AClippingShownAgainByAPageThatGoesBackAtOnceLoadsOnlyItsOwnFiles) {
  tamsel::testing::LocalServer web;
  web.Set("/back", tamsel::testing::NotStored(
                       Painted("Going back", kWeb, "<script>history.back();</script>")));
  const QColor outside(200, 40, 40);
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(outside);
  ASSERT_TRUE(picture.save(QString::fromStdString(home() + "/outside.png")));
  // Pictures outside the clippings folder, each asked for on its own.
  std::string pictures;
  for (int i = 0; i < 24; ++i)
    pictures += "<img width=\"100\" height=\"75\" src=\"" +
                QUrl::fromLocalFile(QString::fromStdString(home() + "/outside.png"))
                    .toString(QUrl::FullyEncoded)
                    .toStdString() +
                "?" + std::to_string(i) + "\">";
  ASSERT_TRUE(CreateDirectories(home() + "/Clips/bounced"));
  ASSERT_TRUE(WriteFileAtomically(
      home() + "/Clips/bounced/style.css",
      "body { background: " + kClipped.name().toStdString() + " !important; }"));
  const std::string clipping = home() + "/Clips/bounced/index.html";
  ASSERT_TRUE(WriteFileAtomically(
      clipping,
      Painted("Bounced", QColor(Qt::white), "<link rel=\"stylesheet\" href=\"style.css\">",
              "<a href=\"" + web.Url("/back") +
                  "\" style=\"display: block; padding: 40px; font-size: 40px\">Away</a>" +
                  pictures)));
  const std::string clippingUrl = QUrl::fromLocalFile(QString::fromStdString(clipping))
                                      .toString(QUrl::FullyEncoded)
                                      .toStdString();
  WebHostFrame* frame = nullptr;
  const auto drawnOutside = [&] {
    const QImage shot = tamsel::testing::ScreenShot();
    return tamsel::testing::CountNear(shot, tamsel::testing::ScreenArea(View(frame)), outside, 10);
  };

  frame = WebHostFrame::Open(clippingUrl);
  ASSERT_NE(frame, nullptr);
  const auto showsClipping = [&] { return ShowsPage(frame, clippingUrl, "Bounced", kClipped); };
  ASSERT_TRUE(RunUntil(showsClipping, kWaitMs)) << WindowText(frame->Handle());
  EXPECT_EQ(drawnOutside(), 0);
  ASSERT_TRUE(ClickElementUntil(frame, "a", [&] { return web.Requests() > 0; }));
  // The web page came and went back at once.
  EXPECT_TRUE(RunUntil(
      [&] { return web.Requests() > 0 && Url(frame) == clippingUrl && showsClipping(); }, kWaitMs))
      << Url(frame) << " " << WindowText(frame->Handle());
  RunUntil([] { return false; }, 1000);
  EXPECT_EQ(drawnOutside(), 0) << "the clipping showed a picture outside its folder";
  EXPECT_EQ(History(frame), (std::vector<std::string>{clippingUrl + " *", web.Url("/back")}));
}

// Regression: Forward from a clipping to a web page that had replaced itself at once (by a
// refresh or by its script) did nothing: the clipping stayed and the web was never asked.
TEST_F(WebHostDisplayTest, ForwardReachesAWebPageThatReplacedItselfAtOnce) {
  tamsel::testing::LocalServer web;
  web.Set("/refreshing",
          tamsel::testing::NotStored(Painted(
              "Refreshing", kWeb, "<meta http-equiv=\"refresh\" content=\"0; url=/after\">")));
  web.Set("/scripted", tamsel::testing::NotStored(Painted(
                           "Scripted", kWeb, "<script>location.href = '/after';</script>")));
  const QColor after(150, 40, 200);
  web.Set("/after", tamsel::testing::NotStored(Painted("After", after)));
  const auto asked = [&] {
    const std::vector<std::string> paths = web.Paths();
    return std::count(paths.begin(), paths.end(), "/after");
  };
  WebHostFrame* frame = WebHostFrame::Open("");
  ASSERT_NE(frame, nullptr);
  const auto showsAfter = [&] { return ShowsPage(frame, web.Url("/after"), "After", after); };
  for (const char* path : {"/refreshing", "/scripted"}) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(CreateDirectories(home() + "/Clips/leading"));
    const std::string clipping = home() + "/Clips/leading/index.html";
    ASSERT_TRUE(WriteFileAtomically(
        clipping,
        Painted("Leading", kClipped, {},
                "<a href=\"" + web.Url(path) +
                    "\" style=\"display: block; padding: 40px; font-size: 40px\">On</a>")));
    const std::string clippingUrl = QUrl::fromLocalFile(QString::fromStdString(clipping))
                                        .toString(QUrl::FullyEncoded)
                                        .toStdString();
    const auto showsClipping = [&] { return ShowsPage(frame, clippingUrl, "Leading", kClipped); };
    ASSERT_EQ(frame->Navigate(clippingUrl), S_OK);
    ASSERT_TRUE(RunUntil(showsClipping, kWaitMs)) << WindowText(frame->Handle());
    ASSERT_TRUE(ClickElementUntil(frame, "a", showsAfter))
        << Url(frame) << " " << WindowText(frame->Handle());
    ASSERT_TRUE(ClickButtonUntil(frame, "Back to the page before", showsClipping))
        << Url(frame) << " " << WindowText(frame->Handle());
    const long before = asked();
    EXPECT_TRUE(ClickButtonUntil(frame, "Forward to the page after", showsAfter))
        << Url(frame) << " " << WindowText(frame->Handle());
    EXPECT_GT(asked(), before) << "the web was not asked going forward";
    EXPECT_EQ(History(frame).back(), web.Url("/after") + " *");
    EXPECT_EQ(BackAndForward(frame), "back");
  }
}

}  // namespace
}  // namespace webhosttest
