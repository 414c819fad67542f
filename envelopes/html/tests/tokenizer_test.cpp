// The tokenizer and its tree: what each construct reads as, how it is written back, and the
// input that must never break it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "envelopes/html/HTMLReferences.h"
#include "envelopes/html/LinkTags.h"
#include "envelopes/html/tests/html_test_support.h"

namespace htmltest {
namespace {

using namespace std::string_literals;

struct WriteBack {
  std::string input;
  std::string written;
};

// Everything is written back as read, but for the changes each row shows.
TEST(TokenizerTest, WritesBackWhatItReadsButForTheStatedChanges) {
  const WriteBack cases[] = {
      {"", ""},
      {"a < b & c", "a < b & c"},
      {"<P CLASS=Big>x</P>", "<p class=Big>x</p>"},
      {"<IMG SRC=pic.gif Alt='A'>", "<img src=pic.gif alt='A'>"},
      {"&Scaron;&scaron;", "&Scaron;&scaron;"},
      {"&AMP; &amp &amp; &nbsp;", "&AMP; &amp &amp; &nbsp;"},
      {"&#65;&#065;&#;", "&#65;&#65;&#0;"},
      {"&#65x", "&#65x"},
      {"&#", "&#0"},
      {"<!-- <b>x</b> -->", "<!-- <b>x</b> -->"},
      {"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">",
       "<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">"},
      {"<a href='x.html' title=\"a>b\">", "<a href='x.html' title=\"a>b\">"},
      {"<img src=/pic.gif>", "<img src=/pic.gif>"},
      {"<a title=\"never closed", "<a title=\"never closed\""},
      {"<a title='never closed", "<a title='never closed\""},
      {"x&<b>y<", "x&<b>y<"},
      {"<br/><input type=checkbox checked />", "<br/><input type=checkbox checked />"},
      {"<?xml version=\"1.0\"?><P>", "<?xml version=\"1.0\"?><p>"},
      {"<td a = 1 b= \"2\" c =x>", "<td a = 1 b= \"2\" c =x>"},
  };
  for (const WriteBack& c : cases) EXPECT_EQ(RoundTrip(c.input), c.written) << c.input;
}

TEST(TokenizerTest, TextRunsBeginAtEveryStrayAngleBracketOrAmpersand) {
  Ptr<HTMLPage> page = ParsePage("a < b & c");
  ASSERT_EQ(page->Children().size(), 3u);
  EXPECT_EQ(page->Children()[0]->Text(), "a ");
  EXPECT_EQ(page->Children()[1]->Text(), "< b ");
  EXPECT_EQ(page->Children()[2]->Text(), "& c");
  EXPECT_TRUE(ParsePage("")->Children().empty());
}

TEST(TokenizerTest, NamedReferencesDecodeThroughTheTableWithCaseCounting) {
  struct Case {
    std::string text;
    std::string plain;
  };
  const Case cases[] = {
      {"&Scaron;", "\xC5\xA0"},
      {"&scaron;", "\xC5\xA1"},
      {"&amp;", "&"},
      {"&amp", "&"},
      {"&ensp;", "\xE2\x80\x82"},
      {"&rsaquo;", "\xE2\x80\xBA"},
      // Names the table lacks, and table names in another case, stay as written.
      {"&AMP;", "&AMP;"},
      {"&nbsp;", "&nbsp;"},
      {"&euro;", "&euro;"},
  };
  for (const Case& c : cases) {
    Ptr<HTMLPage> page = ParsePage(c.text);
    ASSERT_EQ(page->Children().size(), 1u) << c.text;
    EXPECT_EQ(page->Children()[0]->Class(), HTMLClass::kSpecialName);
    EXPECT_EQ(page->Children()[0]->PlainText(), c.plain) << c.text;
    EXPECT_EQ(page->Children()[0]->Text(), c.text);
  }
}

TEST(TokenizerTest, HexadecimalReferencesAreWrittenBackAsRead) {
  for (const char* text : {"&#x41;", "&#X0041;", "&#x41", "&#xzz", "&#x;", "<a title=\"&#x26;\">"})
    EXPECT_EQ(RoundTrip(text), text);
  Ptr<HTMLPage> page = ParsePage("&#x41;");
  ASSERT_EQ(page->Children().size(), 1u);
  EXPECT_EQ(static_cast<HTMLSpecialNum*>(page->Children()[0].get())->Number(), 0x41);
}

TEST(TokenizerTest, NumbersBeyondTwoToThe31AreClamped) {
  EXPECT_EQ(RoundTrip("&#2147483647;"), "&#2147483647;");
  EXPECT_EQ(RoundTrip("&#2147483648;"), "&#2147483647;");
  EXPECT_EQ(RoundTrip("&#" + std::string(5000, '9') + ";"), "&#2147483647;");
  Ptr<HTMLPage> page = ParsePage("&#x" + std::string(40, 'F') + ";");
  EXPECT_EQ(static_cast<HTMLSpecialNum*>(page->Children()[0].get())->Number(), 2147483647);
}

TEST(TokenizerTest, AnEmbeddedNulDoesNotEndThePage) {
  const std::string page = "a\0<b c=\"\0\">\0&amp;\0</b>\0"s;
  EXPECT_EQ(RoundTrip(page), page);
  Ptr<HTMLPage> parsed = ParsePage(page);
  ASSERT_EQ(parsed->Children().size(), 3u);
  EXPECT_EQ(parsed->Children()[2]->Text(), "\0"s);
}

// Input that ends inside a construct is written back (see the table above) and never read
// past its end; run under AddressSanitizer this checks every read.
TEST(TokenizerTest, InputEndingInsideAConstructNeverReadsPastItsEnd) {
  const WriteBack cases[] = {
      {"<", "<"},
      {"&", "&"},
      {"</", "</"},
      {"<!", "<!"},
      {"<?", "<?"},
      {"&#", "&#0"},
      {"&#x", "&#x"},
      {"&a", "&a"},
      {"<a", "<a"},
      {"<a ", "<a "},
      {"<a b", "<a b"},
      {"<a b ", "<a b "},
      {"<a b=", "<a b="},
      {"<a b= ", "<a b= "},
      {"<a b=\"", "<a b=\"\""},
      {"<a b=c", "<a b=c"},
      {"<!--", "<!--"},
      {"<!-- x -", "<!-- x -"},
      {"<!-- x --", "<!-- x --"},
      {"<!doctype", "<!doctype"},
      {"<script>", "<script>"},
      {"<script>x</scr", "<script>x</scr"},
  };
  for (const WriteBack& c : cases) {
    // A copy of exactly the input's bytes, so that a read past them is a read past the block.
    std::vector<char> bytes(c.input.begin(), c.input.end());
    EXPECT_EQ(RoundTrip(std::string_view(bytes.data(), bytes.size())), c.written) << c.input;
  }
}

TEST(TokenizerTest, EndTagsCloseTheInnermostBlockOfTheirName) {
  Ptr<HTMLPage> page = ParsePage("<div><p>x</div>y<img src=a.gif>");
  ASSERT_EQ(page->Children().size(), 3u);
  ASSERT_EQ(page->Children()[0]->Class(), HTMLClass::kBlock);
  auto* div = static_cast<HTMLBlock*>(page->Children()[0].get());
  EXPECT_EQ(div->StartTag()->NameText(), "div");
  // A container's start tag is the first child of its own block; the end tag stays inside.
  EXPECT_EQ(div->Children()[0].get(), div->StartTag());
  ASSERT_EQ(div->Children().size(), 2u);
  auto* p = static_cast<HTMLBlock*>(div->Children()[1].get());
  EXPECT_EQ(p->OutputText(), "<p>x</div>");
  EXPECT_EQ(page->Children()[1]->Text(), "y");
  // An empty element opens no block.
  EXPECT_EQ(page->Children()[2]->Class(), HTMLClass::kTag);
  EXPECT_EQ(page->Children()[2]->Parent(), page.get());
  // An end tag without an open block of its name closes nothing.
  Ptr<HTMLPage> stray = ParsePage("<b></i>x");
  ASSERT_EQ(stray->Children().size(), 1u);
  EXPECT_EQ(static_cast<HTMLBlock*>(stray->Children()[0].get())->Children().size(), 3u);
}

// Every tag of the page in document order, as "name[attribute=value ...]" (a value as written,
// "attribute=" for a "=" without a value, "attribute" without a "="), end tags as "/name".
std::vector<std::string> TagsOf(const HTMLBlock& block) {
  std::vector<std::string> tags;
  for (const Ptr<HTMLChild>& child : block.Children()) {
    if (child->Class() == HTMLClass::kBlock) {
      for (std::string& tag : TagsOf(static_cast<const HTMLBlock&>(*child)))
        tags.push_back(std::move(tag));
      continue;
    }
    if (child->Class() != HTMLClass::kTag) continue;
    const auto& tag = static_cast<const HTMLTag&>(*child);
    if (tag.Opening() != "<" && tag.Opening() != "</") continue;
    std::string text = (tag.Opening() == "</" ? "/" : "") + std::string(tag.NameText());
    std::vector<HTMLAttribute*> attributes = tag.Attributes();
    if (!attributes.empty()) {
      text += '[';
      for (size_t i = 0; i < attributes.size(); ++i) {
        if (i) text += ' ';
        text += attributes[i]->NameText();
        if (attributes[i]->HasEquals()) text += "=" + attributes[i]->ValueText(false);
      }
      text += ']';
    }
    tags.push_back(text);
  }
  return tags;
}

// Tag names, attribute names, values, whitespace and comments read as the HTML tokenization rules
// read them; each row is a form that a reading of its own once took differently from a browser.
TEST(TokenizerTest, TagsAndAttributesReadAsTheTokenizationRulesSay) {
  struct Case {
    std::string text;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      // A tag name runs to whitespace, "/" or ">".
      {"<p#x=\"><img src=x onerror=alert(1)>", {"p#x=\"", "img[src=x onerror=alert(1)]"}},
      // An attribute name may begin with any character but whitespace, "/" and ">".
      {"<embed 1=\">\"src=g>", {"embed[1=> src=g]"}},
      {"<a =b=c \"d' <e>", {"a[=b=c \"d' <e]"}},
      // A vertical tab is no whitespace.
      {"<script\v><img src=x onerror=alert(1)></script>",
       {"script\v", "img[src=x onerror=alert(1)]", "/script"}},
      {"<img src=x c=\v onerror=alert(1)>", {"img[src=x c=\v onerror=alert(1)]"}},
      // An unquoted value runs to whitespace or ">", quotes and "=" included.
      {"<img src=q alt=/a=\"b onerror=alert(1) c\">",
       {"img[src=q alt=/a=\"b onerror=alert(1) c\"]"}},
      {"<img alt=&a=\"b onerror=x>", {"img[alt=&a=\"b onerror=x]"}},
      {"<hr title=/Pic.gif size=2>", {"hr[title=/Pic.gif size=2]"}},
      {"<iframe src=/x&quot;;alert(1);&quot;/onload= >",
       {"iframe[src=/x&quot;;alert(1);&quot;/onload=]"}},
      // "=" before ">" gives no value; "/" separates attributes.
      {"<script a=>alert(1)</script>", {"script[a=]", "/script"}},
      {"<a/b=c/d>", {"a[b=c/d]"}},
      {"<a b=\"c\"d=e/>", {"a[b=c d=e/]"}},
      // A comment ends at its first "-->", whatever looks like markup before it.
      {"<!--c><textarea>--><img src=x onerror=alert(1)></textarea>",
       {"img[src=x onerror=alert(1)]", "/textarea"}},
      {"<!---><b>", {"b"}},
      // Raw text ends at its end tag only; a script's "<!--<script>" part runs past one.
      {"<title><b></title ><i>", {"title", "/title", "i"}},
      {"<script><!--<script></script><b></script><i>", {"script", "/script", "i"}},
      {"<script><!--</script><b>", {"script", "/script", "b"}},
      {"<noscript><b></noscript>", {"noscript", "b", "/noscript"}},
  };
  for (const Case& c : cases) {
    Ptr<HTMLPage> page = ParsePage(c.text);
    EXPECT_EQ(TagsOf(*page), c.tags) << ::testing::PrintToString(c.text);
    EXPECT_EQ(page->OutputText(), c.text);
  }
}

TEST(TokenizerTest, CommentsAndDeclarationsEndWhereABrowserEndsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> children;  // the page's children, written
  };
  const Case cases[] = {
      {"<!-- <b> -->x", {"<!-- <b> -->", "x"}},
      {"<!-->x", {"<!-->", "x"}},
      {"<!-- a --!>x", {"<!-- a --!>", "x"}},
      {"<!--x-->y", {"<!--x-->", "y"}},
      {"<!x a=\"><b>\">", {"<!x a=\">", "<b>\">"}},
      {"</ x>y", {"</ x>", "y"}},
      {"</>y", {"</>", "y"}},
      {"<?php echo 1 ?>y", {"<?php echo 1 ?>", "y"}},
      {"<!-- x -", {"<!-- x -"}},
      {"<!---->x", {"<!---->", "x"}},
      {"<!--->x", {"<!--->", "x"}},
      {"<!-- a --->x", {"<!-- a --->", "x"}},
      {"<!--<!-->x", {"<!--<!-->", "x"}},
      {"<!DocType html>x", {"<!doctype html>", "x"}},
      {"<![CDATA[x]]>y", {"<![cdata[x]]>", "y"}},
  };
  for (const Case& c : cases) {
    Ptr<HTMLPage> page = ParsePage(c.text);
    std::vector<std::string> written;
    for (const Ptr<HTMLChild>& child : page->Children()) written.push_back(child->OutputText());
    EXPECT_EQ(written, c.children) << c.text;
  }
}

TEST(TokenizerTest, ScriptAndStyleTextIsNotMarkup) {
  const std::string text =
      "<script>if (a<b && c>d) x = \"<a href='y'>&amp;\";</script ><style>p{}<!--</style>"
      "<svg><style><b>x</b></style></svg>";
  Ptr<HTMLPage> page = ParsePage(text);
  EXPECT_EQ(page->OutputText(), text);
  auto* script = static_cast<HTMLBlock*>(page->Children()[0].get());
  ASSERT_EQ(script->Children().size(), 3u);
  EXPECT_EQ(script->Children()[1]->Text(), "if (a<b && c>d) x = \"<a href='y'>&amp;\";");
  auto* style = static_cast<HTMLBlock*>(page->Children()[1].get());
  EXPECT_EQ(style->Children()[1]->Text(), "p{}<!--");
  // Inside svg too: whether a browser reads it as text depends on its tree, and the written page
  // escapes what would differ (see the link rewriting's tests).
  auto* svg = static_cast<HTMLBlock*>(page->Children()[2].get());
  auto* svgStyle = static_cast<HTMLBlock*>(svg->Children()[1].get());
  EXPECT_EQ(svgStyle->Children()[1]->Text(), "<b>x</b>");
}

TEST(TokenizerTest, StringValuesKeepTheirPartsAndDecodeNamedReferences) {
  Ptr<HTMLPage> page = ParsePage("<a href=\"q?a=1&amp;b=2&c=3&#38;d\">");
  auto* tag =
      static_cast<HTMLTag*>(page->Children()[0]->Class() == HTMLClass::kBlock
                                ? static_cast<HTMLBlock*>(page->Children()[0].get())->StartTag()
                                : nullptr);
  ASSERT_NE(tag, nullptr);
  HTMLAttribute* href = tag->FirstAttribute("HREF");
  ASSERT_NE(href, nullptr);
  EXPECT_EQ(href->ValueText(false), "q?a=1&amp;b=2&c=3&#38;d");
  EXPECT_EQ(href->ValueText(true), "q?a=1&b=2&c=3&#38;d");
}

TEST(TokenizerTest, ValuesAreReplacedInAFormThatReadsBack) {
  Ptr<HTMLPage> page = ParsePage("<img a=\"x\" b=y c d='z'/>");
  auto* tag = static_cast<HTMLTag*>(page->Children()[0].get());
  tag->FirstAttribute("a")->SetValueText("say \"hi\" & <go>");
  tag->FirstAttribute("b")->SetValueText("my file.png");
  tag->FirstAttribute("c")->SetValueText("plain");
  tag->FirstAttribute("d")->SetValueText("");
  EXPECT_TRUE(tag->AddAttribute("orgsrc", "a\"b"));
  EXPECT_EQ(tag->OutputText(),
            "<img a=\"say &quot;hi&quot; &amp; &lt;go&gt;\" b=\"my file.png\" c=plain d=\"\"/"
            " orgsrc=\"a&quot;b\">");
  EXPECT_EQ(tag->FirstAttribute("a")->ValueText(true), "say \"hi\" & <go>");
  EXPECT_EQ(tag->LastAttribute("orgsrc")->NameText(), "orgsrc");
  tag->FirstAttribute("b")->Rename("orgHref");
  EXPECT_EQ(tag->FirstAttribute("orghref")->NameText(), "orgHref");

  // A word given text that cannot stand unquoted writes it as references.
  HTMLWord word{PageOwner()};
  word.SetValue("  a b&c  ");
  EXPECT_EQ(word.Text(), "a&#32;b&amp;c");
}

TEST(TokenizerTest, LabelsNameTheClassAndWhatItHolds) {
  Ptr<HTMLPage> page = ParsePage("<p>x&amp;&#38;<img src=a></p><!-- c --><!doctype html>");
  auto* p = static_cast<HTMLBlock*>(page->Children()[0].get());
  EXPECT_EQ(page->DebugLabel(), "HTMLPage:<n/a>");
  EXPECT_EQ(p->DebugLabel(), "HTMLBlock:HTMLTag:p");
  EXPECT_EQ(p->Children()[1]->DebugLabel(), "HTMLText:x");
  EXPECT_EQ(p->Children()[2]->DebugLabel(), "HTMLSpecialName:HTMLName:amp");
  EXPECT_EQ(p->Children()[3]->DebugLabel(), "HTMLSpecialNum:HTMLNumber:38");
  EXPECT_EQ(p->Children()[4]->DebugLabel(), "HTMLSourceTag:img");
  EXPECT_EQ(p->Children()[5]->DebugLabel(), "HTMLEndTag:p");
  EXPECT_EQ(page->Children()[1]->DebugLabel(), "HTMLCommentTag:--");
  EXPECT_EQ(page->Children()[2]->DebugLabel(), "HTMLSpecialTag:doctype");
  EXPECT_EQ(HTMLElt(PageOwner()).DebugLabel(), "HTMLElt:");
}

TEST(TokenizerTest, ShowInTreeAddsEveryElementUnderItsContainer) {
  struct Sink : HTMLTreeSink {
    void* AddItem(const std::string& label, void* parent) override {
      items.push_back({label, parent});
      return reinterpret_cast<void*>(items.size());
    }
    std::vector<std::pair<std::string, void*>> items;
  } sink;
  ParsePage("<p a=\"1\">x</p>")->ShowInTree(sink, nullptr);
  ASSERT_GE(sink.items.size(), 4u);
  EXPECT_EQ(sink.items[0].first, "HTMLPage:<n/a>");
  EXPECT_EQ(sink.items[1].first, "HTMLBlock:HTMLTag:p");
  EXPECT_EQ(sink.items[1].second, reinterpret_cast<void*>(1));
  EXPECT_EQ(sink.items[2].first, "HTMLTag:p");
  EXPECT_EQ(sink.items[2].second, reinterpret_cast<void*>(2));
}

// 10^6 unclosed tags: parsing, every pass, writing and destruction work without a recursion
// as deep as the page.
TEST(TokenizerTest, AMillionUnclosedTagsNeedNoDeepRecursion) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += i % 2 ? "<div>" : "<a href=x>";
  text += "end";
  Ptr<HTMLPage> page = ParsePage(text);
  page->ResolveLinks();
  page->MapSources();
  page->MakeInert();
  EXPECT_EQ(page->OutputText(), text);
  page.Release();
  // A block that a caller still holds outlives the page.
  Ptr<HTMLPage> again = ParsePage("<div><div><div>x");
  Ptr<HTMLChild> inner = static_cast<HTMLBlock*>(again->Children()[0].get())->Children()[1];
  again.Release();
  EXPECT_EQ(inner->OutputText(), "<div><div>x");
}

TEST(TokenizerTest, ParsingAgainReplacesThePage) {
  Ptr<HTMLPage> page = ParsePage("<b>one</b>");
  page->ParseString("two");
  EXPECT_EQ(page->OutputText(), "two");
}

}  // namespace
}  // namespace htmltest
