// Long runs of a message's text made breakable: read back by the formatter, the message with its
// breaks has the same text, tags, attribute values and title, and every break lies between two
// characters as a reader sees them, whatever markup the characters are written in.
#include <gtest/gtest.h>

#include "htmlkit/Balloons/LongRunBreaks.h"
#include "htmlkit/MarkupStyler/HTMLDoc.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"
#include "testsupport/long_runs.h"

namespace {

using namespace tamsel::testing;

TEST(LongRunBreaks, BreaksGoBetweenTheCharactersOfTexts) {
  struct Case {
    const char* html;
    const char* shown;
  };
  const Case cases[] = {
      {"<p>Short words stay whole.</p>", "<p>Short words stay whole.</p>"},
      {"<p>/home/ann/My notes</p>", "<p>/home/<wbr>ann/<wbr>My notes</p>"},
      {"<p>abcdefghij</p>", "<p>a<wbr>b<wbr>c<wbr>d<wbr>e<wbr>f<wbr>g<wbr>h<wbr>i<wbr>j</p>"},
      {"<a href=\"/a/b/c/d/e\">x</a>", "<a href=\"/a/b/c/d/e\">x</a>"},
      {"<a title=\"1>2\">abcdefghi</a>",
       "<a title=\"1>2\">a<wbr>b<wbr>c<wbr>d<wbr>e<wbr>f<wbr>g<wbr>h<wbr>i</a>"},
      {"<!-- x='>/a/b/c' -->abc", "<!-- x='>/a/b/c' -->abc"},
      // A reference is one character of the text, broken around, never inside.
      {"abcd&lt;efgh", "a<wbr>b<wbr>c<wbr>d<wbr>&lt;<wbr>e<wbr>f<wbr>g<wbr>h"},
      {"&quot;bcdefgh", "&quot;bcdefgh"},  // a reference without a character adds none
      {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e&#769;",
       "e\u0301<wbr>e\u0301<wbr>e\u0301<wbr>e\u0301<wbr>e\u0301<wbr>e\u0301<wbr>e\u0301<wbr>"
       "e\u0301<wbr>e&#769;"},
      {"abcde<b>fghij</b>", "abcde<b>fghij</b>"},  // a tag ends a run
      {"x<b", "x<b"},                              // a tag cut short is kept
  };
  for (const Case& c : cases) EXPECT_EQ(WithBreaksInLongRuns(c.html, 8), c.shown) << c.html;
}

// What the formatter reads from a message: its text (texts and the characters of references, in
// the formatter's order), its tags as written with their attributes' values, its title, the words
// it joins without a gap, and where in the text a "wbr" tag lies (left out of the rest).
struct FormatterReading {
  std::string text;
  std::vector<std::string> tags;
  std::string title;
  std::vector<std::string> joinedWords;
  std::vector<size_t> breaks;
};

FormatterReading ReadAsTheFormatter(const std::string& html) {
  HTMLDoc doc;
  MarkupInput input(html);
  doc.Read(input);
  FormatterReading read;
  HTMLDoc::VisitItems(doc.items, false, [&](HTMLElt& element) {
    if (auto* text = dynamic_cast<HTMLText*>(&element)) {
      read.text += text->text;
    } else if (auto* reference = dynamic_cast<CharacterReference*>(&element)) {
      read.text += reference->Character();
    } else if (auto* tag = dynamic_cast<HTMLTag*>(&element)) {
      if (tag->Name() == "wbr" && tag->openToken == "<") {
        read.breaks.push_back(read.text.size());
        return;
      }
      std::string written;
      tag->AppendText(&written);
      tag->ForEachAttribute([&](const std::string& name, const std::string& value) {
        written += " [" + name + "=" + value + "]";
      });
      read.tags.push_back(written);
      if (auto* title = dynamic_cast<HTMLTagTitle*>(tag)) read.title = title->text;
    }
  });
  doc.Walk([&](HTMLLayout& element) {
    std::vector<WordPtr>* words = nullptr;
    if (auto* text = dynamic_cast<HTMLText*>(&element)) words = &text->words;
    if (auto* reference = dynamic_cast<CharacterReference*>(&element)) words = &reference->words;
    if (!words) return;
    for (const WordPtr& word : *words) {
      if (read.joinedWords.empty() || word->precededByBlank)
        read.joinedWords.push_back(word->text);
      else
        read.joinedWords.back() += word->text;
    }
  });
  return read;
}

constexpr char kStyle[] = "<style> p {font: 9pt bold \"Verdana\"} </style>";

std::vector<LongRun> MessagesWithLongRuns() {
  const std::string path = "/home/ann/" + Repeated("abcdefghij", 5);
  std::vector<LongRun> messages = {
      {"a quoted title holding \">\"",
       "<p><a href=\"" + path + "\" title=\"1 > 0 and " + path + "\">" + path + "</a></p>"},
      {"a single-quoted link holding \">\"",
       "<p><a href='" + path + ">" + path + "'>" + path + "</a></p>"},
      {"unquoted values",
       "<p><font color=red face=Verdana" + Repeated("abcdefghij", 4) + ">" + path + "</font></p>"},
      {"a comment holding a quoted \">\"",
       "<!-- note=\"a>" + path + "\" -->" + "<p>" + path + "</p>"},
      {"a title element", "<title>" + path + "</title><p>" + path + "</p>"},
      {"references in a run", "<p>" + Repeated("ab&eacute;cd&lt;ef&#233;gh&#769;", 5) + "</p>"},
      {"a flag and an accent written as references",
       "<p>" + Repeated("&#127467;&#127479;e&#769;", 20) + "</p>"},
      {"\"<\" and \"&\" that start nothing", "<p>" + Repeated("a<3&&b< &<=c", 5) + "</p>"},
      {"a \"<\" kept past a tag", "<p>" + Repeated("x<<b>yyyyyyyyyyyy</b>", 3) + "</p>"},
      {"a run after \"x < y\"", "<p>1 < 2 and " + path + " > 0</p>"},
  };
  for (const LongRun& run : LongRuns())
    messages.push_back({run.name, "<p>The file \"" + run.text + "\" cannot be opened.</p>"});
  return messages;
}

TEST(LongRunBreaks, TheFormatterReadsTheSameMessageBrokenBetweenGraphemeClusters) {
  for (const LongRun& message : MessagesWithLongRuns()) {
    SCOPED_TRACE(message.name);
    const std::string html = kStyle + message.text;
    const std::string shown = WithBreaksInLongRuns(html, 8);
    const FormatterReading before = ReadAsTheFormatter(html);
    const FormatterReading after = ReadAsTheFormatter(shown);
    ASSERT_TRUE(before.breaks.empty());
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.tags, before.tags);
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.joinedWords, before.joinedWords);
    EXPECT_FALSE(after.breaks.empty());
    for (size_t at : after.breaks)
      EXPECT_TRUE(AtGraphemeBoundary(after.text, at)) << at << " in " << shown;
  }
}

}  // namespace
