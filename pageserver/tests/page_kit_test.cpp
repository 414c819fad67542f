// The page set-up and the small pages without a server: the installed style sheet and child
// files, the substitution of document folders, the page-building operations, and the no-database,
// unknown-category and error pages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "Common/RegistryKey.h"
#include "pageserver/SchemePages/PageBuilding.h"
#include "pageserver/SchemePages/PageSetup.h"
#include "pageserver/SchemePages/SimplePages.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace {

// Creates or opens the key under HKEY_LOCAL_MACHINE and stores one text in it. The tests call it
// before they construct a PageSetup, because the set-up's fields already hold the settings right
// after construction.
void SetMachineValue(const char* key, const char* name, const std::string& value) {
  RegistryKey settings;
  settings.Create(HKEY_LOCAL_MACHINE, key, KEY_ALL_ACCESS);
  settings.SetString(name, value);
}

// Each search resumes one character past the start of the last match, so overlapping matches count
// too: "aa" is found twice in "aaa". An empty part would match at each position and at the end,
// giving 4 for "abc".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Files and settings are laid out per test under home(). The test without style settings writes
// none itself, so it counts on the base fixture to start without those of another test.
class PageKitTest : public tamsel::testing::TamselTest {
 protected:
  // The name is relative to home(), and the tests create a subfolder before they put a file in it.
  // A failed write is recorded by EXPECT, but the path is still returned and the test goes on.
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = home() + "/" + name;
    EXPECT_TRUE(WriteFileAtomically(path, text));
    return path;
  }
  // The image root has a blank in its name on purpose: imageRoot must keep it as stored, while an
  // image URL in a page must show it as %20. The folder itself is not created, as the tests only
  // compare text.
  void InstallStyle(const std::string& css) {
    SetMachineValue("Software\\Orvale\\Style", "summaryCSS", File("summary.css", css));
    SetMachineValue("Software\\Orvale\\Style", "summaryImgRoot", home() + "/my images");
  }
};

// The sheet holds characters that ordinary text would have escaped. Inside a style element
// browsers decode no entities, so writing the > of "p > a" as &gt; would break the selector.
TEST_F(PageKitTest, TheStyleSheetGoesIntoTheHeadVerbatim) {
  InstallStyle("p > a { color: red } /* <b>&amp; */");
  PageSetup setup;
  EXPECT_EQ(setup.imageRoot, home() + "/my images");
  HtmlNodeRef head = HtmlElement::Create("head");
  EXPECT_TRUE(setup.EmbedStyleSheet(head));
  EXPECT_EQ(head->Write(), "<head><style>p > a { color: red } /* <b>&amp; */</style>\n</head>\n");

  // An existing but empty sheet still gives an empty style element, while a path with no file
  // gives no element. Both calls return true, so the return value does not tell whether a sheet
  // was found.
  HtmlNodeRef empty = HtmlElement::Create("head");
  EXPECT_TRUE(setup.EmbedStyleSheet(empty, File("empty.css", "")));
  EXPECT_EQ(empty->Write(), "<head><style></style>\n</head>\n");
  HtmlNodeRef missing = HtmlElement::Create("head");
  EXPECT_TRUE(setup.EmbedStyleSheet(missing, home() + "/none.css"));
  EXPECT_EQ(missing->Write(), "<head></head>\n");
}

TEST_F(PageKitTest, WithoutStyleSettingsPagesHaveNoStyleSheet) {
  PageSetup setup;
  EXPECT_TRUE(setup.styleSheet.empty());
  // It is the null head that makes this false; the next lines show that a missing sheet setting
  // alone is no failure and that a page is still built.
  EXPECT_FALSE(setup.EmbedStyleSheet(HtmlNodeRef()));
  HtmlNodeRef head = HtmlElement::Create("head");
  EXPECT_TRUE(setup.EmbedStyleSheet(head));
  EXPECT_EQ(head->Write(), "<head></head>\n");
  EXPECT_TRUE(WriteUnknownCategoryPage(setup));
  EXPECT_EQ(setup.pageText.find("<style>"), std::string::npos);
}

TEST_F(PageKitTest, ChildFilesGetTheDocumentFoldersAsFileUrls) {
  // The folder name holds a blank and an ampersand, which must come out as %20 and %26 in the URL
  // that replaces [%ManualRoot%].
  SetMachineValue("Software\\Orvale\\AppInstall", "Manual docs", home() + "/Manual docs/a&b");
  ASSERT_TRUE(CreateDirectories(home() + "/Manual docs/a&b"));
  // The fragment lies in the installed folder itself, as a file outside would not be embedded. It
  // names the manual root twice, a root that has no setting here, and a lower-case spelling.
  const std::string fragment =
      File("Manual docs/a&b/help.htm",
           "<a href=\"[%ManualRoot%]/x.htm\">m</a>[%ManualRoot%][%DescriptionRoot%]"
           "[%manualroot%]");
  PageSetup setup;
  HtmlNodeRef body = HtmlElement::Create("body");
  EXPECT_TRUE(setup.EmbedChildFile(body, fragment));
  const std::string manual = "file://" + home() + "/Manual%20docs/a%26b";
  EXPECT_EQ(body->Write(), "<body><div><a href=\"" + manual + "/x.htm\">m</a>" + manual +
                               "file:///[%manualroot%]</div>\n</body>\n");
  // As with the style sheet, only the missing parent node is a failure; a file that does not exist
  // is passed over with true.
  EXPECT_FALSE(setup.EmbedChildFile(HtmlNodeRef(), ""));
  EXPECT_TRUE(setup.EmbedChildFile(body, home() + "/missing.htm"));
}

// Markup goes into a page only from the installed document folders: a file elsewhere, or one
// that a link inside a folder leads out of it to, adds nothing.
TEST_F(PageKitTest, ChildFilesOutsideTheInstalledDocumentsAreRefused) {
  const std::string docs = home() + "/docs";
  ASSERT_TRUE(CreateDirectories(docs));
  // This uses a different setting than the test before, so both settings name folders that files
  // may be embedded from.
  SetMachineValue("Software\\Orvale\\AppInstall", "StockDescription docs", docs);
  const std::string inside = File("docs/help.htm", "<p>installed</p>");
  const std::string outside = File("notes.htm", "<p>not installed</p>");
  ASSERT_EQ(symlink(outside.c_str(), (docs + "/leads-out.htm").c_str()), 0);
  PageSetup setup;
  // Three ways to reach a file outside: its plain path, a link, and "..". The last two begin with
  // the text of the docs folder, so comparing the path's beginning without resolving it first
  // would let them in.
  for (const std::string& path : {outside, docs + "/leads-out.htm", docs + "/../notes.htm"}) {
    HtmlNodeRef body = HtmlElement::Create("body");
    // A refused file also returns true, so only the body that stayed empty shows the refusal.
    EXPECT_TRUE(setup.EmbedChildFile(body, path));
    EXPECT_EQ(body->Write(), "<body></body>\n") << path;
  }
  // The counterpart: a file really inside is embedded, so the empty bodies above do not come from
  // a set-up that embeds nothing.
  HtmlNodeRef body = HtmlElement::Create("body");
  EXPECT_TRUE(setup.EmbedChildFile(body, inside));
  EXPECT_EQ(body->Write(), "<body><div><p>installed</p></div>\n</body>\n");
}

// A value that holds its own placeholder is inserted once: the text it brings in is not searched.
TEST(SubstituteAllTest, OneLinearPassNeverRescansInsertedText) {
  EXPECT_EQ(SubstituteAll("a[%X%]b[%X%]", "[%X%]", "<[%X%]>"), "a<[%X%]>b<[%X%]>");
  EXPECT_EQ(SubstituteAll("[%X%][%X%]", "[%X%]", ""), "");
  EXPECT_EQ(SubstituteAll("[%X%", "[%X%]", "v"), "[%X%");
  // An empty placeholder must leave the text alone; a search for it would match everywhere without
  // moving forward.
  EXPECT_EQ(SubstituteAll("abc", "", "v"), "abc");
  // Large inputs make a pass that shifts the rest of the text at each replacement noticeably slow.
  // The 20000 placeholders of 5 characters make 100000 characters, and doubling each gives 200000.
  const std::string many(200000, 'x');
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "[%X%]";
  EXPECT_EQ(SubstituteAll(text, "[%X%]", "[%X%][%X%]").size(), text.size() * 2);
  EXPECT_EQ(SubstituteAll(many, "x", "yy").size(), many.size() * 2);
}

TEST(PageBuildingTest, SeparatorsFragmentsAndSortKeys) {
  HtmlNodeRef parent = HtmlElement::Create("div");
  HtmlNodeRef separator = ArkSeparator(parent);
  EXPECT_EQ(separator->Write(), "<div class= \"arkSeparator\" >&nbsp;</div>\n");
  HtmlNodeRef list = CreateFragment();
  // The rows go in out of order and the sort key is set before AddChild places the row. Plain byte
  // order would give Alpha, alpha, beta; the list must give alpha, Alpha, beta. The fragment
  // writes its rows with no tag around them.
  for (const char* name : {"beta", "Alpha", "alpha"}) {
    HtmlNodeRef row = HtmlElement::Create("p");
    SetSortKey(row, name);
    AppendText(row, name);
    list->AddChild(row, kHtmlAscending);
  }
  EXPECT_EQ(list->Write(), "<p>alpha</p>\n<p>Alpha</p>\n<p>beta</p>\n");
  // An img has no end tag and no line break after it, unlike the span and div written below.
  EXPECT_EQ(CreateEmptyElement("img", "itemImg")->Write(), "<img class= \"itemImg\" >");
  PageSetup setup;
  HtmlNodeRef block = HtmlElement::Create("div");
  setup.AddItemImage(block, "file:///i/a.gif");
  EXPECT_EQ(block->Write(),
            "<div><span class= \"itemImgHousing\" ><img class= \"itemImg\"  src= "
            "\"file:///i/a.gif\" ></span>\n</div>\n");
}

// What stored paths and addresses become in a page: a stored path is a file URL made from an
// absolute path, whatever URL its text may be; a stored address keeps an allowed scheme, a file
// URL is made again from its path, and a tamsel: address loses its commands.
TEST(PageBuildingTest, StoredPathsAndAddressesBecomeOnlyAllowedLinks) {
  // A file URL is not escaped a second time: its %20 stays %20 and does not become %2520. The
  // ending .png does not make another scheme acceptable, and a file URL naming a host gives no
  // link.
  struct PathCase {
    const char* path;
    const char* url;
  } paths[] = {
      {"/home/u/a b.png", "file:///home/u/a%20b.png"},
      {"file:///home/u/a%20b.png", "file:///home/u/a%20b.png"},
      {"tamsel:navigate?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}&cmd=activate&x=.png", ""},
      {"javascript:alert(1)//.png", ""},
      {"file://elsewhere/share/a.png", ""},
      {"relative/a.png", ""},
      {"", ""},
  };
  for (const PathCase& c : paths) EXPECT_EQ(FileLinkUrl(c.path), c.url) << c.path;

  // Commands are cut only from tamsel: addresses; the https address keeps its cmd=activate, with
  // the ampersand escaped for the attribute. A bare path is no address here, although FileLinkUrl
  // accepts one.
  struct LinkCase {
    const char* address;
    const char* href;  // NULL: the anchor leads nowhere
  } links[] = {
      {"https://example.org/a?b=1&cmd=activate", "https://example.org/a?b=1&amp;cmd=activate"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"tamsel:navigate?id=x&cmd=activate", "tamsel:navigate?id=x"},
      {"tamsel:navigate?id=x&ClearIntroHelp", "tamsel:navigate?id=x"},
      {"file:///home/u/a b.htm", "file:///home/u/a%20b.htm"},
      {"file://elsewhere/share/a.htm", nullptr},
      {"javascript:alert(1)", nullptr},
      {"data:text/html,<script>alert(1)</script>", nullptr},
      {"/home/u/a.htm", nullptr},
  };
  for (const LinkCase& c : links) {
    const std::string anchor = CreateDataLink(c.address, "t")->Write();
    // The expected address is searched with its closing quote, so a command left behind "id=x"
    // would make the test fail.
    if (c.href)
      EXPECT_NE(anchor.find(std::string("href= \"") + c.href + "\""), std::string::npos)
          << c.address << ": " << anchor;
    else
      EXPECT_EQ(anchor.find("href"), std::string::npos) << c.address << ": " << anchor;
  }
}

TEST_F(PageKitTest, TheNoDatabasePageTellsHowToGetOne) {
  InstallStyle(".titleCategory { color: blue }");
  PageSetup setup;
  EXPECT_TRUE(WriteNoDatabasePage(setup));
  const std::string& page = setup.pageText;
  // rfind with position 0 tests only the beginning of the page, which fixes the order in the head:
  // the meta elements, then the title, then the style sheet.
  EXPECT_EQ(page.rfind("<html><head><meta name= \"GENERATOR\"  content= \"Tamsel 2.0\" >"
                       "<meta http-equiv= \"Content-Type\"  content= \"text/html; charset=utf-8\" >"
                       "<meta http-equiv= \"Content-Security-Policy\"  content= \"script-src "
                       "'none'; object-src 'none'\" >"
                       "<title>No database exists.</title>\n<style>.titleCategory { color: blue }"
                       "</style>\n</head>\n<body>",
                       0),
            0u)
      << page;
  EXPECT_NE(
      page.find("<div class= \"titleCategory\" >You don't have a Tamsel database, yet.</div>"),
      std::string::npos);
  EXPECT_NE(page.find("<img class= \"logoImg\"  src= \"file://" + home() +
                      "/my%20images/tamsel.gif\"  align= \"left\" >"),
            std::string::npos);
  EXPECT_NE(page.find(kNoDatabaseText), std::string::npos);
  EXPECT_NE(page.find(std::string("<center><a href= \"") + kMakerSiteUrl + "\" >Visit " +
                      kMakerSiteName + "</a>\n</center>\n"),
            std::string::npos);
  // The installed sheet names only .titleCategory, so both matches come from the page's own markup
  // and none from the style text.
  EXPECT_EQ(Count(page, "skinnyBlock"), 2u);
}

TEST_F(PageKitTest, TheUnknownCategoryAndErrorPagesHaveNoLinks) {
  PageSetup setup;
  EXPECT_TRUE(WriteUnknownCategoryPage(setup));
  EXPECT_NE(setup.pageText.find("<title>Unknown Category Requested</title>"), std::string::npos);
  EXPECT_NE(setup.pageText.find("<body><div class= \"titleCategory\" >Category not found</div>"),
            std::string::npos);
  EXPECT_EQ(setup.pageText.find("<a "), std::string::npos);

  // The message is plain text, so its markup characters must reach the page escaped and cannot
  // form a tag.
  EXPECT_TRUE(WriteErrorPage(setup, "no <server> & more"));
  EXPECT_NE(setup.pageText.find("no &lt;server&gt; &amp; more"), std::string::npos);
  EXPECT_EQ(setup.pageText.find("<a "), std::string::npos);
}

}  // namespace
