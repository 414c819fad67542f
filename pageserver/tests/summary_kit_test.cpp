// The summary pages written from records, without a server: what data can do to a page (escaping,
// links only to allowed schemes, file URLs, well-formed XML), sizes and dates at the edges, how
// locations are shown, and the order of many rows.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Common/PathText.h"
#include "pageserver/SchemePages/CategorySummaryWeb.h"
#include "pageserver/SchemePages/ObjectSummaryWeb.h"
#include "pageserver/SchemePages/RowWriterThread.h"
#include "pageserver/SchemePages/XmlSummary.h"
#include "pageserver/tests/utc_zone.h"
#include "platform/base/unicode.h"
#include "testsupport/tamsel_home.h"

namespace {

constexpr GUID kPage = MakeGuid("{C0000001-0000-4000-8000-000000000001}");
constexpr GUID kOther = MakeGuid("{C0000002-0000-4000-8000-000000000002}");

// Each test fills plain fact structures by hand, gives them to a page object and searches the text
// left in setup.pageText; no database or server takes part.
class SummaryKitTest : public tamsel::testing::TamselTest {
 protected:
  static PageRequest Request(LONG printMode = kScreenVersion) {
    PageRequest request;
    request.printMode = printMode;
    return request;
  }

  // Both names get one value and both addresses get one value. The chained assignment moves the
  // argument into the right-hand field first and then copies from that field, so the moved-from
  // parameter is not read again. A test that needs the two addresses to differ changes one
  // afterwards.
  static ItemFacts Web(const GUID& id, std::string name, std::string uri, bool linkOnly) {
    ItemFacts item;
    item.id = id;
    item.opened = true;
    item.kind = ItemKind::kWeb;
    item.indexedName = item.name = std::move(name);
    item.indexUri = item.sourceUrl = std::move(uri);
    item.linkOnly = linkOnly;
    return item;
  }
  static ItemFacts File(const GUID& id, std::string name, std::string path) {
    ItemFacts item;
    item.id = id;
    item.opened = true;
    item.kind = ItemKind::kFile;
    item.indexedName = item.name = std::move(name);
    item.path = std::move(path);
    return item;
  }

  // A new page object for every call keeps the text of one call out of the next, which matters
  // where a test writes the same facts in both print modes.
  static std::string CategoryPage(const CategoryPageFacts& facts, LONG printMode = kScreenVersion) {
    CategorySummaryWeb page(Request(printMode));
    page.WritePage(facts);
    return page.setup.pageText;
  }

  // Held as a member so that it lives as long as each test. The expected dates are UTC days: in a
  // zone behind UTC, second 0 would already fall on Dec 31, 1969.
  pageservertest::UtcZone utc_;
};

// The search resumes one character after the last match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(SummaryKitTest, EscapingEverywhereAndNoLinkToAnUnlistedScheme) {
  // Holds the markup characters <, >, & and the double quote. In running text the quotes are
  // expected unchanged, while inside an attribute they must become &quot;, or they would end the
  // attribute.
  const std::string script = "<script>alert(\"x\")</script>&";
  CategoryPageFacts facts;
  facts.category = {kPage, script};
  facts.description = "<img src=x onerror=alert(1)>";
  facts.parents = {{kOther, script}};
  facts.favorites.categories = {{kOther, script}};
  facts.favorites.clippings = {Web(kOther, script, "javascript:alert(1)", true)};
  facts.subcategories = {{{kOther, script}, script}};
  // The title shows this address decoded, so %22 turns into a real quote and has to be escaped
  // after decoding, not before. The raw quote and bracket at the end would otherwise close the
  // attribute and let <b> in as a tag.
  ItemFacts link = Web(kOther, script, "javascript:alert(%22x%22)//\"><b>", true);
  link.categories = {{kOther, script}};
  link.description = script;
  ItemFacts clip = Web(kOther, script, "file:///clips/a/index.htm", false);
  // Now the clipping's two addresses differ: the index is a file URL and keeps its link, the
  // source is a data URL and must lose its href.
  clip.sourceUrl = "data:text/html,<script>alert(1)</script>";
  // The .png ending makes this path a candidate for an image as well as for a link, hence the
  // checks of src beside those of href.
  ItemFacts file = File(kOther, script, "javascript:alert(1)//\"x.png");
  facts.items = {link, clip, file};

  for (LONG mode : {kScreenVersion, kPrinterVersion}) {
    const std::string page = CategoryPage(facts, mode);
    EXPECT_EQ(page.find("<script"), std::string::npos) << page;
    EXPECT_EQ(page.find("<img src"), std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // The pages write a space after the equals sign. These strings must follow that spacing
    // exactly, or the checks would pass without testing anything.
    for (const char* target : {"href= \"javascript", "href= \"data:", "src= \"javascript"})
      EXPECT_EQ(page.find(target), std::string::npos) << target;
    // Names, descriptions and titles decoded from URLs come out as text.
    EXPECT_NE(page.find("&lt;script&gt;alert(\"x\")&lt;/script&gt;&amp;"), std::string::npos);
    EXPECT_NE(
        page.find("title= \"Refers to: javascript:alert(&quot;x&quot;)//&quot;&gt;&lt;b&gt;\""),
        std::string::npos)
        << page;
    // A link to an unlisted scheme keeps its title and leads nowhere.
    EXPECT_NE(page.find("<a title= \"data:text/html,&lt;script&gt;alert(1)&lt;/script&gt;\" >"),
              std::string::npos);
  }
  EXPECT_EQ(Count(CategoryPage(facts), "href= \"file:///clips/a/index.htm\""), 1u);

  ObjectPageFacts object;
  object.item = file;
  object.item.description = script;
  ObjectSummaryWeb objectPage(Request());
  objectPage.WritePage(object);
  EXPECT_EQ(objectPage.setup.pageText.find("<script"), std::string::npos);
  EXPECT_EQ(objectPage.setup.pageText.find("href= \"javascript"), std::string::npos);
  EXPECT_EQ(objectPage.setup.pageText.find("src= \"javascript"), std::string::npos);

  ItemFacts web = Web(kOther, script, "javascript:alert(1)", true);
  ObjectSummaryWeb kindPage(Request());
  // A web item's page comes from a method of its own, so the checks made on WritePage do not cover
  // it.
  kindPage.WriteItemKindPage(web);
  EXPECT_EQ(kindPage.setup.pageText.find("href= \"javascript"), std::string::npos);
  EXPECT_EQ(kindPage.setup.pageText.find("<script"), std::string::npos);
}

TEST_F(SummaryKitTest, FilePathsBecomeFileUrlsInHrefAndSrc) {
  ObjectPageFacts file;
  // The space and the # are the point of this name: an unescaped # would start a URL fragment and
  // cut the path off after "report ".
  file.item = File(kPage, "Report", "/home/u/my files/report #1.txt");
  file.file = FileFacts{0, 0, 10};
  ObjectSummaryWeb page(Request());
  page.WritePage(file);
  const std::string url = "file:///home/u/my%20files/report%20%231.txt";
  EXPECT_EQ(Count(page.setup.pageText, "href= \"" + url + "\""), 2u) << page.setup.pageText;
  EXPECT_EQ(page.setup.pageText.find("href= \"/home"), std::string::npos);

  ObjectPageFacts image;
  // The upper-case ending must still be recognised as an image. No file facts are set, which
  // stands for a file that could not be read.
  image.item = File(kPage, "Picture", "/home/u/my files/a.PNG");
  ObjectSummaryWeb imagePage(Request());
  imagePage.WritePage(image);
  const std::string imageUrl = "file:///home/u/my%20files/a.PNG";
  EXPECT_NE(imagePage.setup.pageText.find("<img class= \"itemImageSingle\"  src= \"" + imageUrl),
            std::string::npos)
      << imagePage.setup.pageText;
  EXPECT_NE(imagePage.setup.pageText.find("href= \"" + imageUrl + "\""), std::string::npos);
  // Without the file the property table keeps one empty row.
  EXPECT_NE(imagePage.setup.pageText.find("<table><tr></tr>\n</table>"), std::string::npos);
  EXPECT_EQ(imagePage.setup.pageText.find("Created:"), std::string::npos);
}

TEST_F(SummaryKitTest, SizesOf4GiBAndMoreAndDatesBefore1970OrAfter2038ShowCorrectly) {
  // Values on both sides of each change of unit. The unit is chosen before rounding, so 1048575 is
  // still shown in K and rounds up to 1024.0 K. MB is the largest unit, and 4294967296 would
  // become 0 if the size passed through 32 bits.
  struct {
    uint64_t size;
    const char* text;
  } sizes[] = {
      {0, "0 bytes"},            {6, "6 bytes"},            {1023, "1023 bytes"},
      {1024, "1.0 K"},           {1048575, "1024.0 K"},     {1048576, "1.0 MB"},
      {4294967296, "4096.0 MB"}, {6442450944, "6144.0 MB"}, {UINT64_MAX, "17592186044416.0 MB"},
  };
  for (const auto& size : sizes) EXPECT_EQ(SizeText(size.size), size.text) << size.size;

  // Zero is a real date here, not a mark for a missing one.
  EXPECT_EQ(FileDateText(0), "Jan 01, 1970");
  EXPECT_EQ(FileDateText(-86400 * 365), "Jan 01, 1969");
  // -2208988800 is Jan 01, 1900, so this is Dec 31, 1899; a date that early is shown as the first
  // day of 1970.
  EXPECT_EQ(FileDateText(-2208988800 - 86400), "Jan 01, 1970");  // before 1900
  // Beyond 2147483647, the last second a signed 32-bit time can hold.
  EXPECT_EQ(FileDateText(2200000000), "Sep 18, 2039");
  EXPECT_EQ(FileDateText(4102444800), "Jan 01, 2100");

  // A clipping's time is kept in 32 bits read as unsigned: after 2038 it is still that date.
  CategoryPageFacts facts;
  facts.category = {kPage, "Clips"};
  ItemFacts clip = Web(kOther, "Late", "http://example.test/", false);
  // Read as signed 32 bits this would be -2094967296, a day in 1903.
  clip.time = 2200000000;
  facts.items = {clip};
  EXPECT_NE(CategoryPage(facts).find("Clipped Sunday, Sep 18, 2039 from "), std::string::npos);

  ObjectPageFacts big;
  big.item = File(kPage, "Disk image", "/big.img");
  // Two times and then the size: one day before 1970, one after 2038, and 5368709120 / 1048576 =
  // 5120 MB.
  big.file = FileFacts{-86400, 2200000000, 5368709120};
  ObjectSummaryWeb page(Request());
  page.WritePage(big);
  const std::string& text = page.setup.pageText;
  EXPECT_NE(text.find(">Dec 31, 1969</td>"), std::string::npos) << text;
  EXPECT_NE(text.find(">Sep 18, 2039</td>"), std::string::npos);
  EXPECT_NE(text.find(">5120.0 MB</td>"), std::string::npos);
}

TEST_F(SummaryKitTest, LocationsShowTheirFileNameOrHostOnScreenAndWholeInPrint) {
  // On screen a path or file URL is cut to what follows its last slash, and a web address to the
  // part between // and the next slash, user and port included. Text with neither stays whole, and
  // empty stays empty.
  const struct {
    const char* location;
    const char* screen;
  } cases[] = {
      {"/home/u/files/report.txt", "report.txt"},
      {"file:///home/u/my%20files/report.txt", "report.txt"},
      {"http://www.example.test/a/b.html?x=1", "www.example.test"},
      {"https://user@host.test:8080/", "user@host.test:8080"},
      {"report.txt", "report.txt"},
      {"", ""},
  };
  SummaryWeb screen(Request(kScreenVersion));
  SummaryWeb print(Request(kPrinterVersion));
  for (const auto& c : cases) {
    EXPECT_EQ(screen.LocationText(c.location), c.screen) << c.location;
    EXPECT_EQ(print.LocationText(c.location), c.location);
  }
}

TEST_F(SummaryKitTest, TheXmlSummaryIsWellFormedWhateverTheDataHolds) {
  // Each piece breaks XML differently: \x01 and \x1f are forbidden characters, \xff and \xfe never
  // occur in UTF-8, ef bf bf is valid UTF-8 for the forbidden U+FFFF, and the final \xc3 begins a
  // sequence that never ends. The forbidden characters are dropped, while each broken byte becomes
  // U+FFFD.
  const std::string hostile = "a\x01\x1f<b>&amp;\"'\xff\xfe]]>\xef\xbf\xbf z\xc3";
  CategoryPageFacts facts;
  facts.category = {kPage, hostile};
  facts.description = hostile;
  facts.subcategories = {{{kOther, hostile}, hostile}};
  ItemFacts web = Web(kOther, hostile, "http://x.test/?a=1&b=" + hostile, false);
  web.categories = {{kOther, hostile}};
  web.time = -1;
  ItemFacts image = File(kOther, hostile, "/p/" + hostile + ".gif");
  ItemFacts file = File(kOther, hostile, "/p/" + hostile);
  file.categories = {{kOther, hostile}};
  // The default item at the end was never opened and has no name, address or path; it must not
  // spoil the document either.
  facts.items = {web, image, file, ItemFacts{}};
  XmlSummary summary;
  summary.WritePage(facts);
  const std::string& xml = summary.setup.pageText;
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CategorySummary>", 0), 0u);
  // Without the recover option libxml2 returns null for a document that is not well-formed, so a
  // non-null result is the proof. The options also keep the parser off the network and its
  // messages out of the test output.
  xmlDoc* document = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "s.xml", nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  ASSERT_NE(document, nullptr) << xml;
  // Goes to the first child of the root's first child, which works only while no white space
  // stands between those elements, since the parser would keep it as a text node. The content is a
  // new string that the caller frees. The literal &amp; of the data must come back as those five
  // characters.
  xmlChar* name = xmlNodeGetContent(xmlDocGetRootElement(document)->children->children);
  EXPECT_STREQ(reinterpret_cast<const char*>(name),
               "a<b>&amp;\"'\xef\xbf\xbd\xef\xbf\xbd]]> z\xef\xbf\xbd");
  xmlFree(name);
  xmlFreeDoc(document);
  // Tab, line feed and carriage return are the control characters XML 1.0 allows, so they pass
  // unchanged.
  EXPECT_EQ(XmlCharacters("tab\tline\nreturn\r"), "tab\tline\nreturn\r");
}

TEST_F(SummaryKitTest, TenThousandRowsComeOutInKeyOrder) {
  CategoryPageFacts facts;
  facts.category = {kPage, "Many"};
  // Names in a scrambled order, with repeats in either case.
  for (int i = 0; i < 10000; ++i) {
    // 7919 and 5000 share no factor, so n takes all 5000 values before repeating: i = 1 and i =
    // 5001 both give "Item 102919". Adding 100000 keeps the digits equal in number, so text order
    // is number order. Odd numbers get the capital, so a sort that minds case would put them all
    // first and fail.
    const int n = (i * 7919) % 5000;
    std::string name = (i % 2 ? "Item " : "item ") + std::to_string(100000 + n);
    facts.items.push_back(File(kOther, name, "/f/" + std::to_string(i) + ".txt"));
  }
  const std::string page = CategoryPage(facts, kPrinterVersion);
  std::vector<std::string> shown;
  for (size_t at = page.find("cmd=details\" >"); at != std::string::npos;
       at = page.find("cmd=details\" >", at + 1)) {
    // 14 is the length of the searched text, so start is the first character of the link's own
    // text. Change both together.
    const size_t start = at + 14;
    const std::string text = page.substr(start, page.find('<', start) - start);
    // Details links with other text are passed over, so that only the rows are counted.
    if (text.rfind("item ", 0) == 0 || text.rfind("Item ", 0) == 0) shown.push_back(text);
  }
  // The count comes first because a lost row would leave the rest in order. Neighbours may be
  // equal, as every name occurs twice.
  ASSERT_EQ(shown.size(), 10000u);
  for (size_t i = 1; i < shown.size(); ++i)
    ASSERT_LE(ToLowerAscii(shown[i - 1]), ToLowerAscii(shown[i])) << i;
}

TEST_F(SummaryKitTest, EmptyCategoriesAndFavoritesShowTheirPlaceholders) {
  CategoryPageFacts facts;
  facts.category = {kPage, "Empty"};
  const std::string page = CategoryPage(facts);
  EXPECT_EQ(page.find("Child Categories:"), std::string::npos);
  EXPECT_EQ(page.find("Clippings:"), std::string::npos);
  EXPECT_NE(page.find("<div class= \"navtarget\" >This is your topmost category</div>"),
            std::string::npos);
  EXPECT_NE(page.find("<div class= \"navBlock\" >&nbsp;<div class= \"navtitle\" >Your "
                      "Favorites</div>\n<div class= \"navtarget\" >None present.<br>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("<div class= \"titleCategory\" >Category: Empty</div>\n<div class= "
                      "\"description\" ></div>\n<div class= \"titleSeparator\" >&nbsp;</div>"),
            std::string::npos);
  EXPECT_NE(page.find("<td class= \"bodyColumn\"  valign= \"top\" ></td>"), std::string::npos);
  const std::string printed = CategoryPage(facts, kPrinterVersion);
  EXPECT_EQ(printed.find("navColumn"), std::string::npos);
  // "<td" matches a cell whatever its attributes, so one match means that print keeps a single
  // cell in the whole page.
  EXPECT_EQ(Count(printed, "<td"), 1u);
}

// The rows written while the next objects are read: every chunk in the order handed over, in
// another thread; a failure of the writing comes back to the worker and nothing after it is
// written.
TEST_F(SummaryKitTest, RowsWrittenBesideTheReadingKeepTheirOrderAndAFailureComesBack) {
  const auto chunk = [](const std::string& name) {
    return std::vector<ItemFacts>{Web(kOther, name, "http://a.test/", true)};
  };
  std::vector<std::string> written;
  // Starts true and, once a chunk runs on the worker's thread, stays false. The worker's id is
  // taken outside the lambda, where the current thread is still the worker.
  bool elsewhere = true;
  const std::thread::id worker = std::this_thread::get_id();
  {
    RowWriterThread rows([&](const std::vector<ItemFacts>& items) {
      elsewhere = elsewhere && std::this_thread::get_id() != worker;
      for (const ItemFacts& item : items) written.push_back(item.name);
    });
    for (const char* name : {"one", "two", "three"}) rows.Add(chunk(name));
    // The vector and the flag have no lock, so the test reads them only after Finish has returned.
    rows.Finish();
  }
  EXPECT_EQ(written, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(elsewhere);

  written.clear();
  RowWriterThread failing([&](const std::vector<ItemFacts>& items) {
    if (items.front().name == "two") throw std::runtime_error("no room");
    written.push_back(items.front().name);
  });
  // The three calls stand outside EXPECT_THROW: the failure of "two" has to come out of Finish and
  // not out of Add, however early the writing thread meets it.
  failing.Add(chunk("one"));
  failing.Add(chunk("two"));
  failing.Add(chunk("three"));
  EXPECT_THROW(failing.Finish(), std::runtime_error);
  // "three" was handed over but must be discarded after the failure, while what was written before
  // it stays.
  EXPECT_EQ(written, std::vector<std::string>{"one"});
}

}  // namespace
