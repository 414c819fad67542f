// The grammar of tamsel: URLs: the query's pairs, the page server's reading of its keys (table of
// forms, hostile ones included), the writers' forms and the browser's reading.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "client/NavigateUrl.h"
#include "client/StockIds.h"
#include "pageserver/TamselUrl/TamselUrl.h"

namespace {

// Checks the tamsel: URL grammar from both ends: what the parsers read out of a URL, and the exact
// text the writers put into one. Pairs and Keys both start from ParseQuery; Keys then passes the
// list to ReadRequestKeys, so a failure in the key table alone points past the splitting. The
// table also feeds writers' output straight to the reader, which ties the two sides together. The
// tests share only the constant id and its text, and can run in any order.
constexpr GUID kId = MakeGuid("{12345678-9ABC-DEF0-1234-56789ABCDEF0}");
// Must spell the same id as kId: expected URLs are built from this text, while ids read back are
// compared with kId.
constexpr char kIdText[] = "{12345678-9ABC-DEF0-1234-56789ABCDEF0}";

// Copies the pairs into plain strings in query order, keeping empty and repeated names, so one
// comparison covers count, order and text.
std::vector<std::pair<std::string, std::string>> Pairs(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> out;
  FacePtr<UrlArguments> pairs = ParseQuery(url);
  for (int i = 0; i < pairs->GetCount(); ++i)
    out.emplace_back(pairs->GetAt(i)->name.text, pairs->GetAt(i)->value.text);
  return out;
}

TamselRequestKeys Keys(const std::string& url) {
  FacePtr<UrlArguments> pairs = ParseQuery(url);
  return ReadRequestKeys(*pairs);
}

TEST(UrlGrammarTest, TheQuerySplitsIntoPairsExactlyAsWritten) {
  using P = std::vector<std::pair<std::string, std::string>>;
  // With no question mark, or nothing after it, the list is empty rather than holding one empty
  // pair.
  EXPECT_EQ(Pairs(""), P{});
  EXPECT_EQ(Pairs("tamsel:MyCategories"), P{});
  EXPECT_EQ(Pairs("tamsel:navigate?"), P{});
  // The gap between two ampersands counts as a pair with empty name and value, so this gives three
  // pairs.
  EXPECT_EQ(Pairs("tamsel:x?a&&b"), (P{{"a", ""}, {"", ""}, {"b", ""}}));
  // Only the first equals sign splits, so a=1=2 gives a and 1=2; percent escapes and letter case
  // stay as written.
  EXPECT_EQ(Pairs("tamsel:x?a=1=2&B=%7Bx%7D"), (P{{"a", "1=2"}, {"B", "%7Bx%7D"}}));
  EXPECT_EQ(Pairs("tamsel:x?id= {a} &x=?y"), (P{{"id", " {a} "}, {"x", "?y"}}));
}

// Every form in use and the hostile ones: what the page server reads of each.
TEST(UrlGrammarTest, ThePageServerReadsTheFirstPairOfEachKeyInAnyCase) {
  // hasId records that the key is present, not that its value is readable: an unreadable id
  // expects true together with GUID_NULL.
  struct Case {
    std::string url;
    bool hasId;
    GUID id;
    bool xml, printer, diag;
    TamselCommand command;
  };
  const std::string id = kIdText;
  std::string lower = id;
  // The cast matters because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The first pair of a key wins even when its value is useless: id=&id={...} gives GUID_NULL, not
  // the second id. Flags count by presence, so printer=false still turns printer on.
  const std::vector<Case> cases = {
      {BuildNavigateUrl(kId, ""), true, kId, false, false, false, kCommandNone},
      {BuildNavigateUrlForCommand(kId, 4), true, kId, false, false, false, kCommandExplore},
      {PageLinkUrl(kId), true, kId, false, false, false, kCommandNone},
      {PrinterVersionUrl(kId), true, kId, false, true, false, kCommandNone},
      {SearchResultUrl(kId), true, kId, false, false, false, kCommandNone},
      {kMyCategoriesUrl, false, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel://mycategories/", false, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?ID=" + lower + "&Cmd=ACTIVATE", true, kId, false, false, false, kCommandActivate},
      {"tamsel:x?id=&id=" + id, true, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?id=nonsense&id=" + id, true, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?id=%7B12345678-9ABC-DEF0-1234-56789ABCDEF0%7D", true, GUID_NULL, false, false,
       false, kCommandNone},
      {"tamsel:x?id=" + id + "x", true, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?id=" + id.substr(1, 36), true, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?printer=false&xml", false, GUID_NULL, true, true, false, kCommandNone},
      {"tamsel:x?diag&XML=1", false, GUID_NULL, true, false, true, kCommandNone},
      {"tamsel:x?diag&id=" + id, true, kId, false, false, true, kCommandNone},
      {"tamsel:x?cmd=print&cmd=email", false, GUID_NULL, false, false, false, kCommandPrint},
      {"tamsel:x?cmd=details", false, GUID_NULL, false, false, false, kCommandDetails},
      {"tamsel:x?cmd=Email", false, GUID_NULL, false, false, false, kCommandEmail},
      {"tamsel:x?cmd=launch", false, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?cmd", false, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?id=\xC3\xA9" + id, true, GUID_NULL, false, false, false, kCommandNone},
      {"tamsel:x?\xC3\xA9=1&id=" + id, true, kId, false, false, false, kCommandNone},
      {"tamsel:x?" + std::string(100000, 'a') + "&id=" + id, true, kId, false, false, false,
       kCommandNone},
      {"tamsel:x?id=" + id + std::string(100000, '&'), true, kId, false, false, false,
       kCommandNone},
  };
  for (const Case& c : cases) {
    const TamselRequestKeys keys = Keys(c.url);
    // Two rows exceed 100000 characters, so failure messages show only the first 80.
    const std::string shown = c.url.substr(0, 80);
    EXPECT_EQ(keys.hasId, c.hasId) << shown;
    EXPECT_EQ(keys.id, c.id) << shown;
    EXPECT_EQ(keys.xml, c.xml) << shown;
    EXPECT_EQ(keys.printer, c.printer) << shown;
    EXPECT_EQ(keys.diag, c.diag) << shown;
    EXPECT_EQ(keys.command, c.command) << shown;
  }
}

// Compares whole strings, since the reader gives the same keys whatever precedes the question mark
// and would not notice a changed prefix.
TEST(UrlGrammarTest, WritersUseTheFormsOfTheGrammar) {
  EXPECT_EQ(PageLinkUrl(kId), std::string("tamsel:navigate?id=") + kIdText);
  EXPECT_EQ(PrinterVersionUrl(kId), std::string("tamsel:navigate?id=") + kIdText + "&printer=true");
  EXPECT_EQ(SearchResultUrl(kId), std::string("tamsel:\\navigate?id=") + kIdText);
  EXPECT_EQ(BuildNavigateUrlForCommand(kId, 1),
            std::string("tamsel://navigate?id=") + kIdText + "&cmd=activate");
  // Numbers without a command word, here 5 and -1, leave out the cmd key instead of writing an
  // empty one.
  EXPECT_EQ(BuildNavigateUrlForCommand(kId, 5), std::string("tamsel://navigate?id=") + kIdText);
  EXPECT_EQ(BuildNavigateUrlForCommand(kId, -1), std::string("tamsel://navigate?id=") + kIdText);
}

TEST(UrlGrammarTest, TheBrowserMapsShownUrlsBackToCategories) {
  struct Case {
    std::string url;
    bool tamsel;
    GUID id;
  };
  // A tamsel: URL naming no known place still returns true, with GUID_NULL; false means the scheme
  // is absent.
  const std::vector<Case> cases = {
      {"tamsel:MyCategories", true, ArkID_CategoryTree},
      {"TAMSEL:mycategories", true, ArkID_CategoryTree},
      {"tamsel://root/", true, ArkID_CategoryTree},
      {"tamsel:\\\\Root\\", true, ArkID_CategoryTree},
      {"tamsel:myclips", true, ArkID_MyNewClips},
      {"tamsel://mycategories/?MyClips", true, ArkID_MyNewClips},
      {"tamsel://navigate/?id=" + std::string(kIdText), true, kId},
      {"tamsel:navigate?id=bad", true, GUID_NULL},
      {"tamsel:elsewhere", true, GUID_NULL},
      {"http://root/", false, GUID_NULL},
      {"root", false, GUID_NULL},
  };
  for (const Case& c : cases) {
    // Starts non-null, so rows expecting GUID_NULL pass only if the call writes it.
    GUID id = kId;
    EXPECT_EQ(ArkIdOfTamselUrl(c.url, &id), c.tamsel) << c.url;
    // For other URLs the out value is left unchecked.
    if (c.tamsel) {
      EXPECT_EQ(id, c.id) << c.url;
    }
  }
}

}  // namespace
