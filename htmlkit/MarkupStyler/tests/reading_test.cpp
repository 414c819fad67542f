// Reading markup into the document: the lexical rules, the tree, and what malformed markup
// gives. The document classes are used directly here.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "htmlkit/MarkupStyler/HTMLDoc.h"
#include "htmlkit/MarkupStyler/MarkupInput.h"
#include "htmlkit/MarkupStyler/TagClasses.h"
#include "htmlkit/MarkupStyler/Text.h"

namespace {

std::unique_ptr<HTMLDoc> Read(const std::string& markup) {
  auto doc = std::make_unique<HTMLDoc>();
  MarkupInput input(markup);
  doc->Read(input);
  return doc;
}

// The texts of the words the document shows, in order (after preparing).
std::vector<std::string> Words(HTMLDoc& doc) {
  struct Collect final : WordVisitor {
    void Visit(Word& word) override { texts.push_back(word.text); }
    std::vector<std::string> texts;
  };
  std::vector<std::string> texts;
  doc.Walk([&](HTMLLayout& element) {
    if (auto* text = dynamic_cast<HTMLText*>(&element))
      for (const WordPtr& w : text->words) texts.push_back(w->text);
    if (auto* reference = dynamic_cast<CharacterReference*>(&element))
      for (const WordPtr& w : reference->words) texts.push_back(w->text);
  });
  return texts;
}

std::vector<TagItem> AttributesOf(HTMLDoc& doc) {
  HTMLTag* tag = nullptr;
  doc.Walk([&](HTMLLayout& element) {
    if (!tag) tag = dynamic_cast<HTMLTag*>(&element);
  });
  std::vector<TagItem> attributes;
  for (const TagItem& item : tag->items)
    if (item.attribute) attributes.push_back(item);
  return attributes;
}

using Strings = std::vector<std::string>;

struct ReadingCase {
  const char* markup;
  Strings words;
  const char* text;  // the markup text written back; nullptr: the markup itself
};

TEST(ReadingTest, WordsAndTextOfSmallDocuments) {
  const ReadingCase cases[] = {
      {"ab  \n  cd", {"ab", "cd"}, "ab cd"},
      {" \t\n ", {}, " "},
      {"&lt;&gt;&amp;&#65;&#65", {"<", ">", "A", "A"}, nullptr},
      {"a < b & c", {"a", "<", "b", "&", "c"}, "a &lt; b &#38; c"},
      {"<p>x <span class=y>z</span></p>", {"x", "z"}, nullptr},
      {"<!-- a > b -->c", {"b", "-->c"}, "<!-- a > b --&gt;c"},
      {"<br><hr>after", {"after"}, nullptr},
      {"tail <", {"tail", "<"}, "tail &lt;"},
      {"&#233;t&#233; &#8364; &#150;",
       {"\xC3\xA9", "t", "\xC3\xA9", "\xE2\x82\xAC", "\xE2\x80\x93"},
       nullptr},
      {"a&#0;b &#1114112; &#99999999999;", {"a", "b", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}, nullptr},
      {"<P ALIGN=Left>x</P>", {"x"}, "<p align=Left>x</p>"},
      // Bytes of 0x80 and above are never blanks, whatever a locale says of 0x85 or 0xA0.
      {"\xFF\xA0x\x85y z", {"\xFF\xA0x\x85y", "z"}, nullptr},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.markup);
    auto doc = Read(c.markup);
    EXPECT_EQ(Words(*doc), c.words);
    EXPECT_EQ(doc->Text(), c.text ? c.text : c.markup);
  }
}

TEST(ReadingTest, AttributeValuesAsWordsStringsOrNone) {
  auto cell = Read("<td width=50% align=\"left\">x</td>");
  std::vector<TagItem> attributes = AttributesOf(*cell);
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_NE(dynamic_cast<HTMLWord*>(attributes[0].attribute->value.get()), nullptr);
  EXPECT_EQ(attributes[0].attribute->Value(), "50%");
  EXPECT_NE(dynamic_cast<HTMLString*>(attributes[1].attribute->value.get()), nullptr);
  EXPECT_EQ(attributes[1].attribute->Value(), "left");

  // An unquoted colour starting with a number sign has no value; its digits from the first
  // letter on read as a second attribute.
  auto font = Read("<font color=#ff0000>x</font>");
  attributes = AttributesOf(*font);
  ASSERT_EQ(attributes.size(), 2u);
  EXPECT_EQ(attributes[0].attribute->name->name, "color");
  EXPECT_EQ(attributes[0].attribute->value.get(), nullptr);
  EXPECT_EQ(attributes[1].attribute->name->name, "ff0000");

  auto blanks = Read("<b foo  >x</b>");
  attributes = AttributesOf(*blanks);
  ASSERT_EQ(attributes.size(), 1u);
  EXPECT_EQ(attributes[0].attribute->value.get(), nullptr);
  EXPECT_EQ(blanks->Text(), "<b foo  >x</b>");

  auto reference = Read("<a href='x&lt;y&#65;'>l</a>");
  EXPECT_EQ(AttributesOf(*reference)[0].attribute->Value(), "x<yA");
}

// A tag the vocabulary does not know is kept, opens no block and changes nothing: its content
// is formatted as if it were not there, and it is written back as read.
TEST(ReadingTest, UnknownTagsAreTextNeutral) {
  auto doc = Read("<p>a <blink>b <marquee x=1>c</marquee></blink> d</p>");
  EXPECT_EQ(Words(*doc), (Strings{"a", "b", "c", "d"}));
  EXPECT_EQ(doc->Text(), "<p>a <blink>b <marquee x=1>c</marquee></blink> d</p>");
  ASSERT_EQ(doc->items.size(), 1u);  // everything inside the paragraph's block
  auto* block = doc->items[0]->AsBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_NE(dynamic_cast<HTMLTagPara*>(block->OpeningTag()), nullptr);
  EXPECT_NE(block->ClosingTag(), nullptr);
}

// Crossed and stray end tags never empty the document: an end tag closes the blocks left open
// inside the one it closes; one that closes nothing is kept as written.
TEST(ReadingTest, MismatchedEndTagKeepsTheDocument) {
  auto crossed = Read("<p>a <b>bold</p> after</b>");
  EXPECT_TRUE(crossed->HasContent());
  EXPECT_EQ(Words(*crossed), (Strings{"a", "bold", "after"}));
  EXPECT_EQ(crossed->Text(), "<p>a <b>bold</p> after</b>");
  auto* p = crossed->items[0]->AsBlock();
  ASSERT_NE(p, nullptr);
  auto* b = p->items[2]->AsBlock();
  ASSERT_NE(b, nullptr);
  ASSERT_NE(b->ClosingTag(), nullptr);
  EXPECT_TRUE(b->ClosingTag()->implied);
  EXPECT_FALSE(p->ClosingTag()->implied);

  auto stray = Read("</p>x</br>");
  EXPECT_TRUE(stray->HasContent());
  EXPECT_EQ(Words(*stray), (Strings{"x"}));
  EXPECT_EQ(stray->Text(), "</p>x</br>");

  auto unclosed = Read("<p>never closed");
  auto* block = unclosed->items[0]->AsBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->ClosingTag()->implied);
  EXPECT_EQ(unclosed->Text(), "<p>never closed");
}

TEST(ReadingTest, DeepNestingReadsWritesAndClearsWithoutRecursion) {
  constexpr int kDepth = 200000;
  std::string markup;
  for (int i = 0; i < kDepth; ++i) markup += "<div>";
  markup += "<p>deep</p>";
  for (int i = 0; i < kDepth; ++i) markup += "</div>";
  auto doc = Read(markup);
  EXPECT_EQ(Words(*doc), (Strings{"deep"}));
  EXPECT_EQ(doc->Text(), markup);
  doc->Clear();
  EXPECT_FALSE(doc->HasContent());

  // Unclosed, and closed all at once by a crossing end tag.
  std::string open = "<p>";
  for (int i = 0; i < kDepth; ++i) open += "<b>";
  open += "x</p>";
  auto crossed = Read(open);
  EXPECT_EQ(Words(*crossed), (Strings{"x"}));
}

TEST(ReadingTest, StylesOfTheDocumentMakeTagsAtOnceAndStayForLaterDocuments) {
  auto first = Read("<style> note {color: red} </style><note>x</note>");
  ASSERT_EQ(first->items.size(), 2u);
  auto* note = first->items[1]->AsBlock();
  ASSERT_NE(note, nullptr);
  auto* para = dynamic_cast<HTMLTagPara*>(note->OpeningTag());
  ASSERT_NE(para, nullptr);
  EXPECT_EQ(para->style.colour, 0x0000FFu);

  // The sheet belongs to the formatter: a later document on it knows "note".
  MarkupInput second("<note>y</note>");
  first->Read(second);
  EXPECT_NE(dynamic_cast<HTMLTagPara*>(first->items[0]->AsBlock()->OpeningTag()), nullptr);
}

TEST(ReadingTest, EmptyInputAndTextAlone) {
  EXPECT_FALSE(Read("")->HasContent());
  auto text = Read("just text");
  ASSERT_EQ(text->items.size(), 1u);
  EXPECT_NE(dynamic_cast<HTMLText*>(text->items[0].get()), nullptr);
}

}  // namespace
