// Where long runs of a message's text may break: after separators, and between the characters
// of long pieces, a character being what a reader takes for one.
#include "platform/ui/line_breaks.h"

#include <gtest/gtest.h>

#include "testsupport/long_runs.h"

namespace {

using namespace tamsel::testing;

TEST(LineBreaks, InsideLongRunsAfterSeparatorsAndEveryFewCharacters) {
  struct Case {
    const char* text;
    std::vector<size_t> breaks;
  };
  const Case cases[] = {
      {"", {}},
      {"a few short words", {}},
      {"/home/ann/My notes", {6, 10}},  // not after the first "/", nor at a blank
      {"C:\\Docs\\", {3}},              // nor after the last
      {"abcdefgh ijklmnop", {}},        // pieces of the longest length stay whole
      {"abcdefghij", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"ab/cdefghijk z", {3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4",
       {2, 4, 6, 8, 10, 12, 14, 16}},  // characters, not bytes
      // A letter and its combining accent are one character: nine of them are a long piece.
      {"a\u0301a\u0301a\u0301a\u0301a\u0301a\u0301a\u0301a\u0301a\u0301",
       {3, 6, 9, 12, 15, 18, 21, 24}},
      {"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", {}},  // eight are not
      {"ab/cd", {3}},
      {"ab/\u0338cd", {}},  // "/" with an overlay is no separator
      {"\xff\xfe"
       "abcdefg",
       {1, 2, 3, 4, 5, 6, 7, 8}},  // a malformed byte is a character
  };
  for (const Case& c : cases) EXPECT_EQ(BreaksInLongRuns(c.text, 8), c.breaks) << c.text;
  // Where the drawing breaks after separators itself, only the breaks of runs without them.
  EXPECT_EQ(BreaksInLongRuns("ab/cd/efghijklm", 8, SeparatorBreaks::kDrawnAnyway),
            (std::vector<size_t>{7, 8, 9, 10, 11, 12, 13, 14}));
}

// A cut (a tag between two texts) ends a run as a blank does, without a break there; one inside
// a character ends the run after that character.
TEST(LineBreaks, CutsEndRuns) {
  EXPECT_EQ(BreaksInLongRuns("abcdefghijklmnop", 8, SeparatorBreaks::kListed, {8}),
            (std::vector<size_t>{}));
  EXPECT_EQ(BreaksInLongRuns("abcdefghijklmnop", 8, SeparatorBreaks::kListed, {4}),
            (std::vector<size_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(BreaksInLongRuns("ab/cd", 8, SeparatorBreaks::kListed, {3}), (std::vector<size_t>{}));
  EXPECT_EQ(BreaksInLongRuns("xe\u0301abcdefghi", 8, SeparatorBreaks::kListed, {2}),
            (std::vector<size_t>{5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST(LineBreaks, LongRunsBreakOnlyBetweenGraphemeClusters) {
  for (const LongRun& run : LongRuns()) {
    SCOPED_TRACE(run.name);
    const std::vector<size_t> breaks = BreaksInLongRuns(run.text, 8);
    EXPECT_FALSE(breaks.empty());
    for (size_t at : breaks) EXPECT_TRUE(AtGraphemeBoundary(run.text, at)) << at;
  }
}

}  // namespace
