// Long runs of a message's text made breakable: only the text between tags, never markup, a
// character reference or a style element's content.
#include <gtest/gtest.h>

#include "htmlkit/Balloons/LongRunBreaks.h"

namespace {

TEST(LongRunBreaks, OnlyTheTextBetweenTagsIsMadeBreakable) {
  struct Case {
    const char* html;
    const char* shown;
  };
  const Case cases[] = {
      {"<p>Short words stay whole.</p>", "<p>Short words stay whole.</p>"},
      {"<p>/home/ann/My notes</p>", "<p>/home/<wbr>ann/<wbr>My notes</p>"},
      {"<p>abcdefghij</p>", "<p>a<wbr>b<wbr>c<wbr>d<wbr>e<wbr>f<wbr>g<wbr>h<wbr>i<wbr>j</p>"},
      {"<a href=\"/a/b/c/d/e\">x</a>", "<a href=\"/a/b/c/d/e\">x</a>"},
      {"<style> p {font:/a/b/c} </style>x", "<style> p {font:/a/b/c} </style>x"},
      {"<!-- /a/b/c -->x", "<!-- /a/b/c -->x"},
      {"&quot;bcdefgh", "&quot;<wbr>b<wbr>c<wbr>d<wbr>e<wbr>f<wbr>g<wbr>h"},  // not in "&quot;"
      {"x<b", "x<b"},  // a tag cut short is kept
  };
  for (const Case& c : cases) EXPECT_EQ(WithBreaksInLongRuns(c.html, 8), c.shown) << c.html;
}

}  // namespace
