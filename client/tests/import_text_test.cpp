// The import's text helpers without a server: clipboard blocks read as UTF-8 or UTF-16 text, URL
// blocks split into URL and title, and the default names of URLs, paths and pages.
#include <gtest/gtest.h>

#include <string>

#include "client/DataHandling/DataImport.h"
#include "platform/storage/hglobal.h"
#include "platform/ui/memory_data_object.h"

namespace {

using namespace std::string_literals;

std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

TEST(ImportTextTest, ABlockIsReadAsUtf16OnlyWhenItsWholePatternSaysSo) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"UTF-16 with its terminator", Bytes({0x61, 0, 0x62, 0, 0, 0}), "ab"},
      {"odd size", Bytes({0x61, 0x62, 0}), "ab"},
      {"UTF-8 ended by NUL padding", Bytes({0x61, 0x62, 0, 0}), "ab"},
      {"UTF-16 after a byte-order mark", Bytes({0xFF, 0xFE, 0x61, 0x62, 0, 0}), "\xE6\x89\xA1"},
      {"UTF-16 beyond the Latin letters", Bytes({0xE5, 0x65, 0x2C, 0x67, 0, 0}),
       "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"UTF-8 after its byte-order mark", Bytes({0xEF, 0xBB, 0xBF, 0xC3, 0xA9, 0}), "\xC3\xA9"},
      // After a UTF-8 byte-order mark, UTF-8 whatever follows (it was then read as UTF-16).
      {"UTF-8 mark, then what reads as UTF-16", Bytes({0xEF, 0xBB, 0xBF, 0x41, 0, 0x42, 0, 0, 0}),
       "A"},
      {"UTF-8 mark, then bytes after the terminator",
       Bytes({0xEF, 0xBB, 0xBF, 0x61, 0x62, 0, 0x63, 0x64, 0}), "ab"},
      {"UTF-8 mark, then a byte that is no UTF-8", Bytes({0xEF, 0xBB, 0xBF, 0x61, 0xFF, 0x62}),
       std::string("a\xFF") + "b"},
      {"UTF-8 mark alone", Bytes({0xEF, 0xBB, 0xBF}), ""},
      {"UTF-8 without a terminator", "plain text", "plain text"},
      {"UTF-8 with a CR LF", "http://h/a\r\n", "http://h/a\r\n"},
      {"empty", "", ""},
      {"a lone NUL", Bytes({0}), ""},
      // Neither reading fits: what comes before the first NUL, as it stands.
      {"a lone surrogate", Bytes({0x61, 0, 0x00, 0xD8, 0x62, 0}), "a"},
      {"UTF-16 text then bytes", Bytes({0x61, 0, 0x62, 0, 0, 0, 0x63, 0}), "a"},
  };
  for (const Case& c : cases) EXPECT_EQ(DataImport::TextOfBlock(c.bytes), c.text) << c.what;
}

// The rule that took any block with a zero byte at offset 1, 3 or 5 for UTF-16 read this UTF-8
// text as three Chinese characters.
TEST(ImportTextTest, AnAnsiTextEndingInItsTerminatorIsNotMisreadAsUtf16) {
  EXPECT_EQ(DataImport::TextOfBlock(Bytes({0x61, 0x62, 0x63, 0x64, 0x65, 0})), "abcde");
}

TEST(ImportTextTest, TheTextOfAMemoryBlockIsBoundedByItsSize) {
  const HGLOBAL block = GlobalOfBytes("no terminator here");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(DataImport::TextFromHGlobal(block), "no terminator here");
  GlobalFree(block);
  EXPECT_EQ(DataImport::TextFromHGlobal(nullptr), "");
}

// A URL block from a program that ends its lines with CR LF gave a URL with a CR at its end.
TEST(ImportTextTest, ACrLfSeparatedUrlBlockGivesTheUrlWithoutItsCr) {
  std::string text = "http://h/page\r\n  My page \r\n";
  std::string rest;
  DataImport::SplitFirstLine(&text, &rest);
  EXPECT_EQ(text, "http://h/page");
  EXPECT_EQ(rest, "My page");
  text = " http://h/only\r";
  DataImport::SplitFirstLine(&text, &rest);
  EXPECT_EQ(text, "http://h/only");
  EXPECT_EQ(rest, "");
}

TEST(ImportTextTest, UrlsAndPathsAreNamedByHostAndLastPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/docs/page.html?q=1", "h: page.html"},
      {"http://h/dir/", "h/dir"},
      {"https://example.com/a%20b.pdf", "example.com: a b.pdf"},
      {"http://h", "h"},
      {"file:///home/u/report.htm", "home: report.htm"},
      {"/home/u/report.doc", "report"},
      {"/home/u/archive.tar.gz", "archive.tar"},
  };
  for (const auto& [url, title] : cases) EXPECT_EQ(DataImport::TitleFromUrl(url), title) << url;
}

TEST(ImportTextTest, APageIsNamedByItsTitleElseItsFirstWords) {
  EXPECT_EQ(DataImport::TitleOfPage("<html><head><TITLE>Caf&#233; </title></head></html>"),
            "Caf\xC3\xA9 ");
  EXPECT_EQ(DataImport::TitleOfPage("<p>one two three four five</p>"), "one two three four ");
  EXPECT_EQ(DataImport::TitleOfPage(""), "");
  // Named references are read as a browser reads them, and the bytes in the page's encoding.
  EXPECT_EQ(DataImport::TitleOfPage("<title>AT&amp;T &ndash; News</title>"),
            "AT&T \xE2\x80\x93 News");
  EXPECT_EQ(DataImport::TitleOfPage("<meta charset=latin1><title>Caf\xE9 \x96 Bar</title>"),
            "Caf\xC3\xA9 \xE2\x80\x93 Bar");
  EXPECT_EQ(DataImport::TitleOfPage("\xFF\xFE<\0p\0>\0H\0i\0"s), "Hi");
}

}  // namespace
