// The web-browser control over the test handler: pages made inside Start and on a worker thread,
// events, document access, a hanging handler, and the browser's own keys.
#include <QTest>
#include <QWebEngineView>

#include "platform/web/tests/web_view_fixture.h"

namespace {

using tamsel::testing::ProtocolCounts;
using tamsel::testing::RunUntil;
using tamsel::testing::TakeText;

class WebViewControlTest : public tamsel::testing::WebViewTest {};

TEST_F(WebViewControlTest, ShowsHandlerPagesAndTellsItsHost) {
  // Before the first navigation there is no document.
  IUnknown* none = reinterpret_cast<IUnknown*>(1);
  EXPECT_EQ(browser_->get_Document(&none), S_FALSE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(LocationUrl(), "");

  NavigateAndWait("tamtest:sync?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}");
  const std::string url = "tamtest://sync/?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}";
  EXPECT_EQ(LocationUrl(), url);
  EXPECT_EQ(LocationName(), "sync page");
  EXPECT_TRUE(events_->Has("navigate " + url));
  EXPECT_TRUE(events_->Has("complete " + url));
  EXPECT_TRUE(events_->Has("title sync page"));
  EXPECT_NE(BodyHtml().find("<p id=\"value\">sync-value</p>"), std::string::npos);

  IHTMLDocument2* document = Document<IHTMLDocument2>();
  ASSERT_NE(document, nullptr);
  LPSTR text = nullptr;
  EXPECT_EQ(document->get_URL(&text), S_OK);
  EXPECT_EQ(TakeText(text), url);

  NavigateAndWait("tamtest:\\worker?ms=50");
  EXPECT_EQ(LocationName(), "worker page");
  EXPECT_NE(BodyHtml().find("worker-value"), std::string::npos);
  // The first document's object stands for a document that is gone.
  EXPECT_EQ(document->get_URL(&text), E_FAIL);
  document->Release();

  // A handler that never answers gives the engine's error page within the limit, and the view
  // goes on to the next page.
  SetViewProtocolTimeLimit(300);
  QElapsedTimer clock;
  clock.start();
  NavigateAndWait("tamtest://hang");
  EXPECT_LT(clock.elapsed(), 10000);
  EXPECT_EQ(LocationUrl(), "tamtest://hang/");
  EXPECT_NE(BodyHtml().find("ERR_FAILED"), std::string::npos);
  NavigateAndWait("tamtest://sync/again");
  EXPECT_EQ(LocationName(), "sync page");
}

}  // namespace
