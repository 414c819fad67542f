// Capturing pages into clipping folders against an HTTP server of the test's own on the loopback
// address: the stored page's links, the copies beside it, and what never lands anywhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "Common/PathText.h"
#include "envelopes/Envelopes/tests/web_envelope_fixture.h"
#include "envelopes/html/StoredPagePolicy.h"
#include "platform/base/files.h"
#include "testsupport/local_http_server.h"

namespace envelopetest {
namespace {

using tamsel::testing::LocalServer;
using tamsel::testing::Ok;
using ::testing::_;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class PageCaptureTest : public WebEnvelopeTest {
 protected:
  // A web captured from `source`: link-only off, under the clippings root.
  Web Capturing(const char* name, const std::string& source) {
    Web web = NewWeb(name);
    EXPECT_EQ(web->SetSourceUrl(source.c_str()), S_OK);
    EXPECT_EQ(web->SetLinkOnly(FALSE), S_OK);
    EXPECT_EQ(web->SetRootLookupURI("internal:WEBCLIP_ROOTURI"), S_OK);
    return web;
  }
  static LONG TimeOf(const Web& web) {
    LONG time = -1;
    web->GetTime(&time);
    return time;
  }

  LocalServer server_;
};

// The page of the first test: a base href, a style sheet, scripts, duplicate file names of
// different images, hostile names, a local file and a background.
std::string NewsPage(const std::string& server, const std::string& home) {
  return "<html><head><title>Daily News</title>\n"
         "<base href=\"" +
         server +
         "/base/\">\n"
         "<link rel=\"stylesheet\" href=\"style.css\">\n"
         "<link rel=\"icon\" href=\"favicon.ico\">\n"
         "<script src=\"script.js\"></script>\n"
         "<script>document.title = 'changed';</script>\n"
         "</head><body onload=\"alert(1)\">\n"
         "<a href=\"next.html#part\">next</a>\n"
         "<img src=\"img/logo.gif\">\n"
         "<img src=\"" +
         server +
         "/other/logo.gif\">\n"
         "<img src=\"img/logo.gif\" alt=\"again\">\n"
         "<img src=\"s/%2e%2e%2fx.js\">\n"
         "<img src=\"..%5C..%5Cx\">\n"
         "<img src=\"%2Fetc%2Fpasswd\">\n"
         "<img src=\"x%00.gif\">\n"
         "<img src=\"file://" +
         home +
         "/secret.txt\">\n"
         "<img src=\"a%20b.gif\">\n"
         "<table background=\"bg.gif\"><tr><td>cell</td></tr></table>\n"
         "</body></html>\n";
}

TEST_F(PageCaptureTest, APageIsCapturedWithLocalCopiesAndNothingLandsOutside) {
  for (const auto& [path, body] :
       std::vector<std::pair<std::string, std::string>>{{"/base/style.css", "body{color:red}"},
                                                        {"/base/script.js", "alert(3)"},
                                                        {"/base/favicon.ico", "ICO"},
                                                        {"/base/img/logo.gif", "LOGO-A"},
                                                        {"/other/logo.gif", "LOGO-B"},
                                                        {"/base/s/%2e%2e%2fx.js", "HOSTILE-1"},
                                                        {"/base/..%5C..%5Cx", "HOSTILE-2"},
                                                        {"/base/%2Fetc%2Fpasswd", "HOSTILE-3"},
                                                        {"/base/x%00.gif", "HOSTILE-4"},
                                                        {"/base/a%20b.gif", "SPACE"},
                                                        {"/base/bg.gif", "BG"}})
    server_.Set(path, Ok(body));
  Put(home() + "/secret.txt", "SECRET");
  const std::vector<std::string> before = Listing(home());
  const std::string server = server_.Url("");

  Web web = Capturing("Unused name", server + "/news/today.html");
  ASSERT_EQ(web->CreatePageFile(NewsPage(server, home()).c_str(), "index.htm", TRUE), S_OK);
  const std::string folder = Clips() + "/Daily News";
  EXPECT_EQ(Folder(web), folder);
  EXPECT_THAT(Listing(folder),
              ElementsAre(".._.._x", ".._x.js", "_etc_passwd", "a b.gif", "bg.gif", "index.htm",
                          "logo-1.gif", "logo.gif", "style.css", "x%00.gif"));
  // Each copy is its own source's: a page never shows another image of the same name.
  EXPECT_EQ(Read(folder + "/logo.gif"), "LOGO-A");
  EXPECT_EQ(Read(folder + "/logo-1.gif"), "LOGO-B");
  EXPECT_EQ(Read(folder + "/.._x.js"), "HOSTILE-1");
  EXPECT_EQ(Read(folder + "/.._.._x"), "HOSTILE-2");
  EXPECT_EQ(Read(folder + "/x%00.gif"), "HOSTILE-4");
  // Nothing landed outside the folder; the local file was not copied; scripts and icons were
  // not fetched, and one address was fetched once.
  std::vector<std::string> after = Listing(home());
  after.erase(std::remove_if(after.begin(), after.end(),
                             [](const std::string& entry) {
                               return entry.rfind("Clips/", 0) == 0 ||
                                      entry.rfind("database/", 0) == 0;
                             }),
              after.end());
  std::vector<std::string> expected = before;
  expected.erase(std::remove_if(expected.begin(), expected.end(),
                                [](const std::string& entry) {
                                  return entry.rfind("Clips/", 0) == 0 ||
                                         entry.rfind("database/", 0) == 0;
                                }),
                 expected.end());
  EXPECT_EQ(after, expected);
  const std::vector<std::string> asked = server_.Paths();
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/base/img/logo.gif"), 1);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/base/script.js"), 0);
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "/base/favicon.ico"), 0);

  const std::string page = Read(folder + "/index.htm");
  EXPECT_THAT(page, HasSubstr("orgHref=\"" + server + "/base/\""));
  EXPECT_THAT(page, HasSubstr("<a href=\"" + server + "/base/next.html#part\">"));
  EXPECT_THAT(page, HasSubstr("href=\"style.css\" orgsrc=\"style.css\""));
  EXPECT_THAT(page, HasSubstr("<link rel=\"icon\" href=\"favicon.ico\">"));
  EXPECT_EQ(Count(page, "<img src=\"logo.gif\""), 2u);
  EXPECT_THAT(page, HasSubstr("<img src=\"logo-1.gif\" orgsrc=\"" + server + "/other/logo.gif\">"));
  EXPECT_THAT(page, HasSubstr("src=\".._x.js\""));
  EXPECT_THAT(page, HasSubstr("src=\"x%2500.gif\""));
  EXPECT_THAT(page, HasSubstr("src=\"a%20b.gif\""));
  EXPECT_THAT(page, HasSubstr("background=\"bg.gif\" orgbackground=\"bg.gif\""));
  EXPECT_THAT(page, HasSubstr("<img src=\"\" orgsrc=\"file://" + home() + "/secret.txt\">"));
  // Nothing in the stored page runs.
  EXPECT_THAT(page, HasSubstr("<script src=\"\""));
  EXPECT_EQ(Count(page, "type=\"text/plain\""), 2u);
  EXPECT_THAT(page, HasSubstr("<body orgonload=\"alert(1)\">"));
  EXPECT_THAT(page, Not(HasSubstr(" onload=")));

  // Stored: the time, the dropped script, the folder name, and the maps.
  EXPECT_GT(TimeOf(web), 0);
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_EQ(Raw(web.id, PropID_WebSourcesDropped), "");
  EXPECT_EQ(Raw(web.id, PropID_WebFolderName), Stored("Daily News"));
  EXPECT_THAT(IdsOf(ArkID_UNCToObjMap, folder + "/index.htm"), ElementsAre(web.id));
  EXPECT_THAT(IdsOf(ArkID_ClippingTable, "isClipping"), ElementsAre(web.id));
  EXPECT_EQ(IndexURI(web), PathText::ToUrl(folder + "/index.htm"));
  EXPECT_EQ(Text([&](char** out) { return web->GetBaseURI(out); }), PathText::ToUrl(folder) + "/");

  // Captured again into the same folder: copies of earlier captures are never taken for new ones.
  server_.Set("/base/img/logo.gif", Ok("LOGO-A2"));
  ASSERT_EQ(web->CreatePageFile(NewsPage(server, home()).c_str(), "index.htm", TRUE), S_OK);
  EXPECT_THAT(Read(folder + "/index.htm"), HasSubstr("<img src=\"logo-2.gif\""));
  EXPECT_EQ(Read(folder + "/logo-2.gif"), "LOGO-A2");
  EXPECT_EQ(Read(folder + "/logo.gif"), "LOGO-A");
}

TEST_F(PageCaptureTest, LinkOnlyKeepsAddressesAndCopiesNothing) {
  server_.Set("/img/a.gif", Ok("A"));
  Web web = Capturing("Linked", server_.Url("/page.html"));
  web->SetLinkOnly(TRUE);
  // Stored when the item goes: a link-only web with a root shows its source under the root.
  ExpectReport("couldn't resolve");
  ASSERT_EQ(web->CreatePageFile("<img src=\"img/a.gif\"><link rel=stylesheet href=\"s.css\">",
                                "index.htm", TRUE),
            S_OK);
  const std::string folder = Folder(web);
  EXPECT_THAT(Listing(folder), ElementsAre("index.htm"));
  const std::string page = Read(folder + "/index.htm");
  EXPECT_THAT(page, HasSubstr("src=\"" + server_.Url("/img/a.gif") + "\""));
  EXPECT_THAT(page, HasSubstr("href=\"" + server_.Url("/s.css") + "\""));
  EXPECT_EQ(server_.Requests(), 0);
}

TEST_F(PageCaptureTest, FolderNamesComeFromTitlesCutOnACharacterBoundary) {
  std::string title;
  for (int i = 0; i < 80; ++i) title += (i % 10 == 3) ? "/" : "\xC3\xA9";
  Web titled = Capturing("Object name", "http://127.0.0.1:1/p");
  ASSERT_EQ(titled->CreatePageFile(("<title>" + title + "</title>").c_str(), "index.htm", TRUE),
            S_OK);
  std::string expected;
  for (int i = 0; i < 50; ++i) expected += (i % 10 == 3) ? "_" : "\xC3\xA9";
  EXPECT_EQ(Folder(titled), Clips() + "/" + expected);
  // No title: the object's name.
  Web untitled = Capturing("Object name", "http://127.0.0.1:1/p");
  ASSERT_EQ(untitled->CreatePageFile("<p>no title</p>", "index.htm", TRUE), S_OK);
  EXPECT_EQ(Folder(untitled), Clips() + "/Object name");
}

TEST_F(PageCaptureTest, AnExistingPageIsKeptUnlessOverwriteIsAsked) {
  Web web = Capturing("Kept", "http://127.0.0.1:1/p");
  ASSERT_EQ(web->CreatePageFile("<title>Kept</title>first", "index.htm", TRUE), S_OK);
  const std::string page = Clips() + "/Kept/index.htm";
  ASSERT_EQ(web.Commit(), S_OK);
  WriteProperty(web.id, PropID_WebTime, std::string(4, '\0'));
  Web again = OpenWeb(web.id);
  EXPECT_EQ(again->CreatePageFile("<title>Kept</title>second", "index.htm", FALSE),
            PEL_E_FILEEXISTS);
  EXPECT_EQ(Read(page), StoredPagePolicyMeta() + "<title>Kept</title>first");
  EXPECT_EQ(TimeOf(again), 0);
  // A file name is one plain name of the folder.
  for (const char* bad : {"../x.htm", "", "sub/x.htm", ".."})
    EXPECT_EQ(again->CreatePageFile("x", bad, TRUE), E_INVALIDARG) << bad;
  EXPECT_EQ(again->CreatePageFile(nullptr, "index.htm", TRUE), E_INVALIDARG);
  EXPECT_EQ(again->CreatePageFile("<title>Kept</title>second", "index.htm", 0x100),
            PEL_E_FILEEXISTS)
      << "only the low byte of the flag counts";
  EXPECT_EQ(Read(page), StoredPagePolicyMeta() + "<title>Kept</title>first");
}

TEST_F(PageCaptureTest, StampTimeRunsOnlyWhenThePageFileWasWritten) {
  Web web = Capturing("Unwritten", "http://127.0.0.1:1/p");
  SetWriteFaultHook(
      [](const std::string& path) { return path.find("index.htm") != std::string::npos; });
  ExpectReport("writing content to a web's db file");
  // Stored when the item goes: the empty folder shows nothing, the source is looked for under the
  // root.
  ExpectReport("couldn't resolve");
  EXPECT_EQ(web->CreatePageFile("<title>Unwritten</title>", "index.htm", TRUE), E_FAIL);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(TimeOf(web), 0);
  EXPECT_FALSE(ClippingFolders::EntryExists(Clips() + "/Unwritten/index.htm"));
}

TEST_F(PageCaptureTest, FetchingStopsAtTheCapturesBudget) {
  server_.Set("/a.gif", Ok("AAAAAA"));
  server_.Set("/b.gif", Ok("BBBBBB"));
  server_.Set("/c.gif", Ok("CCCCCC"));
  const std::string page = "<img src=\"/a.gif\"><img src=\"/b.gif\"><img src=\"/c.gif\">";
  CaptureSession::DefaultBudget().maxSources = 2;
  Web counted = Capturing("Counted", server_.Url("/p.html"));
  ASSERT_EQ(counted->CreatePageFile(page.c_str(), "index.htm", TRUE), S_OK);
  EXPECT_THAT(Listing(Folder(counted)), ElementsAre("a.gif", "b.gif", "index.htm"));
  // A source beyond the budget keeps its web address.
  EXPECT_THAT(Read(Folder(counted) + "/index.htm"),
              HasSubstr("src=\"" + server_.Url("/c.gif") + "\""));

  CaptureSession::DefaultBudget() = CaptureSession::Budget();
  CaptureSession::DefaultBudget().maxBytes = 10;
  Web sized = Capturing("Sized", server_.Url("/p.html"));
  ASSERT_EQ(sized->CreatePageFile(page.c_str(), "index.htm", TRUE), S_OK);
  EXPECT_THAT(Listing(Folder(sized)), ElementsAre("a.gif", "index.htm"));
  ExpectReport("Failed to attach to URL data source");
}

TEST_F(PageCaptureTest, APageFromALocalFileTakesItsLocalSources) {
  Put(home() + "/site/pic.png", "PNG");
  Web web = Capturing("Local", PathText::ToUrl(home() + "/site/page.html"));
  ASSERT_EQ(
      web->CreatePageFile("<img src=\"pic.png\"><img src=\"missing.png\">", "index.htm", TRUE),
      S_OK);
  EXPECT_THAT(Listing(Folder(web)), ElementsAre("index.htm", "pic.png"));
  EXPECT_EQ(Read(Folder(web) + "/pic.png"), "PNG");
  // A local source that is not there is dropped, not linked.
  EXPECT_THAT(Read(Folder(web) + "/index.htm"), HasSubstr("<img src=\"\" orgsrc=\"missing.png\">"));
}

// Regression: an edited page stored back into its clipping was captured again from the web: its
// relative references to its own copies were taken for the site's, so every edit fetched the
// copies again as name-1, name-2 ..., and an edit made offline left the page pointing at the web.
// The folder's own files keep their places, and nothing is fetched.
TEST_F(PageCaptureTest, AnEditedPageKeepsItsOwnCopiesAndFetchesNothingAgain) {
  server_.Set("/site/style.css", Ok("p{color:blue}"));
  server_.Set("/site/img/gull.png", Ok("GULL"));
  server_.Set("/site/a%20b.gif", Ok("SPACE"));
  server_.Set("/other/gull.png", Ok("OTHER GULL"));
  Web web = Capturing("Gulls", server_.Url("/site/page.html"));
  ASSERT_EQ(web->CreatePageFile("<html><head><title>Gulls</title>"
                                "<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                "<p>Words</p><img src=\"img/gull.png\"><img src=\"a%20b.gif\">"
                                "<a href=\"next.html\">next</a></body></html>",
                                "index.htm", TRUE),
            S_OK);
  ASSERT_EQ(web.Commit(), S_OK);
  const std::string folder = Folder(web);
  const std::string index = folder + "/index.htm";
  EXPECT_THAT(Listing(folder), ElementsAre("a b.gif", "gull.png", "index.htm", "style.css"));
  Put(folder + "/parts/wing.png", "WING");
  Put(Clips() + "/outside.png", "OUTSIDE");
  ASSERT_EQ(symlink((Clips() + "/outside.png").c_str(), (folder + "/linked.png").c_str()), 0);
  const std::vector<std::string> files = Listing(folder);
  const size_t fetched = server_.Paths().size();

  // Edited as the page shown from the folder reads: its own copies, one in a subfolder, a file
  // outside the folder and one through a link, and a picture of the web: each stays as written.
  std::string stored = Read(index);
  const std::string brought =
      "<p>Edited</p><img src=\"parts/wing.png\"><img src=\"../outside.png\">"
      "<img src=\"linked.png\"><img src=\"" +
      server_.Url("/other/gull.png") + "\">";
  stored.insert(stored.rfind("</body>"), brought);
  Face<IWebPageStore> store = web.As<IWebPageStore>();
  ASSERT_FALSE(store.IsEmpty());
  const std::string pageUrl = PathText::ToUrl(index);
  ASSERT_EQ(store->StoreEditedPage(stored.c_str(), pageUrl.c_str()), S_OK);
  std::string page = Read(index);
  EXPECT_EQ(server_.Paths().size(), fetched);
  EXPECT_EQ(Listing(folder), files);
  for (const char* kept : {"<link rel=\"stylesheet\" href=\"style.css\" orgsrc=\"style.css\">",
                           "<img src=\"gull.png\" orgsrc=\"img/gull.png\">",
                           "<img src=\"a%20b.gif\" orgsrc=\"a%20b.gif\">"})
    EXPECT_THAT(page, HasSubstr(kept));
  EXPECT_THAT(page, HasSubstr(brought));
  EXPECT_THAT(page, HasSubstr("<a href=\"" + server_.Url("/site/next.html") + "\">"));
  EXPECT_EQ(Count(page, StoredPagePolicyMeta()), 1u);

  // Edited again and again: the same files, nothing asked of the web.
  const std::vector<std::string> after = Listing(folder);
  for (int edit = 0; edit < 3; ++edit) {
    stored = Read(index);
    stored.insert(stored.rfind("</body>"), "<p>Again</p>");
    ASSERT_EQ(store->StoreEditedPage(stored.c_str(), pageUrl.c_str()), S_OK);
  }
  EXPECT_EQ(server_.Paths().size(), fetched);
  EXPECT_EQ(Listing(folder), after);
  page = Read(index);
  EXPECT_EQ(Count(page, "<p>Again</p>"), 3u);
  EXPECT_THAT(page, HasSubstr("<img src=\"gull.png\" orgsrc=\"img/gull.png\">"));
  ASSERT_EQ(web.Commit(), S_OK);
  EXPECT_EQ(web->IsLinkOnly(), S_FALSE);
  EXPECT_EQ(Text([&](char** out) { return web->GetSourceUrl(out); }),
            server_.Url("/site/page.html"));

  // Only a page directly in the folder is stored; a link-only web has none.
  for (const std::string& other :
       {PathText::ToUrl(Clips() + "/index.htm"), PathText::ToUrl(folder + "/parts/index.htm"),
        server_.Url("/site/page.html"), std::string()})
    EXPECT_EQ(store->StoreEditedPage("<p>elsewhere</p>", other.c_str()), S_FALSE) << other;
  EXPECT_EQ(store->StoreEditedPage(nullptr, pageUrl.c_str()), E_INVALIDARG);
  EXPECT_EQ(store->StoreEditedPage("<p>x</p>", nullptr), E_INVALIDARG);
  // Stored when the item goes: a link-only web with a root shows its source under the root.
  ExpectReport("couldn't resolve");
  ASSERT_EQ(web->SetLinkOnly(TRUE), S_OK);
  EXPECT_EQ(store->StoreEditedPage("<p>linked</p>", pageUrl.c_str()), S_FALSE);
  EXPECT_THAT(Read(index), HasSubstr("<p>Again</p>"));
  EXPECT_FALSE(ClippingFolders::EntryExists(folder + "/parts/index.htm"));
}

// Regression: an edit stored its page as a capture would, so references that reach out of the
// clipping (climbing out of its folder, an absolute path or file URL, a linked folder, a base
// element) copied the outside files in at every edit, and those left as web addresses were
// fetched again at every edit. An edit writes only the page, every reference as written, whether
// the clipping came from the web or from a local file.
TEST_F(PageCaptureTest, AnEditWritesOnlyItsPageWhateverItsReferencesReach) {
  server_.Set("/site/style.css", Ok("p{color:blue}"));
  for (const char* path : {"/remote.png", "/remote.css", "/base/pic.png", "/base/style.css"})
    server_.Set(path, Ok("REMOTE"));
  Put(home() + "/site/style.css", "p{color:blue}");
  Put(home() + "/outside/pic.png", "OUTSIDE");
  Put(home() + "/outside/style.css", "p{color:red}");
  Put(home() + "/outside.png", "OUTSIDE");
  const std::string outside = PathText::ToUrl(home() + "/outside");
  struct Case {
    const char* what;
    std::string base;        // the href of a base element ahead of the page's own style sheet
    std::string references;  // what the edited page's body names
    std::vector<std::string> written;  // addresses that stay in the page as written
  };
  const std::vector<Case> cases = {
      {"climbing out", "", "<img src=\"../../outside.png\">", {"../../outside.png"}},
      {"an absolute path",
       "",
       "<img src=\"" + home() + "/outside.png\">",
       {home() + "/outside.png"}},
      {"a file URL", "", "<img src=\"" + outside + "/pic.png\">", {outside + "/pic.png"}},
      {"a linked folder",
       "",
       "<img src=\"linked/pic.png\"><link rel=\"stylesheet\" href=\"linked/style.css\">",
       {"linked/pic.png", "linked/style.css"}},
      {"the web",
       "",
       "<img src=\"" + server_.Url("/remote.png") + "\"><link rel=\"stylesheet\" href=\"" +
           server_.Url("/remote.css") + "\">",
       {server_.Url("/remote.png"), server_.Url("/remote.css")}},
      {"a base element of this computer", outside + "/", "<img src=\"pic.png\">", {"pic.png"}},
      {"a base element of the web", server_.Url("/base/"), "<img src=\"pic.png\">", {"pic.png"}},
  };
  for (const bool fromWeb : {true, false}) {
    const std::string source =
        fromWeb ? server_.Url("/site/page.html") : PathText::ToUrl(home() + "/site/page.html");
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (fromWeb ? ", from the web" : ", from a local file"));
      Web web = Capturing("Edited", source);
      ASSERT_EQ(web->CreatePageFile("<html><head><title>Edited</title>"
                                    "<link rel=\"stylesheet\" href=\"style.css\"></head>"
                                    "<body><p>Words</p></body></html>",
                                    "index.htm", TRUE),
                S_OK);
      ASSERT_EQ(web.Commit(), S_OK);
      const std::string folder = Folder(web);
      const std::string index = folder + "/index.htm";
      ASSERT_EQ(symlink((home() + "/outside").c_str(), (folder + "/linked").c_str()), 0);
      const std::vector<std::string> files = Listing(Clips());
      const size_t asked = server_.Paths().size();

      std::string edited = Read(index);
      if (!c.base.empty()) edited.insert(edited.find("<link"), "<base href=\"" + c.base + "\">");
      edited.insert(edited.rfind("</body>"), "<p>Edit</p>" + c.references);
      Face<IWebPageStore> store = web.As<IWebPageStore>();
      ASSERT_FALSE(store.IsEmpty());
      ASSERT_EQ(store->StoreEditedPage(edited.c_str(), PathText::ToUrl(index).c_str()), S_OK);

      const std::string page = Read(index);
      EXPECT_THAT(page, HasSubstr("<p>Edit</p>"));
      EXPECT_EQ(Listing(Clips()), files);
      EXPECT_EQ(server_.Paths().size(), asked) << server_.Paths().back();
      EXPECT_THAT(page, HasSubstr("<link rel=\"stylesheet\" href=\"style.css\""));
      for (const std::string& address : c.written)
        EXPECT_THAT(page, HasSubstr("=\"" + address + "\"")) << page;
      // A base element left in the page never redirects its references.
      if (!c.base.empty()) {
        EXPECT_THAT(page, HasSubstr("<base orgHref=\"" + c.base + "\">"));
        EXPECT_THAT(page, Not(HasSubstr("<base href")));
      }
      EXPECT_EQ(Count(page, StoredPagePolicyMeta()), 1u);
    }
  }
}

}  // namespace
}  // namespace envelopetest
