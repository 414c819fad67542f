// The summary pages of the fixture database as tamsel-fetch serves them to the program: the
// category page, its printer version, the object pages and the XML summary, byte for byte against
// the expected files in golden/ beside this test (the test's folders replaced, see
// SummaryPagesTest::Normalised), and the XML read by libxml2. With TAMSEL_WRITE_GOLDEN=1 in the
// environment the test writes the files instead, for review.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sys/stat.h>

#include <memory>
#include <optional>

#include "pageserver/SchemePages/ObjectSummaryWeb.h"
#include "pageserver/tests/summary_fixture.h"

namespace pageservertest {
namespace {

std::string Url(const GUID& id, const std::string& rest = "") {
  return "tamsel:navigate?id=" + GuidToString(id) + rest;
}

void ExpectGolden(const std::string& name, const std::string& page) {
  const std::string path = std::string(GOLDEN_DIR) + "/" + name;
  if (getenv("TAMSEL_WRITE_GOLDEN")) {
    ASSERT_TRUE(WriteFileAtomically(path, page)) << path;
    return;
  }
  std::optional<std::string> expected = ReadWholeFile(path);
  ASSERT_TRUE(expected.has_value()) << path;
  if (page == *expected) return;
  size_t at = 0;
  while (at < page.size() && at < expected->size() && page[at] == (*expected)[at]) ++at;
  const size_t line = page.rfind('\n', at) == std::string::npos ? 0 : page.rfind('\n', at) + 1;
  ADD_FAILURE() << name << " differs at byte " << at
                << ":\n  served:   " << page.substr(line, page.find('\n', at) - line)
                << "\n  expected: " << expected->substr(line, expected->find('\n', at) - line);
}

// The creation date of the file as the object page shows it (the birth time, where the file
// system keeps one): replaced by "$CREATED".
std::string WithoutCreationDate(std::string page, const std::string& path) {
  struct statx status {};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &status) != 0) return page;
  const int64_t created =
      (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_mtime.tv_sec;
  const std::string cell = "Created:</td>\n<td class= \"\"  colspan= \"0\"  width= \"0\" >";
  const size_t at = page.find(cell + FileDateText(created) + "<");
  if (at != std::string::npos)
    page.replace(at + cell.size(), FileDateText(created).size(), "$CREATED");
  return page;
}

using XmlDocument = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

XmlDocument ParseXml(const std::string& text) {
  return XmlDocument(
      xmlReadMemory(text.data(), static_cast<int>(text.size()), "summary.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
}

std::vector<const xmlNode*> Elements(const xmlNode* parent) {
  std::vector<const xmlNode*> elements;
  for (const xmlNode* node = parent ? parent->children : nullptr; node; node = node->next)
    if (node->type == XML_ELEMENT_NODE) elements.push_back(node);
  return elements;
}

std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string Content(const xmlNode* node) {
  xmlChar* text = xmlNodeGetContent(node);
  std::string content = text ? reinterpret_cast<const char*>(text) : "";
  xmlFree(text);
  return content;
}

// The text of the first child element of that name.
std::string ChildText(const xmlNode* parent, const std::string& name) {
  for (const xmlNode* child : Elements(parent))
    if (Name(child) == name) return Content(child);
  return "<none>";
}

TEST_F(SummaryPagesTest, PagesOfTheFixtureDatabaseMatchTheirExpectedText) {
  MakeFixtureDatabase();
  // A style sheet of the test's own, so that the pages do not follow the installed one.
  RegistryKey style;
  style.Create(HKEY_LOCAL_MACHINE, "Software\\Orvale\\Style", KEY_ALL_ACCESS);
  style.SetString("summaryCSS", NewFile(home() + "/golden.css", "/* summary style */\n", 0));

  struct Page {
    std::string url;
    const char* golden;
    std::string file;  // the file whose creation date the page shows
  } pages[] = {
      {Url(kResearch), "category_page.html", {}},
      {Url(kResearch, "&printer=true"), "category_printer.html", {}},
      {Url(kReport), "object_page.html", Files() + "/report one.txt"},
      {Url(kPicture, "&printer=true"), "image_printer.html", Files() + "/picture.png"},
      {Url(kResearch, "&xml"), "category_summary.xml", {}},
  };
  for (const Page& page : pages) {
    Fetched fetched = Fetch({page.url});
    ASSERT_EQ(fetched.exitCode, 0) << page.url << "\n" << fetched.output;
    std::string text = Normalised(fetched.output);
    if (!page.file.empty()) text = WithoutCreationDate(text, page.file);
    ExpectGolden(page.golden, text);
  }

  // The XML is a well-formed document whose elements stand in the order the summary gives them.
  const std::string xml = Fetch({Url(kResearch, "&xml")}).output;
  XmlDocument document = ParseXml(xml);
  ASSERT_TRUE(document) << xml;
  const xmlNode* root = xmlDocGetRootElement(document.get());
  ASSERT_EQ(Name(root), "CategorySummary");
  const std::vector<const xmlNode*> parts = Elements(root);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(Name(parts[0]), "Category");
  EXPECT_EQ(ChildText(parts[0], "Name"), "Research");
  EXPECT_EQ(ChildText(parts[0], "ID"), GuidToString(kResearch));
  EXPECT_EQ(ChildText(parts[0], "Description"), "Work in progress: <links> & notes");
  EXPECT_EQ(Name(parts[1]), "ChildCategories");
  std::vector<std::string> names;
  for (const xmlNode* child : Elements(parts[1])) names.push_back(ChildText(child, "Name"));
  EXPECT_EQ(names, (std::vector<std::string>{"alpha", "Alpha", "beta"}));
  EXPECT_EQ(Name(parts[2]), "ChildObjects");
  const std::vector<const xmlNode*> objects = Elements(parts[2]);
  ASSERT_EQ(objects.size(), 9u);
  EXPECT_EQ(ChildText(objects[0], "Name"), "Example link");
  EXPECT_EQ(ChildText(objects[6], "Name"), "Today's news & views");
  EXPECT_EQ(ChildText(objects[6], "Description"), "What happened <today>");
  EXPECT_TRUE(Elements(objects[3]).empty());  // the object without an envelope
}

// The browser opens web clippings at their own address; asked for by id, one gets a page that
// says so, and so does an object with neither envelope.
TEST_F(SummaryPagesTest, AWebClippingOrAnObjectWithoutAnEnvelopeGetsAPageThatSaysWhatItIs) {
  MakeFixtureDatabase();
  const std::string clip = Normalised(Fetch({Url(kNewsClip)}).output);
  EXPECT_NE(clip.find("<div class= \"titleCategory\" >Item: Today's news &amp; views</div>\n"
                      "<div class= \"description\" >This item is a web page or a link; it is "
                      "shown at its own address: <a href= \"file://$HOME/clippings/Today's%20news/"
                      "index.htm\" >"),
            std::string::npos)
      << clip;
  const std::string plain = Fetch({Url(kPlain)}).output;
  EXPECT_NE(plain.find("<title>Category Summary for Plain object</title>"), std::string::npos);
  EXPECT_NE(plain.find(">This item stands for no file and no web page.</div>"), std::string::npos)
      << plain;
  // The XML summary is of categories only.
  Fetched xml = Fetch({Url(kReport, "&xml")});
  EXPECT_EQ(xml.exitCode, 0);
  EXPECT_EQ(xml.output, "");
}

// Regression: the page of a file object in no category of the user's tree called it "your
// topmost category", and a file of 6 bytes was "6.0 bytes".
TEST_F(SummaryPagesTest, AnObjectInNoCategorySaysSoAndSmallFilesCountWholeBytes) {
  MakeFixtureDatabase();
  constexpr GUID kLoose = MakeGuid("{B00000F1-0000-4000-8000-0000000000F1}");
  NewFileObject(kLoose, "Loose", NewFile(Files() + "/six.txt", "six b.", 1600000000), {});
  const std::string page = Fetch({Url(kLoose)}).output;
  EXPECT_NE(page.find(">This item is in no category</div>"), std::string::npos) << page;
  EXPECT_EQ(page.find("topmost"), std::string::npos);
  EXPECT_NE(page.find(">6 bytes</td>"), std::string::npos) << page;
  // An object in categories lists them.
  const std::string report = Fetch({Url(kReport)}).output;
  EXPECT_NE(report.find(">Research</a>"), std::string::npos);
  EXPECT_EQ(report.find("This item is in no category"), std::string::npos);
}

// A category's quick help (the file of its description web) stands right after the title
// separator, its document folders substituted; once removed, the page has none. A quick help
// outside the installed documents is never embedded.
TEST_F(SummaryPagesTest, AnInstalledQuickHelpStandsAfterTheTitleAndARemovedOneIsGone) {
  MakePopulatedDatabase();
  NewCategoryWithId(kResearch, ArkID_CategoryTree, "Research");
  const std::string help =
      InstalledHelpFile("research.htm", "<p>How to research: [%ManualRoot%]/research.htm</p>");
  GiveQuickHelp(kResearch, help);
  // A quick help that is no installed document is never embedded.
  NewCategoryWithId(kArchive, ArkID_CategoryTree, "Archive");
  GiveQuickHelp(kArchive, NewFile(home() + "/help/archive.htm", "<p>Not installed</p>", 0));
  ASSERT_TRUE(tamsel::testing::RunUntil(
      [] { return CategoryLookup().GetCategoryById(kResearch).p != nullptr; }, 20000));

  const std::string manual = FolderFileUrl(ReadAppInstallFolder(kManualDocsValue));
  const std::string page = Fetch({Url(kResearch)}).output;
  EXPECT_NE(page.find("<div class= \"titleSeparator\" >&nbsp;</div>\n<div><p>How to research: " +
                      manual + "/research.htm</p></div>\n<table class= \"bodyTable\""),
            std::string::npos)
      << page;
  ASSERT_TRUE(tamsel::testing::RunUntil(
      [] { return CategoryLookup().GetCategoryById(kArchive).p != nullptr; }, 20000));
  const std::string archive = Fetch({Url(kArchive)}).output;
  EXPECT_NE(archive.find("Category Summary for Archive"), std::string::npos) << archive;
  EXPECT_EQ(archive.find("Not installed"), std::string::npos) << archive;
  EXPECT_GT(Logged("outside the installed documents"), 0);
  const std::string removed = Fetch({Url(kResearch, "&ClearIntroHelp")}).output;
  EXPECT_EQ(removed.find("How to research"), std::string::npos);
  EXPECT_NE(removed.find("<div class= \"titleSeparator\" >&nbsp;</div>\n<table"),
            std::string::npos);
}

// Stored names, descriptions, URLs and paths that hold markup or script come out as text, never
// as a link to an unlisted scheme, in every page; the XML still parses.
TEST_F(SummaryPagesTest, HostileStoredDataComesOutInertInEveryPage) {
  MakeDatabaseWithClippings();
  const char* kScript = "<script>alert(\"x\")</script>&\x01";
  NewCategoryWithId(kResearch, ArkID_CategoryTree, kScript);
  Describe(kResearch, kScript);
  NewWebObject(kWebLink, kScript, "javascript:alert(document.cookie)", nullptr, 0, {kResearch});
  Describe(kWebLink, "<img src=x onerror=alert(1)>");
  NewWebObject(kNewsClip, kScript, "javascript:alert(2)", "<p>page</p>", 1700000000, {kResearch});
  NewFileObject(kReport, kScript, home() + "/files/\"><script>x</script>.png", {kResearch});
  ASSERT_TRUE(tamsel::testing::RunUntil(
      [] {
        Face<ICacheEntry> entry = CategoryLookup().GetCategoryById(kResearch);
        Face<IGuidList> list;
        LONG n = 0;
        if (entry.p && SUCCEEDED(entry->ListObjects(&list.p)) && list.p) list->GetLength(&n);
        return n == 3;
      },
      20000));

  for (const std::string& url : {Url(kResearch), Url(kResearch, "&printer=true"), Url(kReport),
                                 Url(kWebLink), Url(kResearch, "&xml")}) {
    const std::string page = Fetch({url}).output;
    ASSERT_NE(page.find("&lt;script&gt;alert("), std::string::npos) << url << page;
    EXPECT_EQ(page.find("<script"), std::string::npos) << url;
    EXPECT_EQ(page.find("<img src"), std::string::npos) << url;
    EXPECT_EQ(page.find("href= \"javascript"), std::string::npos) << url;
    EXPECT_EQ(page.find("src= \"javascript"), std::string::npos) << url;
  }
  EXPECT_TRUE(ParseXml(Fetch({Url(kResearch, "&xml")}).output));
}

TEST_F(SummaryPagesTest, ObjectSummariesReadInTheServerAreThoseReadInTheClient) {
  MakeFixtureDatabase();
  CategoryLookup lookup;
  Face<IObjectSummaries> server = lookup.ObjectSummaries();
  ASSERT_TRUE(server.p);
  // Every kind of object, one filed nowhere but its home, an unknown id and a category.
  const std::vector<GUID> ids = {
      kNewsClip, kWebLink, kXsltLink, kPdfLink, kSourcelessClip,
      kReport,   kTool,    kPicture,  kPlain,   MakeGuid("{B00000FF-0000-4000-8000-0000000000FF}"),
      kResearch};
  for (unsigned parts : {unsigned{kItemBasics}, unsigned{kItemWhole}}) {
    CoTaskString record;
    ASSERT_EQ(server->ReadSummaries(static_cast<ULONG>(ids.size()), ids.data(),
                                    static_cast<LONG>(parts), &record.taskMem),
              S_OK);
    record.AdoptTaskMem();
    std::vector<ObjectSummary> read;
    ASSERT_TRUE(DecodeObjectSummaries(record.text, &read));
    ASSERT_EQ(read.size(), ids.size());
    ObjectSummaryReader here;
    for (size_t i = 0; i < ids.size(); ++i) {
      SCOPED_TRACE(GuidToString(ids[i]));
      EXPECT_EQ(read[i].id, ids[i]);
      EXPECT_TRUE(read[i] == here.Read(ids[i], parts));
    }
    EXPECT_EQ(read[0].kind, ItemKind::kWeb);
    EXPECT_EQ(read[5].kind, ItemKind::kFile);
    EXPECT_EQ(read[5].description,
              parts & kItemDescription ? "Quarterly <b>numbers</b> & notes" : "");
    EXPECT_FALSE(read[9].opened);
    EXPECT_EQ(read[10].kind, ItemKind::kNone);  // a category
    const std::vector<GUID>& parents = read[0].parentIds;
    EXPECT_EQ(std::count(parents.begin(), parents.end(), kArchive),
              parts & kItemCategories ? 1 : 0);
  }

  // A category's objects in one array, as its cache entry lists them.
  Face<ICacheEntry> entry = lookup.GetCategoryById(kResearch);
  ASSERT_TRUE(entry.p);
  Face<IGuidList> list;
  ASSERT_EQ(entry->ListObjects(&list.p), S_OK);
  LONG length = 0;
  ASSERT_EQ(list->GetLength(&length), S_OK);
  std::vector<GUID> expected(static_cast<size_t>(length));
  for (LONG i = 0; i < length; ++i) ASSERT_EQ(list->GetAt(i, &expected[i]), S_OK);
  GuidArray listed{0, nullptr};
  ASSERT_EQ(server->ListCategoryObjects(kResearch, &listed), S_OK);
  EXPECT_EQ(std::vector<GUID>(listed.Guids, listed.Guids + listed.size), expected);
  EXPECT_EQ(expected.size(), 9u);
  CoTaskMemFree(listed.Guids);
  EXPECT_EQ(
      server->ListCategoryObjects(MakeGuid("{A00000FF-0000-4000-8000-0000000000FF}"), &listed),
      PEL_E_NOSUCHCATEGORY_LOOKUP);
  EXPECT_EQ(listed.Guids, nullptr);

  // More objects than one call reads are refused; none give an empty record.
  CoTaskString record;
  const std::vector<GUID> tooMany(kMaxObjectSummaries + 1, kReport);
  EXPECT_EQ(server->ReadSummaries(static_cast<ULONG>(tooMany.size()), tooMany.data(), kItemWhole,
                                  &record.taskMem),
            E_INVALIDARG);
  ASSERT_EQ(server->ReadSummaries(0, nullptr, kItemWhole, &record.taskMem), S_OK);
  record.AdoptTaskMem();
  std::vector<ObjectSummary> none(1);
  EXPECT_TRUE(DecodeObjectSummaries(record.text, &none));
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace pageservertest
