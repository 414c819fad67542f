// The words of a clipped page that the search takes and the page's default name, judged against
// what a browser shows: a table of pages, each with the words and the excerpt a browser's reading
// gives, and an HTML5 parser (shown_words_judge.py, on html5lib) that confirms the table's words
// page by page. The judge's file says how its "shown" is defined: the text of the tree outside
// script, style, template, iframe, noembed and noframes elements, scripting off as stored pages
// are shown, a blank at every tag.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "client/HtmlClipText.h"
#include "search/Scout/ClippingText.h"
#include "search/Scout/WordMatcher.h"
#include "testsupport/html5_judge.h"

namespace {

using namespace std::string_literals;

struct ShownPage {
  std::string page;
  std::string words;
  const char* excerpt;  // nullptr: the page is no text to name (other bytes than UTF-8)
};

std::string Utf16(std::string_view ascii, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    if (bigEndian) bytes += '\0';
    bytes += c;
    if (!bigEndian) bytes += '\0';
  }
  return bytes;
}

const std::vector<ShownPage>& Pages() {
  static const std::vector<ShownPage> pages = {
      // Elements whose bodies a browser never shows: a template's (markup, nested templates and
      // all), and the raw text of iframe, noembed and noframes.
      {"<p>shown</p><template><p>hidden <b>words</b></p></template>", "shown", "shown"},
      {"<template><template>hidden</template>hidden</template>shown", "shown", "shown"},
      {"<template><script>'</template>'</script>hidden</template>shown", "shown", "shown"},
      {"<iframe>hidden <b>words</b></iframe>shown", "shown", "shown"},
      {"<noembed>hidden</noembed>shown<noframes><p>hidden</p></noframes>", "shown", "shown"},
      // A title's and a text area's body is text up to their own end tag: "<!--" or a tag in it
      // is text, references in it are characters.
      {"<title>Tips <!-- and tricks</title>", "Tips <!-- and tricks", "Tips <!-- and tricks"},
      {"<textarea>one <!-- two</textarea> three", "one <!-- two three", "one <!-- two three"},
      {"<textarea><b>bold</b> &lt;i&gt;</textarea>", "<b>bold</b> <i>", "b>bold</b> <i>"},
      {"<title>a</title x='>'>b", "a b", "ab"},
      {"<TITLE>Report</Title >", "Report", "Report"},
      // xmp and plaintext show their bodies as written; scripting is off, so noscript is shown.
      {"<xmp><b>&amp;</b></xmp>", "<b>&amp;</b>", "b>&amp;</b>"},
      {"<plaintext><b>all &amp; rest</b></plaintext>", "<b>all &amp; rest</b></plaintext>",
       "b>all &amp; rest</b></plaintext>"},
      {"<noscript>Enable script</noscript>", "Enable script", "Enable script"},
      // svg and math: CDATA sections are text, their scripts and styles show nothing, an HTML tag
      // ends them, and inside an integration point markup is HTML again.
      {"<svg><text><![CDATA[x < y]]></text></svg> after", "x < y after", "x < y after"},
      {"<p><![CDATA[hidden]]>shown", "shown", "shown"},
      {"<math><mi><![CDATA[x]]></mi></math>", "x", "x"},
      {"<svg><foreignObject><p><![CDATA[hidden]]>y</p></foreignObject></svg>", "y", "y"},
      {"<svg><title><b></svg><![CDATA[hidden]]>x</b></title></svg>", "x", "x"},
      {"<svg><style>.hidden{}</style><script>hidden()</script><text>shown</text></svg>", "shown",
       "shown"},
      {"<svg><p>shown</p><style>.hidden{}</style></svg>", "shown", "shown"},
      {"<svg><style><b>shown</b></style></svg>", "shown", "shown"},
      {"<svg><title>Chart &amp; data</title></svg>", "Chart & data", "Chart & data"},
      {"<svg><title><style>hidden</style>tip</title></svg>", "tip", "tip"},
      {"<math><annotation-xml encoding=\"text/html\"><style>hidden</style></annotation-xml>"
       "</math>shown",
       "shown", "shown"},
      // Named references of the whole table, the legacy ones also without ";"; a name the table
      // lacks is text.
      {"Fish &amp; chips&nbsp;today", "Fish & chips\u00A0today", "Fish & chips\u00A0today"},
      {"&copy 2024 &notit; &amp &foo; &AMP; &Aacute;", "\u00A9 2024 \u00ACit; & &foo; & \u00C1",
       "2024 \u00ACit; & &foo; "},
      {"&NotEqualTilde; &fjlig; &CounterClockwiseContourIntegral;", "\u2242\u0338 fj \u2233",
       "fj \u2233"},
      // Numbers with a browser's replacements.
      {"1990&#150;2000 &#128;5 &#x9f;", "1990\u20132000 \u20AC5 \u0178",
       "1990\u20132000 \u20AC5 \u0178"},
      {"a&#0;b &#xD800; &#1114112; &#129;", "a\uFFFDb \uFFFD \uFFFD \u0081",
       "a\uFFFDb \uFFFD \uFFFD \u0081"},
      {"&#65pple &#x;", "Apple &#x;", "Apple &#x;"},
      // The default name begins at the first letter or digit of the characters shown, references
      // read first.
      {"&#160;Report of the year", "\u00A0Report of the year", "Report of the year"},
      {"&nbsp;Report of the year", "\u00A0Report of the year", "Report of the year"},
      {"&#8220;Report&#8221; of the year", "\u201CReport\u201D of the year",
       "Report\u201D of the year"},
      // The page's bytes read in the encoding its byte-order mark or meta element names.
      {Utf16("<p>Hello world</p>", false), "Hello world", nullptr},
      {Utf16("<p>Hello world</p>", true), "Hello world", nullptr},
      {"\xEF\xBB\xBFReport", "Report", "Report"},
      {"<meta charset=iso-8859-1><p>caf\xE9 \x96 na\xEFve", "caf\u00E9 \u2013 na\u00EFve", nullptr},
      {"<meta charset=windows-1251><p>\xCF\xF0\xE8\xE2\xE5\xF2",
       "\u041F\u0440\u0438\u0432\u0435\u0442", nullptr},
      {"<meta http-equiv=Content-Type content='text/html; charset=shift_jis'><p>\x93\xFA\x96\x7B",
       "\u65E5\u672C", nullptr},
      {"<meta charset=utf-16><p>caf\xC3\xA9", "caf\u00E9", "caf\u00E9"},
  };
  return pages;
}

TEST(ShownWords, TheSearchTakesTheWordsABrowserShowsAndTheNameBeginsWithThem) {
  for (const ShownPage& page : Pages()) {
    EXPECT_EQ(ClippingPlainText(page.page), page.words) << page.page;
    if (page.excerpt) {
      EXPECT_EQ(HtmlClipText(page.page).HtmlExcerpt(), page.excerpt) << page.page;
    }
  }
  const std::vector<std::string> hiddenWords{"hidden", "nbsp", "8220", "160"};
  const WordMatcher matcher(hiddenWords, nullptr);
  for (const ShownPage& page : Pages())
    EXPECT_EQ(matcher.CountHits(ClippingPlainText(page.page)), 0) << page.page;
}

TEST(ShownWords, AnHtml5ParserShowsTheWordsOfTheTable) {
  tamsel::testing::Html5Judge judge(SHOWN_WORDS_JUDGE_SCRIPT, {"--serve"});
  if (!judge.Missing().empty()) GTEST_SKIP() << judge.Missing();
  for (const ShownPage& page : Pages()) {
    const std::optional<std::string> hex = judge.Ask("", page.page);
    ASSERT_TRUE(hex) << "the judge gave no answer: " << page.page;
    std::string words;
    for (size_t i = 0; i + 1 < hex->size(); i += 2)
      words += static_cast<char>(std::stoi(hex->substr(i, 2), nullptr, 16));
    EXPECT_EQ(words, page.words) << page.page;
  }
}

}  // namespace
