// Pages captured by the web envelope from a hostile site of the test's own (an HTTP server on the
// loopback address), read back from the clipping folder and judged by an HTML5 parser (never this
// project's tokenizer): nothing in them is live, and only allow-listed links stay links.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "envelopes/Envelopes/tests/web_envelope_fixture.h"
#include "envelopes/html/StoredPagePolicy.h"
#include "envelopes/html/tests/inert_judge.h"
#include "testsupport/local_http_server.h"

namespace envelopetest {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

class InertCaptureTest : public WebEnvelopeTest {
 protected:
  void SetUp() override {
    WebEnvelopeTest::SetUp();
    if (!judge_.Missing().empty()) GTEST_SKIP() << judge_.Missing();
    server_.Set("/site/img.png", tamsel::testing::Ok("PNG"));
    // The forms' sources are missing from the site: their downloads fail.
    ExpectReport("Failed to attach to URL data source");
  }

  // The page captured from `source` as the web face captures it, read back from its folder.
  std::string Captured(const std::string& name, const std::string& page,
                       const std::string& source) {
    Web web = NewWeb(name.c_str());
    EXPECT_EQ(web->SetSourceUrl(source.c_str()), S_OK);
    EXPECT_EQ(web->SetLinkOnly(FALSE), S_OK);
    EXPECT_EQ(web->SetRootLookupURI("internal:WEBCLIP_ROOTURI"), S_OK);
    EXPECT_EQ(web->CreatePageFile(page.c_str(), "index.htm", TRUE), S_OK) << name;
    EXPECT_EQ(web.Commit(), S_OK);
    return Read(Folder(web) + "/index.htm");
  }
  std::string FromTheSite(const std::string& name, const std::string& page) {
    return Captured(name, page, server_.Url("/site/page.html"));
  }

  tamsel::testing::LocalServer server_;
  htmltest::InertJudge judge_{true};
};

// Each form once came out of the capture live: as the page read it, or as a browser's tree reads
// it (inside svg, math, a select or a frameset), or through the page's encoding.
TEST_F(InertCaptureTest, HostileFormsComeOutInert) {
  const struct {
    const char* what;
    std::string page;
  } forms[] = {
      {"a tag name that runs on past a letter",
       "<p#x=\"><img src=x onerror=alert(1)><script>alert(2)</script>"},
      {"an attribute name that begins with a digit", "<embed 1=\">\"src=g>"},
      {"a vertical tab after a tag name", "<script\v><img src=x onerror=alert(1)></script>"},
      {"a vertical tab as an unquoted value", "<img src=x c=\v onerror=alert(1)>"},
      {"an added attribute after a bare '='", "<script a=>alert(1)</script>"},
      {"a dropped source that ended in '='", "<iframe src=/x&quot;;alert(1);&quot;/onload= >"},
      {"a comment opening <!--c", "<!--c><textarea>--><img src=x onerror=alert(1)></textarea>"},
      {"a quote inside an unquoted value", "<img src=q alt=/a=\"b onerror=alert(1) c\">"},
      {"a quote after a reference in an unquoted value",
       "<img src=q alt=&a=\"b onerror=alert(1) c\">"},
      {"the same in a script", "<script x=/a=\"b src=//evil.example/x.js c\">alert(1)</script>"},
      {"the same in a meta", "<meta x=/a=\"b http-equiv=refresh content=0;url=http://evil/ c\">"},
      {"the same in an iframe", "<iframe x=/a=\"b src=http://evil.example/ c\"></iframe>"},
      {"the same in an object", "<object x=/a=\"b data=http://evil.example/ c\"></object>"},
      {"the same in a base", "<base x=/a=\"b href=http://evil.example/ c\"><a href=x>x</a>"},
      {"the same in an anchor", "<a x=/a=\"b href=javascript:alert(1) c\">x</a>"},
      {"a style inside svg after a p",
       "<svg><p><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style after a closed svg",
       "<svg/><p><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style after a closed math",
       "<math/><p><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style after </p> in svg",
       "<svg></p><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style in an svg desc",
       "<svg><desc><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style in an svg foreignObject",
       "<svg><foreignObject><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style in a math mtext",
       "<math><mtext><table><mglyph><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style in a select after an input",
       "<select><input><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"a style in a select after a keygen",
       "<select><keygen><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"an xmp in a select", "<select><xmp></select><img src=x onerror=alert(1)></xmp>"},
      {"a late frameset",
       "<p>x</p><frameset><style><img title=\"</style><img src=x onerror=alert(1)>\">"},
      {"escape sequences that hide a quote",
       "<meta charset=\"iso-2022-jp\"><img src=x a\x1b$B=\"x\x1b(B onerror=alert(1) y=\"z\">"},
      {"escape sequences in a page that declares nothing",
       "<img src=x a\x1b$B=\"x\x1b(B onerror=alert(1) y=\"z\">"},
      {"an object's parameter naming its source",
       "<object><param name=src value=javascript:alert(1)><param name=movie value=m.swf>"
       "<param name=URL value=http://evil.example/></object>"},
      {"an svg use of a data: document",
       "<svg><use href=\"data:image/svg+xml,<svg id='x' xmlns='http://www.w3.org/2000/svg'>"
       "<image href='1' onerror='alert(1)'/></svg>#x\"/></svg>"},
      {"an svg animation of a link",
       "<svg><a><animate attributeName=href values=javascript:1 />"
       "<text y=20>x</text></a></svg>"},
      {"a script double-escaped inside a comment",
       "<script><!--<script></script><textarea>--></script><img src=x onerror=alert(1)>"
       "</textarea>"},
      {"a noscript whose text ends it early",
       "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>"},
  };
  int n = 0;
  for (const auto& form : forms) {
    const std::string stored = FromTheSite("Form " + std::to_string(++n), form.page);
    EXPECT_THAT(judge_.Findings(stored), IsEmpty()) << form.what << "\nstored: " << stored;
  }
}

// A page in ISO-2022-JP is read as a browser decodes it, and stored in UTF-8 with a byte-order mark
// that every browser obeys before the page's own declaration.
TEST_F(InertCaptureTest, AnIso2022JpPageIsReadAsABrowserDecodesIt) {
  const std::string stored =
      FromTheSite("Japanese",
                  "<meta charset=\"iso-2022-jp\"><p>\x1b$B0!\x1b(B<img src=x a\x1b$B=\"x\x1b(B "
                  "onerror=alert(1) y=\"z\">");
  EXPECT_EQ(stored.compare(0, 3, "\xEF\xBB\xBF"), 0);
  EXPECT_THAT(stored, HasSubstr("<p>\xE4\xBA\x9C<img"));
  EXPECT_THAT(stored, HasSubstr(" orgonerror=alert(1) "));
  EXPECT_THAT(stored, Not(HasSubstr("\x1b")));
}

// Nothing before the policy and the doctype keeps its place; a page that begins with anything else
// gets the policy at its very start.
TEST_F(InertCaptureTest, ThePolicyIsTheFirstThingAfterTheDoctype) {
  const std::string meta = StoredPagePolicyMeta();
  EXPECT_EQ(FromTheSite("Doctype", "<!DOCTYPE html><title>t</title><script>x</script>"),
            "<!doctype html>" + meta + "<title>t</title><script type=\"text/plain\">x</script>");
  EXPECT_EQ(FromTheSite("Comment first", "<!-- c -->\n<!doctype html><p>x"),
            "<!-- c -->\n<!doctype html>" + meta + "<p>x");
  EXPECT_EQ(FromTheSite("Text first", "x<!doctype html><p>y"), meta + "x<!doctype html><p>y");
  EXPECT_EQ(FromTheSite("Open comment", "<!-- <!doctype html>"),
            meta + "<!-- &lt;!doctype html&gt;");
  EXPECT_EQ(FromTheSite("Marked", "\xEF\xBB\xBF<p>x"), "\xEF\xBB\xBF" + meta + "<p>x");
  EXPECT_EQ(FromTheSite("Marked doctype", "\xEF\xBB\xBF <!doctype html>x"),
            "\xEF\xBB\xBF <!doctype html>" + meta + "x");
  // A byte-order mark anywhere but at the start is a character, which makes the tree begin.
  EXPECT_EQ(FromTheSite("Late mark", "<!-- c -->\xEF\xBB\xBF<!doctype html>x"),
            meta + "<!-- c -->\xEF\xBB\xBF<!doctype html>x");
  // The policy forbids what the issue names and lets the page's own images, styles and fonts load.
  for (const char* directive :
       {"default-src 'none'", "script-src 'none'", "object-src 'none'", "frame-src 'none'",
        "connect-src 'none'", "base-uri 'none'", "form-action 'none'",
        "img-src 'self' file:", "style-src 'self' 'unsafe-inline' file:", "font-src 'self' file:"})
    EXPECT_THAT(std::string(kStoredPagePolicy), HasSubstr(directive));
  for (const char* page : {"<!DOCTYPE html><p>x", "x<!doctype html>", "<?xml?><!doctype x><p>"})
    EXPECT_THAT(judge_.Findings(FromTheSite(std::string("Judged ") + page, page)), IsEmpty());
}

// A page with every kind of link keeps http, https, ftp, mailto, fragment and relative ones (made
// absolute as before); file: ones only when the page itself came from a local file; every other
// scheme is made inert the way script URLs are.
TEST_F(InertCaptureTest, OnlyAllowListedLinksStayLinks) {
  const std::string page =
      "<a href=\"http://example.org/a\">1</a><a href=\"https://example.org/b\">2</a>"
      "<a href=\"ftp://example.org/c\">3</a><a href=\"mailto:someone@example.org\">4</a>"
      "<a href=\"#part\">5</a><a href=\"next.html\">6</a><a href=\"file:///etc/hostname\">7</a>"
      "<a href=\"data:text/html,hi\">8</a><a href=\"javascript:alert(1)\">9</a>"
      "<a href=\"vbscript:msgbox(1)\">10</a><a href=\"tamsel:open?id=1\">11</a>"
      "<a href=\"custom-app:do\">12</a><area href=\"DATA:x\"><form action=\"tamsel:x\"></form>"
      "<img src=\"data:image/png;base64,AAAA\"><img srcset=\"img.png 1x, tamsel:x 2x\">"
      "<svg><a xlink:href=\"data:x\"><text>13</text></a></svg>";
  const std::string site = server_.Url("/site/");

  const std::string web = FromTheSite("Links from the web", page);
  for (const std::string& kept : std::vector<std::string>{
           "href=\"http://example.org/a\"", "href=\"https://example.org/b\"",
           "href=\"ftp://example.org/c\"", "href=\"mailto:someone@example.org\"",
           "href=\"" + site + "page.html#part\"", "href=\"" + site + "next.html\""})
    EXPECT_THAT(web, HasSubstr("<a " + kept)) << kept;
  for (const char* inert :
       {"<a orghref=\"file:///etc/hostname\"", "<a orghref=\"data:text/html,hi\"",
        "<a orghref=\"javascript:alert(1)\"", "<a orghref=\"vbscript:msgbox(1)\"",
        "<a orghref=\"tamsel:open?id=1\"", "<a orghref=\"custom-app:do\"",
        "<area orghref=\"DATA:x\"", "<form orgaction=\"tamsel:x\"",
        "<img orgsrc=\"data:image/png;base64,AAAA\"",
        "<img orgsrcset=", "<a orgxlink:href=\"data:x\""})
    EXPECT_THAT(web, HasSubstr(inert)) << inert;
  EXPECT_THAT(judge_.Findings(web), IsEmpty()) << web;

  Put(home() + "/site/page.html", page);
  Put(home() + "/site/img.png", "PNG");
  const std::string local =
      Captured("Links from a file", page, "file://" + home() + "/site/page.html");
  EXPECT_THAT(local, HasSubstr("<a href=\"file:///etc/hostname\""));
  EXPECT_THAT(local, HasSubstr("<a href=\"file://" + home() + "/site/next.html\""));
  EXPECT_THAT(local, HasSubstr("<a orghref=\"data:text/html,hi\""));
  EXPECT_THAT(judge_.Findings(local, true), IsEmpty()) << local;
  // The judge sees the file links that only a page from a local file may keep.
  EXPECT_THAT(judge_.Findings(local, false), Not(IsEmpty()));
}

}  // namespace
}  // namespace envelopetest
