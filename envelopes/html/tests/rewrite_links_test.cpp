// Link rewriting over the tag table, with a fake envelope that resolves against a page address,
// maps sources to "local/<file name>" and records what it is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envelopes/html/RewriteLinks.h"
#include "envelopes/html/StoredPagePolicy.h"
#include "envelopes/html/tests/fake_envelope.h"

namespace htmltest {
namespace {

// The page without the policy's meta element, which every rewritten page begins with (given
// that it has no document type declaration).
std::string WithoutPolicy(const std::string& page) {
  const std::string meta = StoredPagePolicyMeta();
  EXPECT_EQ(page.compare(0, meta.size(), meta), 0) << page;
  return page.compare(0, meta.size(), meta) == 0 ? page.substr(meta.size()) : page;
}

std::string Rewrite(FakeEnvelope& envelope, std::string page) {
  EXPECT_TRUE(RewriteLinks(&envelope, &page, true, true));
  return WithoutPolicy(page);
}

std::string Rewrite(std::string page) {
  FakeEnvelope envelope;
  return Rewrite(envelope, std::move(page));
}

struct Case {
  std::string page;
  std::string rewritten;
};

TEST(RewriteLinksTest, TheTagTable) {
  const Case cases[] = {
      {"no tags at all & no links", "no tags at all & no links"},
      // Anchors and areas: resolved, nothing kept.
      {"<a href=\"#top\">", "<a href=\"http://example.com/dir/page.html#top\">"},
      {"<a href=\"mailto:x@y.org\"><a href=\"http://other.org/\">",
       "<a href=\"mailto:x@y.org\"><a href=\"http://other.org/\">"},
      {"<area href=next.html>", "<area href=http://example.com/dir/next.html>"},
      {"<A HREF=\"up.html\">", "<a href=\"http://example.com/dir/up.html\">"},
      // Sources: mapped, the old address kept.
      {"<img src=\"pic.gif\">", "<img src=\"local/pic.gif\" orgsrc=\"pic.gif\">"},
      {"<IMG SRC=\"pic.gif\">", "<img src=\"local/pic.gif\" orgsrc=\"pic.gif\">"},
      {"<input type=image src=go.png>", "<input type=image src=local/go.png orgsrc=\"go.png\">"},
      {"<img src=\"new.gif\" orgsrc=\"first.gif\">",
       "<img src=\"local/new.gif\" orgsrc=\"first.gif\">"},
      {"<img src=\"pic.gif\" />", "<img src=\"local/pic.gif\" / orgsrc=\"pic.gif\">"},
      {"<table background=\"bg.png\"><td background='c.png'>",
       "<table background=\"local/bg.png\" orgbackground=\"bg.png\">"
       "<td background=\"local/c.png\" orgbackground=\"c.png\">"},
      {"<link rel=StyleSheet href=\"s.css\">",
       "<link rel=StyleSheet href=\"local/s.css\" orgsrc=\"s.css\">"},
      {"<link rel=\"icon\" href=\"i.ico\"><link href=\"n.css\">",
       "<link rel=\"icon\" href=\"i.ico\"><link href=\"n.css\">"},
      // An unquoted address that begins with "/" is read whole, as a browser reads it.
      {"<img src=/img/a.png alt=x>", "<img src=local/a.png alt=x orgsrc=\"/img/a.png\">"},
      {"<a href=/About?x=1>", "<a href=\"http://example.com/About?x=1\">"},
      // An empty source stays; a data: source is no link a stored page keeps.
      {"<img src=\"\"><img src=\"data:image/png;base64,AAAA\">",
       "<img src=\"\"><img orgsrc=\"data:image/png;base64,AAAA\">"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rewrite(c.page), c.rewritten) << c.page;
}

TEST(RewriteLinksTest, ABaseHrefResolvesAnchorsBeforeAndAfterItAndIsRenamed) {
  FakeEnvelope envelope;
  EXPECT_EQ(Rewrite(envelope,
                    "<a href=\"a.html\"><base href=\"http://other.org/sub/\"><a href=\"b.html\">"),
            "<a href=\"http://other.org/sub/a.html\"><base orgHref=\"http://other.org/sub/\">"
            "<a href=\"http://other.org/sub/b.html\">");
  // A relative base is taken relative to the page.
  EXPECT_EQ(Rewrite("<base href=\"/sub/\"><a href=\"c.html\">"),
            "<base orgHref=\"/sub/\"><a href=\"http://example.com/sub/c.html\">");
  // An empty base is renamed all the same and records nothing.
  FakeEnvelope empty;
  EXPECT_EQ(Rewrite(empty, "<base href=\"\">"), "<base orgHref=\"\">");
  EXPECT_EQ(empty.bases, std::vector<std::string>{""});
}

TEST(RewriteLinksTest, TheBaseHrefOfOnePageNeverCarriesOverToTheNext) {
  FakeEnvelope envelope;
  Rewrite(envelope, "<base href=\"http://other.org/\">");
  EXPECT_EQ(Rewrite(envelope, "<a href=\"x.html\">"), "<a href=\"http://example.com/dir/x.html\">");
}

TEST(RewriteLinksTest, QueryStringsKeepTheirAmpersandParts) {
  FakeEnvelope envelope;
  EXPECT_EQ(Rewrite(envelope,
                    "<img src=\"a.php?x=1&y=2\"><img src=\"b.php?x=1&amp;y=2\">"
                    "<img src=\"c.php?a=1&lt=2\"><img src='d.php?a=&#38;&#x26;'>"),
            "<img src=\"local/a.php?x=1&amp;y=2\" orgsrc=\"a.php?x=1&amp;y=2\">"
            "<img src=\"local/b.php?x=1&amp;y=2\" orgsrc=\"b.php?x=1&amp;y=2\">"
            "<img src=\"local/c.php?a=1&amp;lt=2\" orgsrc=\"c.php?a=1&amp;lt=2\">"
            "<img src=\"local/d.php?a=&amp;&amp;\" orgsrc=\"d.php?a=&amp;&amp;\">");
  EXPECT_EQ(envelope.mapped,
            (std::vector<std::string>{
                "http://example.com/dir/a.php?x=1&y=2", "http://example.com/dir/b.php?x=1&y=2",
                "http://example.com/dir/c.php?a=1&lt=2", "http://example.com/dir/d.php?a=&&"}));
}

TEST(RewriteLinksTest, RewrittenValuesAreEscapedForTheirQuoting) {
  FakeEnvelope envelope;
  envelope.localReply = "x\" onerror=\"alert(1)";
  EXPECT_EQ(Rewrite(envelope, "<img src=\"a.png\"><img src=b.png>"),
            "<img src=\"x&quot; onerror=&quot;alert(1)\" orgsrc=\"a.png\">"
            "<img src=\"x&quot; onerror=&quot;alert(1)\" orgsrc=\"b.png\">");
  // A value with a blank stays one value.
  envelope.localReply = "my file.png";
  EXPECT_EQ(Rewrite(envelope, "<img src=c.png alt=y>"),
            "<img src=\"my file.png\" alt=y orgsrc=\"c.png\">");
}

TEST(RewriteLinksTest, ScriptsAreSwitchedOff) {
  FakeEnvelope envelope;
  const Case cases[] = {
      {"<script src=\"a.js\"></script>",
       "<script src=\"\" orgsrc=\"a.js\" type=\"text/plain\"></script>"},
      {"<script src=b.js async></script>",
       "<script src=\"\" async orgsrc=\"b.js\" type=\"text/plain\"></script>"},
      // Script text that a browser could read as markup is written so that it cannot.
      {"<script>alert('<a href=x>')</script>",
       "<script type=\"text/plain\">alert('&lt;a href=x>')</script>"},
      {"<script type=\"module\">x()</script>",
       "<script orgtype=\"module\" type=\"text/plain\">x()</script>"},
      {"<script type=\"text/plain\">x</script>", "<script type=\"text/plain\">x</script>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rewrite(envelope, c.page), c.rewritten) << c.page;
  EXPECT_EQ(envelope.dropped, (std::vector<std::string>{"a.js", "b.js"}));
}

TEST(RewriteLinksTest, CapturedPagesAreMadeInert) {
  const Case cases[] = {
      {"<body onload=\"go()\" ONCLICK=x>", "<body orgonload=\"go()\" orgonclick=x>"},
      {"<a href=\"javascript:alert(1)\">", "<a orghref=\"javascript:alert(1)\">"},
      {"<a href=\"&#106;avascript:alert(1)\">", "<a orghref=\"&#106;avascript:alert(1)\">"},
      {"<a href=\"java&Tab;script&colon;alert(1)\">",
       "<a orghref=\"java&Tab;script&colon;alert(1)\">"},
      {"<a href=\" JAVA\nSCRIPT:x\">", "<a orghref=\" JAVA\nSCRIPT:x\">"},
      {"<a href=&#x6A;avascript:x>", "<a orghref=&#x6A;avascript:x>"},
      {"<form action=\"vbscript:x\">", "<form orgaction=\"vbscript:x\">"},
      {"<iframe src=\"http://ads.example/\" srcdoc=\"<script>x</script>\"></iframe>",
       "<iframe src=\"\" orgsrcdoc=\"&lt;script&gt;x&lt;/script&gt;\" "
       "orgsrc=\"http://ads.example/\"></iframe>"},
      {"<frame src=\"f.html\">", "<frame src=\"\" orgsrc=\"f.html\">"},
      {"<embed src=\"m.swf\">", "<embed src=\"\" orgsrc=\"m.swf\">"},
      {"<object data=\"m.swf\"></object>", "<object data=\"\" orgdata=\"m.swf\"></object>"},
      {"<meta http-equiv=\"Refresh\" content=\"0;url=x\">",
       "<meta orghttp-equiv=\"Refresh\" content=\"0;url=x\">"},
      {"<svg><animate attributeName=\"href\" to=\"#x\"/></svg>",
       "<svg><animate orgattributename=\"href\" to=\"#x\"/></svg>"},
      {"<style>a{}</style><p title=\"javascript is fun\">",
       "<style>a{}</style><p title=\"javascript is fun\">"},
      // Names inside an unquoted value are no attributes: the address stays whole.
      {"<form action=/find?online=1&Only=2 onsubmit=x>",
       "<form action=/find?online=1&Only=2 orgonsubmit=x>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rewrite(c.page), c.rewritten) << c.page;
}

// Markup that a browser would run but a careless reading would take for text or a comment.
TEST(RewriteLinksTest, MarkupHiddenFromACarelessReadingIsMadeInertToo) {
  const Case cases[] = {
      {"<textarea><!--</textarea><img src=\"\" onerror=x>-->",
       "<textarea>&lt;!--</textarea><img src=\"\" orgonerror=x>-->"},
      {"<!><img src=\"\" onerror=x>", "<!><img src=\"\" orgonerror=x>"},
      {"</><img src=\"\" onerror=x>", "</><img src=\"\" orgonerror=x>"},
      {"<!x a=\"><img src=\"\" onerror=x>\">", "<!x a=\"><img src=\"\" orgonerror=x>\">"},
      {"<!-- a --!><img src=\"\" onerror=x>", "<!-- a --!><img src=\"\" orgonerror=x>"},
      {"<!--><img src=\"\" onerror=x>-->", "<!--><img src=\"\" orgonerror=x>-->"},
      {"<script_x><img src=\"\" onerror=x></script_x>",
       "<script_x><img src=\"\" orgonerror=x></script_x>"},
      // Raw text that a browser reads as markup in svg or a select is written as text that reads
      // the same either way.
      {"<svg><style><img src=\"\" onerror=x></style></svg>",
       "<svg><style>\\3C img src=\"\" onerror=x></style></svg>"},
      {"<select><xmp></select><img src=\"\" onerror=x></xmp>",
       "<select><xmp>&lt;/select>&lt;img src=\"\" onerror=x></xmp>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Rewrite(c.page), c.rewritten) << c.page;
}

// A stored page captured again (the browser stores its edits so) keeps one policy, at its start.
TEST(RewriteLinksTest, APageCapturedAgainKeepsOnePolicy) {
  std::string page = "<!doctype html><html><head>" + StoredPagePolicyMeta() +
                     "<meta http-equiv=\"Content-Security-Policy\" content=\"img-src 'none'\">"
                     "</head><body>x</body></html>";
  ASSERT_TRUE(RewriteLinks(nullptr, &page, true, true));
  EXPECT_EQ(page, "<!doctype html>" + StoredPagePolicyMeta() +
                      "<html><head><meta http-equiv=\"Content-Security-Policy\" "
                      "content=\"img-src 'none'\"></head><body>x</body></html>");
}

TEST(RewriteLinksTest, AFailedPassLeavesThePageAsItWas) {
  FakeEnvelope envelope;
  envelope.throwOnMap = true;
  std::string page = "<img src=\"a.png\"><a href=x>";
  EXPECT_FALSE(RewriteLinks(&envelope, &page, true, true));
  EXPECT_EQ(page, "<img src=\"a.png\"><a href=x>");
  // Resolving alone: no source is mapped.
  envelope.throwOnMap = false;
  EXPECT_TRUE(RewriteLinks(&envelope, &page, true, false));
  EXPECT_EQ(WithoutPolicy(page), "<img src=\"a.png\"><a href=http://example.com/dir/x>");
  EXPECT_TRUE(envelope.mapped.empty());
}

}  // namespace
}  // namespace htmltest
