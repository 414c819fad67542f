// Real pages of many kinds read and written back byte for byte, and hostile input that must end
// in a page, never a crash or a hang.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

using namespace std::string_literals;

#include "envelopes/html/RewriteLinks.h"
#include "envelopes/html/tests/html_test_support.h"
#include "platform/base/files.h"

namespace htmltest {
namespace {

// The pages hold only names in lower case and numbers without leading zeros: what the tokenizer
// changes is absent, so each comes back exactly.
TEST(CorpusTest, EveryPageIsWrittenBackByteForByte) {
  int pages = 0;
  for (const auto& entry : std::filesystem::directory_iterator(HTML_CORPUS_DIR)) {
    const std::string text = ReadWholeFile(entry.path().string()).value_or("");
    ASSERT_FALSE(text.empty()) << entry.path();
    EXPECT_EQ(RoundTrip(text), text) << entry.path();
    std::string rewritten = text;
    EXPECT_TRUE(RewriteLinks(nullptr, &rewritten, true, true)) << entry.path();
    ++pages;
  }
  EXPECT_GE(pages, 8);
}

// Random mixes of the characters that make markup. Without capitals and "#", the tokenizer
// changes nothing but the closing quote of a value left open at the end.
TEST(CorpusTest, RandomMarkupComesBackAsItWent) {
  const std::string alphabet = "<<<>>>&&!!--//==\"\"''  \n\tabcsriptyle;x\0"s;
  std::mt19937 random(20240501);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const size_t length = random() % 200;
    for (size_t i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::string written = RoundTrip(text);
    EXPECT_TRUE(written == text || written == text + '"') << ::testing::PrintToString(text);
    // What it wrote reads back the same way.
    const std::string again = RoundTrip(written);
    EXPECT_TRUE(again == written || again == written + '"') << ::testing::PrintToString(text);
    std::string rewritten = text;
    EXPECT_TRUE(RewriteLinks(nullptr, &rewritten, true, true));
  }
}

TEST(CorpusTest, HostileInputEndsInAPage) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<b><i>&amp;";
  for (int i = 0; i < 100000; ++i) deep += "</i></b>";
  const struct {
    const char* what;
    std::string text;
    std::string written;  // empty: the text itself
  } cases[] = {
      {"angle brackets", std::string(200000, '<'), {}},
      {"ampersands", std::string(200000, '&'), {}},
      {"blanks after a name", "<a" + std::string(200000, ' ') + "b", {}},
      {"blanks before =", "<a b" + std::string(200000, ' ') + "=c>", {}},
      {"NULs", std::string(100000, '\0'), {}},
      {"an open comment", "<!--" + std::string(200000, '-'), {}},
      {"an open script", "<script>" + std::string(200000, '<') + "</scrip", {}},
      {"a reference in a long value", "<a href=\"" + std::string(200000, '&') + "\">", {}},
      {"deep nesting", deep, {}},
      {"zeros", "&#" + std::string(100000, '0') + "1;", "&#1;"},
      {"nines", "&#" + std::string(100000, '9') + ";", "&#2147483647;"},
  };
  for (const auto& c : cases) {
    const std::string& expected = c.written.empty() ? c.text : c.written;
    EXPECT_TRUE(RoundTrip(c.text) == expected) << c.what;
    std::string rewritten = c.text;
    EXPECT_TRUE(RewriteLinks(nullptr, &rewritten, true, true)) << c.what;
  }
}

}  // namespace
}  // namespace htmltest
