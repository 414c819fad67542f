// The HTML element tree of summary pages: written forms, insertion modes (also for large lists),
// and escaping of everything that is not the program's own markup.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "client/HtmlSummary/HtmlElement.h"
#include "platform/base/unicode.h"

namespace {

// The keys of children added one by one with the mode, as the parent writes them (each child is
// a text node written as its key and a comma).
std::string Written(const std::vector<std::string>& keys, int mode) {
  HtmlNodeRef parent = HtmlFragment::Create();
  for (const std::string& key : keys) {
    HtmlNodeRef child = HtmlFragment::Create(key);
    child->AddChild(HtmlTextNode::Create(key + ","), kHtmlAtEnd);
    parent->AddChild(child, mode);
  }
  return parent->Write();
}

TEST(HtmlTreeTest, WrittenForms) {
  EXPECT_EQ(HtmlElement::Create("div")->Write(), "<div></div>\n");
  EXPECT_EQ(HtmlEmptyElement::Create("br", "")->Write(), "<br class= \"\" >");
  HtmlNodeRef div = HtmlElement::Create("div", "box");
  div->AddAttribute(HtmlAttribute::Create("id", "main"));
  div->AddChild(HtmlTextNode::Create("<b>own</b>"), kHtmlAtEnd);
  div->AddChild(HtmlEmptyElement::Create("hr", "line"), kHtmlAtEnd);
  EXPECT_EQ(div->Write(),
            "<div class= \"box\"  id= \"main\" ><b>own</b><hr class= \"line\" ></div>\n");
  EXPECT_EQ(HtmlElement::CreateAnchor("http://a/", "t")->Write(),
            "<a title= \"t\"  href= \"http://a/\" ></a>\n");
  EXPECT_EQ(CreateLink("http://a/", "")->Write(), "<a title= \"\"  href= \"http://a/\" ></a>\n");
  EXPECT_EQ(HtmlElement::CreateAnchor("x", nullptr)->Write(), "<a href= \"x\" ></a>\n");
  EXPECT_FALSE(div->AddChild(HtmlTextNode::Create("lost"), 4));
  EXPECT_FALSE(div->AddChild(HtmlNodeRef(), kHtmlAtEnd));
  EXPECT_FALSE(HtmlTextNode::Create("t")->AddChild(HtmlTextNode::Create("u"), kHtmlAtEnd));
}

TEST(HtmlTreeTest, EscapesNamesTitlesAndUrls) {
  HtmlNodeRef anchor = HtmlElement::CreateAnchor("http://a/?x=1&y=\"2\"><script>", "T<i>\"&");
  anchor->AddChild(HtmlTextNode::FromText("Tom & <Jerry> \"q\""), kHtmlAtEnd);
  EXPECT_EQ(anchor->Write(),
            "<a title= \"T&lt;i&gt;&quot;&amp;\"  href= "
            "\"http://a/?x=1&amp;y=&quot;2&quot;&gt;&lt;script&gt;\" >Tom &amp; &lt;Jerry&gt; "
            "\"q\"</a>\n");
}

TEST(HtmlTreeTest, InsertionModes) {
  const std::vector<std::string> keys = {"beta", "Alpha", "alpha", "", "gamma", "Beta"};
  EXPECT_EQ(Written(keys, kHtmlAtEnd), "beta,Alpha,alpha,,gamma,Beta,");
  EXPECT_EQ(Written(keys, kHtmlAtFront), "Beta,gamma,,alpha,Alpha,beta,");
  // Of two keys that compare equal the one added later stands first.
  EXPECT_EQ(Written(keys, kHtmlAscending), ",alpha,Alpha,Beta,beta,gamma,");
  EXPECT_EQ(Written(keys, kHtmlDescending), "gamma,Beta,beta,alpha,Alpha,,");
  EXPECT_EQ(Written({"beta", "Alpha", "alpha"}, kHtmlAscending), "alpha,Alpha,beta,");
}

// The place of each insertion as the walk over the list finds it, for comparison with the list.
void AddByWalk(std::vector<std::string>& order, const std::string& key, int mode) {
  auto at = order.end();
  if (mode == kHtmlAtFront) at = order.begin();
  if (mode == kHtmlAscending || mode == kHtmlDescending)
    at = std::find_if(order.begin(), order.end(), [&](const std::string& k) {
      const int c = CompareNoCase(k, key);
      return mode == kHtmlAscending ? c >= 0 : c <= 0;
    });
  order.insert(at, key);
}

TEST(HtmlTreeTest, MixedModesKeepTheOrderOfAWalk) {
  std::mt19937 random(7);
  const char* const words[] = {"a", "B", "b", "c", "D", "d", "e", ""};
  for (int round = 0; round < 200; ++round) {
    std::vector<std::string> expected;
    HtmlNodeRef parent = HtmlFragment::Create();
    // Mostly one sorted mode, with ends added now and then, sometimes out of order.
    const int sortedMode = round % 2 ? kHtmlAscending : kHtmlDescending;
    for (int i = 0; i < 30; ++i) {
      const std::string key = words[random() % 8];
      const int pick = static_cast<int>(random() % 10);
      const int mode = pick < 7    ? sortedMode
                       : pick == 7 ? kHtmlAtEnd
                       : pick == 8 ? kHtmlAtFront
                                   : 5 - sortedMode;
      AddByWalk(expected, key, mode);
      HtmlNodeRef child = HtmlFragment::Create(key);
      child->AddChild(HtmlTextNode::Create(key + "|"), kHtmlAtEnd);
      parent->AddChild(child, mode);
    }
    std::string text;
    for (const std::string& key : expected) text += key + "|";
    ASSERT_EQ(parent->Write(), text) << "round " << round;
  }
}

TEST(HtmlTreeTest, TenThousandSortedRowsComeOutInOrder) {
  std::vector<std::string> keys;
  for (int i = 0; i < 10000; ++i) keys.push_back("row " + std::to_string((i * 7919) % 10000));
  HtmlNodeRef table = HtmlElement::Create("table");
  for (const std::string& key : keys) {
    HtmlNodeRef row = HtmlElement::Create("tr", "", key);
    row->AddChild(HtmlTextNode::FromText(key), kHtmlAtEnd);
    table->AddChild(row, kHtmlAscending);
  }
  std::sort(keys.begin(), keys.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  std::string expected = "<table>";
  for (const std::string& key : keys) expected += "<tr>" + key + "</tr>\n";
  expected += "</table>\n";
  EXPECT_EQ(table->Write(), expected);
}

}  // namespace
