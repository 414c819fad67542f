// The client library's text helpers: navigate URLs and their arguments, path kinds and path text,
// and the clip-text operations on ordinary and hostile HTML.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "Common/ClientExceptions.h"
#include "Common/PathText.h"
#include "Common/files/Directory.h"
#include "client/HtmlClipText.h"
#include "client/NavigateUrl.h"
#include "client/UrlArguments.h"

namespace {

// Runs the text helpers over tables of inputs and expected results, from navigate URLs through
// path text to HTML. URLs are built from a GUID and a command, and other URLs are split into a
// list of arguments. The path helpers take and return plain strings. An HtmlClipText holds its
// page in the public field text: the searches return offsets into it, with -1 for nothing found,
// and the editing calls change it in place, so later checks on the same object depend on earlier
// edits. Each test builds its own objects.
constexpr GUID kRoot = MakeGuid("{5E5FEF80-3EB1-11D2-95C2-00006E248512}");

// The indexes 0 to 4 select a command. An index outside them, such as 5 or -1, is no error: it
// gives the URL with the id alone, the same as an empty command does.
TEST(NavigateUrl, CommandsByIndex) {
  const std::string base = "tamsel://navigate?id={5E5FEF80-3EB1-11D2-95C2-00006E248512}";
  const std::pair<int, std::string> cases[] = {
      {0, base + "&cmd=details"},
      {1, base + "&cmd=activate"},
      {2, base + "&cmd=print"},
      {3, base + "&cmd=email"},
      {4, base + "&cmd=explore"},
      {5, base},
      {-1, base},
  };
  for (const auto& [index, url] : cases) EXPECT_EQ(BuildNavigateUrlForCommand(kRoot, index), url);
  EXPECT_EQ(BuildNavigateUrl(kRoot, ""), base);
  EXPECT_EQ(BuildNavigateUrl(kRoot, "x"), base + "&cmd=x");
}

// The arguments begin after the first "?", pairs are split at "&", and a name ends at its first
// "=". Nothing is trimmed or unescaped, so "cmd=a=b" has the value "a=b" and a later "?" belongs
// to the value. Nothing after the "?" gives no pairs, but empty pieces between "&" count: "?&&a"
// gives three.
TEST(UrlArgumentsTest, PairsAsTheyStand) {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, Pairs> cases[] = {
      {"", {}},
      {"tamsel://navigate", {}},
      {"tamsel://navigate?", {}},
      {"x?a=1&b&c=", {{"a", "1"}, {"b", ""}, {"c", ""}}},
      {"x?id=%7B1%7D&cmd=a=b", {{"id", "%7B1%7D"}, {"cmd", "a=b"}}},
      {"x?&&a", {{"", ""}, {"", ""}, {"a", ""}}},
      {"x? a = b ?c", {{" a ", " b ?c"}}},
      {"x?a=1?b=2", {{"a", "1?b=2"}}},
  };
  for (const auto& [url, pairs] : cases) {
    SCOPED_TRACE(url);
    FacePtr<UrlArguments> arguments = ParseUrlArguments(url);
    // A URL without arguments still gives a list, an empty one. The assertion stops the test here
    // because the following lines dereference the pointer.
    ASSERT_TRUE(arguments);
    Pairs got;
    for (int i = 0; i < arguments->GetCount(); ++i)
      got.emplace_back(arguments->GetAt(i)->name.text, arguments->GetAt(i)->value.text);
    EXPECT_EQ(got, pairs);
    // The index one past the end gives a null pointer, so a caller may also walk the list until it
    // meets null.
    EXPECT_EQ(arguments->GetAt(arguments->GetCount()), nullptr);
  }
  // Find ignores the case of names and returns the first match, so "id" finds "ID=7" and not the
  // later "id=8".
  FacePtr<UrlArguments> arguments = ParseUrlArguments("x?ID=7&cmd=print&id=8");
  ASSERT_NE(arguments->Find("id"), nullptr);
  EXPECT_EQ(arguments->Find("id")->value.text, "7");
  EXPECT_EQ(arguments->Find("Cmd")->value.text, "print");
  EXPECT_EQ(arguments->Find("other"), nullptr);
}

// The extension is what follows the last dot of the last path component, compared as a whole and
// without regard to case. So "shtml" is not HTML, and neither a dot in a folder name ("/a.html/b")
// nor a name without a dot ("/a/html") gives a kind.
TEST(PathTextTest, KindsByExtension) {
  struct Case {
    const char* path;
    // The flags stand in the order in which the rows below fill them. A path has at most one of
    // them set, since the kinds do not overlap.
    bool link, url, html, xml, text;
  } cases[] = {
      {"/a/b.lnk", true, false, false, false, false},
      {"/a/b.Desktop", true, false, false, false, false},
      {"/a/b.URL", false, true, false, false, false},
      {"/a/b.HTM", false, false, true, false, false},
      {"/a/b.Html", false, false, true, false, false},
      {"/a/b.shtml", false, false, false, false, false},
      {"/a/b.xslt", false, false, false, true, false},
      {"/a/b.svg", false, false, false, true, false},
      {"/a/b.cfx", false, false, false, true, false},
      {"/a/b.txt", false, false, false, false, true},
      {"/a.html/b", false, false, false, false, false},
      {"/a/html", false, false, false, false, false},
      {"", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(PathText::IsLinkFile(c.path), c.link);
    EXPECT_EQ(PathText::IsUrlFile(c.path), c.url);
    EXPECT_EQ(PathText::IsHtmlFile(c.path), c.html);
    EXPECT_EQ(PathText::IsXmlFile(c.path), c.xml);
    EXPECT_EQ(PathText::IsTextFile(c.path), c.text);
  }
  EXPECT_EQ(PathText::GetExtension("/a/b.tar.gz"), "gz");
  // One extension goes at a time, so "tar.gz" loses "gz" and keeps "tar".
  EXPECT_EQ(PathText::RemoveExtension("/a/b.tar.gz"), "/a/b.tar");
  EXPECT_EQ(PathText::RemoveExtension("/a.d/b"), "/a.d/b");
  EXPECT_EQ(PathText::StripPath("/a/b c.html"), "b c.html");
}

TEST(PathTextTest, TitlesAndUrls) {
  const std::pair<std::string, std::string> titles[] = {
      {"http://www.example.org/path/page.html?q=1#x", "www.example.org"},
      {"plain name//?#", "plain name"},
      {"file:///home/u/a.html", "home"},
      {"", ""},
      {"::://", ""},
  };
  for (const auto& [text, name] : titles) EXPECT_EQ(PathText::TitleToFileName(text), name) << text;
  EXPECT_EQ(PathText::StripQuery("a?b?c"), "a");
  EXPECT_EQ(PathText::StripScheme("no scheme"), "no scheme");
  // Separators are taken off both ends, while the colon between "a" and "b" stays.
  EXPECT_EQ(PathText::CleanFileName("\\/:a:b/?#"), "a:b");

  // "%" must be escaped along with blanks and "#", or a file name holding "%20" would come back
  // from FromUrl with a blank. Text that already is a URL passes through unchanged, even with a
  // blank in it.
  EXPECT_EQ(PathText::ToUrl("/home/u/a b#1%.html"), "file:///home/u/a%20b%231%25.html");
  EXPECT_EQ(PathText::ToUrl("https://example.org/a b"), "https://example.org/a b");
  EXPECT_EQ(PathText::ToUrl(""), "");
  EXPECT_EQ(PathText::FromUrl("file:///home/u/a%20b%231%25.html"), "/home/u/a b#1%.html");
  // The host may be empty or "localhost"; another host names a file on another machine and gives
  // an empty path. An escaped NUL is refused as well, because system calls would take the path to
  // end there.
  EXPECT_EQ(PathText::FromUrl("file://localhost/a?q#f"), "/a");
  EXPECT_EQ(PathText::FromUrl("file://elsewhere/a"), "");
  EXPECT_EQ(PathText::FromUrl("file:///a%00b"), "");
  EXPECT_EQ(PathText::FromUrl("http://example.org/a"), "");
  EXPECT_TRUE(PathText::IsUrl("mailto:a@b"));
  // A colon alone does not make a URL: a drive letter before it, or a slash, means a path.
  EXPECT_FALSE(PathText::IsUrl("C:\\dir"));
  EXPECT_FALSE(PathText::IsUrl("/a:b"));
  // Escapes that are not "%" and two hex digits stay as written, both "%zz" and the "%2" cut off
  // by the end.
  EXPECT_EQ(PathText::UnescapeUrl("a%20b%zz%2"), "a b%zz%2");
  // The time is 546 days after the start of 1970: 365 for that year and 181 to the end of June. A
  // day in mid-year gives 1971 in whatever time zone the test runs.
  EXPECT_EQ(PathText::FormatTime(47174400, "%Y"), "1971");  // 1 July 1971
  // A result that is too long comes back empty, not cut short.
  EXPECT_EQ(PathText::FormatTime(0, std::string(200, 'x').c_str()), "");
}

// "." and ".." are kept on purpose in the expected paths: if "old" were a symbolic link, dropping
// "old/.." from the text would name a different file.
TEST(PathTextTest, UniversalPathDropsOnlyDoubledAndTrailingSeparators) {
  const std::pair<const char*, const char*> cases[] = {
      {"/data/clips/report.html", "/data/clips/report.html"},
      {"/data//clips///report.html", "/data/clips/report.html"},
      {"//data/clips/", "/data/clips"},
      {"/data/./old/../report.html", "/data/./old/../report.html"},
      {"/", "/"},
      {"///", "/"},
      {"", ""},
  };
  for (const auto& [given, expected] : cases)
    EXPECT_EQ(PathText::UniversalPath(given), expected) << given;
  // A relative path is put behind the current folder, which depends on where the test is started,
  // so the expected text is built from getcwd.
  char folder[4096];
  ASSERT_NE(getcwd(folder, sizeof folder), nullptr);
  EXPECT_EQ(PathText::UniversalPath("a//../b/"), std::string(folder) + "/a/../b");
}

// A name from outside names one file in the folder: never a path elsewhere.
TEST(DirectoryTest, PathForFileRefusesSeparatorsDotDotAndAbsoluteNames) {
  const Directory folder("/home/u/clips");
  EXPECT_EQ(folder.PathForFile("index.htm"), "/home/u/clips/index.htm");
  EXPECT_EQ(Directory("/home/u/clips/").PathForFile("a b.html"), "/home/u/clips/a b.html");
  // Two leading dots do not make a parent reference; "..x" is an ordinary name and must stay
  // usable.
  EXPECT_EQ(folder.PathForFile("..x"), "/home/u/clips/..x");
  EXPECT_EQ(folder.GetPath().text, "/home/u/clips");
  // The name with a NUL is given with its length, since a plain literal would end at the NUL and
  // test the valid name "a".
  const std::string refused[] = {"",
                                 ".",
                                 "..",
                                 "../secret",
                                 "a/b",
                                 "/etc/passwd",
                                 "a\nb",
                                 std::string("a\0b", 3),
                                 std::string(5000, 'x')};
  for (const std::string& bad : refused)
    EXPECT_THROW(folder.PathForFile(bad), PathManipulationError) << bad;
}

// A tag name must match to its end, so "<b" finds nothing although "<abbr>" contains a b. An empty
// tag, a negative start and a start past the text give -1 instead of reading outside it.
TEST(HtmlClipTextTest, FindsWholeTags) {
  HtmlClipText page("<html><TITLE>T</title><abbr>a</abbr><a href=x>b</a></html>");
  EXPECT_EQ(page.FindTag("<TITLE>", 0), 6);
  EXPECT_EQ(page.FindTag("<a", 0), 36);  // not the <abbr> before it
  EXPECT_EQ(page.FindTag("<abbr", 0), 22);
  EXPECT_EQ(page.FindTag("<b", 0), -1);
  EXPECT_EQ(page.FindTag("", 0), -1);
  EXPECT_EQ(page.FindTag("<a", -1), -1);
  EXPECT_EQ(page.FindTag("<a", 1000), -1);

  // The search starts inside the element and returns the offset just after its closing tag. The
  // inner "<div>" at 5 is closed by the tag at 11, so the outer one ends with the tag at 18, and
  // 18 + 6 is 24.
  EXPECT_EQ(HtmlClipText("<div><div>a</div>b</div>c").FindClosingTag("<div", 5), 24);
  EXPECT_EQ(HtmlClipText("<b>x</b>").FindClosingTag("<b", 2), 8);
  // "<br>" and "<bdi>" begin with the same letter but open no further "<b", and a blank before the
  // ">" of the closing tag is accepted.
  EXPECT_EQ(HtmlClipText("<b><br><bdi>x</bdi></b >").FindClosingTag("<b", 2), 24);
  EXPECT_EQ(HtmlClipText("<b>x</bx>").FindClosingTag("<b", 2), -1);
  EXPECT_EQ(HtmlClipText("<b>x</").FindClosingTag("<b", 2), -1);
}

TEST(HtmlClipTextTest, ElementsAndAttributes) {
  HtmlClipText page(
      "<html><head><title>A &#38; B</title><script>x<b>y</b></script></head>"
      "<body><a hreflang=en href = \"a b\" data-href=z>l</a><a href=x>m</a>"
      "<img alt=\"\" src=q></body></html>");
  EXPECT_EQ(page.GetElementText("<title"), "A &#38; B");
  // The last argument asks for decoded references; without it the text comes back as it stands in
  // the page.
  EXPECT_EQ(page.GetElementText("<title", 0, true), "A & B");
  EXPECT_EQ(page.GetElement("<title"), "<title>A &#38; B</title>");
  // Neither "hreflang" before it nor "data-href" after it is taken for "href". The next line shows
  // that the case of the attribute name counts.
  EXPECT_EQ(page.GetAttributeValue("href"), "a b");
  EXPECT_EQ(page.GetAttributeValue("HREF"), "");
  // The inner search finds the first link, and adding 1 moves past its "<" so that the outer
  // search finds the second.
  EXPECT_EQ(page.GetAttributeValue("href", page.FindTag("<a", page.FindTag("<a", 0) + 1)), "x");
  // An empty value and a missing attribute both give an empty string, so the result cannot tell
  // them apart.
  EXPECT_EQ(page.GetAttributeValue("alt"), "");
  EXPECT_EQ(page.GetAttributeValue("src"), "q");
  EXPECT_EQ(page.GetTagAttribute("<img", "src"), "q");
  // The lookup stays within the named tag: the "src" of the later image is not returned for the
  // title.
  EXPECT_EQ(page.GetTagAttribute("<title", "src"), "");

  HtmlClipText edited = page;
  EXPECT_TRUE(edited.RemoveElement("<script"));
  EXPECT_EQ(edited.text.find("script"), std::string::npos);
  EXPECT_FALSE(edited.RemoveElement("<script"));
  edited.ReplaceElementText("<title", "New");
  EXPECT_EQ(edited.GetElementText("<title"), "New");
  // ExtractElement returns the element and also takes it out of the text, as the next search
  // shows.
  EXPECT_EQ(edited.ExtractElement("<title"), "<title>New</title>");
  EXPECT_EQ(edited.FindTag("<title", 0), -1);

  // Without a closing tag the end of the element is unknown, so nothing is removed and no text is
  // returned.
  HtmlClipText unclosed("<p><script>never closed");
  EXPECT_FALSE(unclosed.RemoveElement("<script"));
  EXPECT_EQ(unclosed.GetElementText("<script"), "");
  // A value that reaches the end of the text before its quote or tag is closed counts as cut off
  // and gives an empty string, even the unquoted "x".
  EXPECT_EQ(HtmlClipText("<a href=").GetAttributeValue("href"), "");
  EXPECT_EQ(HtmlClipText("<a href=\"open").GetAttributeValue("href"), "");
  EXPECT_EQ(HtmlClipText("<a href=x").GetAttributeValue("href"), "");
}

// References read as a browser reads the text of an element: numbers with its replacements, every
// name of HTML's table, the legacy names also without ";".
TEST(HtmlClipTextTest, DecodesReferencesAsABrowserReadsText) {
  // A number for NUL, a surrogate or a value beyond Unicode becomes U+FFFD, however many digits it
  // has. 150 and 0x80 are read as Windows-1252, giving a dash and the euro sign. The expected text
  // for "&#0;" is split into two literals because the "b" would otherwise be read as part of the
  // hex escape.
  const std::pair<std::string, std::string> cases[] = {
      {"A&#66;&#x43;", "ABC"},
      {"&amp;&lt;&AMP;&amp", "&<&&"},
      {"&nbsp;&eacute;&notit;&foo;", "\xC2\xA0\xC3\xA9\xC2\xACit;&foo;"},
      {"&#;&#x;&#", "&#;&#x;&#"},
      {"a&#0;b",
       "a\xEF\xBF\xBD"
       "b"},
      {"&#128512;", "\xF0\x9F\x98\x80"},
      {"&#x1F600", "\xF0\x9F\x98\x80"},
      {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#99999999999999999999;x", "\xEF\xBF\xBDx"},
      {"&#xe9;", "\xC3\xA9"},
      {"&#150;&#x80;&#129;", "\xE2\x80\x93\xE2\x82\xAC\xC2\x81"},
      {"&#65abc;", "Aabc;"},
  };
  for (const auto& [in, out] : cases) {
    HtmlClipText text(in);
    text.DecodeCharRefs();
    EXPECT_EQ(text.text, out) << in;
    EXPECT_EQ(text.text.find('\0'), std::string::npos);
  }
  // In an attribute value a legacy name followed by "=" or a letter or digit stays as written.
  EXPECT_EQ(
      HtmlClipText("<a href=\"?a=1&copy=2&amp;b&copyx&copy;\">").GetAttributeValue("href", 0, true),
      "?a=1&copy=2&b&copyx\xC2\xA9");
}

// An excerpt ends after four words, with the blank after the fourth kept if more follows, or at a
// line break once text has begun. Script bodies are skipped up to their real end, so an escaped
// "<\/script>" or one inside a quoted attribute does not end them.
TEST(HtmlClipTextTest, ExcerptsNameThePage) {
  const std::pair<std::string, std::string> cases[] = {
      {"<p>Hello big wide world</p>", "Hello big wide world"},
      {"one two three four five", "one two three four "},
      {"<script>var a = '<p>no</p>';</script>After script", "After script"},
      {"<SCRIPT src=x></script > <b>bold</b> text", "bold text"},
      {"<script>unclosed", ""},
      {"<script>document.write('<script>x<\\/script>');</script>Written after", "Written after"},
      {"<script title='</script>'>no</script>Quoted end", "Quoted end"},
      {"  -- Title\nsecond line", "Title"},
      {"A&#38;B &#60;tag&#62;", "A&B <tag>"},
      {"", ""},
  };
  for (const auto& [html, excerpt] : cases) EXPECT_EQ(HtmlClipText(html).HtmlExcerpt(), excerpt);
  const std::string longWord(300, 'w');
  EXPECT_EQ(HtmlClipText(longWord).HtmlExcerpt(), std::string(100, 'w'));
  // At most 100 bytes of whole characters: a character or a reference that does not fit is left
  // out whole.
  const std::string utf8 = std::string(99, 'a') + "\xC3\xA9z";
  // 99 bytes and a character of two make 101, so the character is dropped. The excerpt ends there,
  // although the "z" after it would fit.
  EXPECT_EQ(HtmlClipText(utf8).HtmlExcerpt(), std::string(99, 'a'));
  EXPECT_EQ(HtmlClipText(std::string(98, 'a') + "&#128512;").HtmlExcerpt(), std::string(98, 'a'));
  // 96 bytes and the four of the decoded character make exactly 100. The limit counts decoded
  // bytes, not the nine of the reference.
  EXPECT_EQ(HtmlClipText(std::string(96, 'a') + "&#128512;").HtmlExcerpt(),
            std::string(96, 'a') + "\xF0\x9F\x98\x80");
  // A byte that is not valid UTF-8 is replaced by U+FFFD, so the excerpt is valid UTF-8 whatever
  // the page holds.
  EXPECT_EQ(HtmlClipText("Caf\xE9 au lait").HtmlExcerpt(), "Caf\xEF\xBF\xBD au lait");
}

// The one-pass removal: the given elements with raw-text bodies, every comment as one blank; other
// elements, and tags whose attribute values hold "<style", stay as they are.
TEST(HtmlClipTextTest, RemovesCommentsAndRawTextElementsInOnePass) {
  HtmlClipText page(
      "<p title='<style>'>a</p><STYLE>p { content: '<style>' }</style >b<!-- <style> -->c"
      "<script>d</script><style>e");
  // The unclosed "<style>e" is removed to the end of the text, unlike in RemoveElement, which
  // leaves an unclosed element alone.
  EXPECT_TRUE(page.RemoveCommentsAndElements({"<style>"}));
  EXPECT_EQ(page.text, "<p title='<style>'>a</p>b c<script>d</script>");

  // A kept script is kept whole: its "<!--" is script, not a comment.
  HtmlClipText script("<script>if (a<!--b) c();</script><style>e</style><p>f</p>");
  EXPECT_TRUE(script.RemoveCommentsAndElements({"<style"}));
  EXPECT_EQ(script.text, "<script>if (a<!--b) c();</script><p>f</p>");

  HtmlClipText unchanged("<style>x</style>y");
  // The callback can stop the pass by answering true. The result is then false and the text is as
  // it was before the call.
  EXPECT_FALSE(unchanged.RemoveCommentsAndElements({"<style"}, [] { return true; }));
  EXPECT_EQ(unchanged.text, "<style>x</style>y");
}

// 224 KB of markup before the first word took 18.9 s, on the user-interface thread of an import:
// every tag searched the rest of the text for a script. The bound below is a thousand times what
// the linear reading takes.
TEST(HtmlClipTextTest, TheExcerptOfMuchMarkupBeforeTheFirstWordIsReadInOnePass) {
  // About 12,000 rounds of 19 bytes give some 24,000 tags before the first word.
  std::string markup;
  while (markup.size() < 224 * 1024) markup += "<span class=\"x\"><b>";
  const auto start = std::chrono::steady_clock::now();
  // The script stands at the far end, so a search for it from each tag would cross nearly all the
  // text each time.
  EXPECT_EQ(HtmlClipText(markup + "First words here<script>x</script>").HtmlExcerpt(),
            "First words here");
  EXPECT_EQ(HtmlClipText(markup + "<script>" + markup + "</script>After").HtmlExcerpt(), "After");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 3.0);
}

TEST(HtmlClipTextTest, MakesDocumentsAndPages) {
  HtmlClipText lone("<p>Hi</p>");
  lone.MakeDocument();
  EXPECT_EQ(lone.text, "<html><head><title>Hi</title></head><body><p>Hi</p></body></html>");
  HtmlClipText titled("<html><title>T</title><body>x</body></html>");
  titled.MakeDocument();
  EXPECT_EQ(titled.text, "<html><title>T</title><body>x</body></html>");
  // The title is made from the excerpt, in which the references are already decoded to "<script>".
  // It must be escaped again, or the new title would contain markup.
  HtmlClipText hostile("<p>x&#60;script&#62;alert(1)</p>");
  hostile.MakeDocument();
  EXPECT_EQ(hostile.GetElementText("<title"), "x&lt;script&gt;alert(1)");

  // A single line break gets a "<br>" and an empty line starts a new paragraph, with the break
  // characters kept. The empty line at the end opens no further paragraph.
  HtmlClipText plain;
  plain.SetTextAsHtml("a<b\r\nc\r\n\r\nd & e\n\n");
  EXPECT_EQ(plain.text,
            "<html><head><title>a</title></head><body><p>a&lt;b\r\n<br>c\r\n\r\n</p><p>d &amp; "
            "e\n\n</body></html>");
}

// Parse splits at the opening html tag, not at the StartHTML offset: here the offset is 105 and
// the whole text has 100 bytes. What stood before the tag moves to description, and the source URL
// loses its trailing blanks.
TEST(HtmlClipTextTest, ClipboardDescriptionGivesTheSource) {
  HtmlClipboardText clip;
  clip.html =
      "Version:0.9\r\nStartHTML:0000000105\r\nSourceURL:http://example.org/a?b=1  \r\n"
      "<HTML><body>x</body></html>";
  clip.Parse();
  EXPECT_EQ(clip.sourceUrl, "http://example.org/a?b=1");
  EXPECT_EQ(clip.html, "<HTML><body>x</body></html>");
  EXPECT_EQ(clip.description.substr(0, 12), "Version:0.9\r");

  // "<htmlx>" is another tag, so there is no place to split. The text then stays whole and even
  // the SourceURL line is not read.
  HtmlClipboardText noDocument;
  noDocument.html = "SourceURL:http://a/\r\n<htmlx>";
  noDocument.Parse();
  EXPECT_EQ(noDocument.html, "SourceURL:http://a/\r\n<htmlx>");
  EXPECT_EQ(noDocument.sourceUrl, "");
}

}  // namespace
