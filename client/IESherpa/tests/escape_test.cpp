// EscapeUtf8AsCharRefs, and the automation without a browser or a document.
#include <gtest/gtest.h>

#include "client/IESherpa/IESherpa.h"

namespace {

TEST(EscapeUtf8AsCharRefs, TurnsEachSequenceIntoItsCodePoint) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain <p> & text", "plain <p> & text"}, {"caf\xC3\xA9!", "caf&#233;!"},
      {"\xE2\x82\xAC 5", "&#8364; 5"},          {"\xF0\x9F\x98\x80", "&#128512;"},
      {"\xF4\x8F\xBF\xBF", "&#1114111;"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeUtf8AsCharRefs(c.in), c.out) << c.in;
}

// The scan checks continuation bytes, never reads past the end, never takes the ASCII after a
// broken sequence into it, and has no undefined shift for 0xFE and 0xFF.
TEST(EscapeUtf8AsCharRefs, BrokenSequencesNeverReadPastTheEndOrSwallowAscii) {
  struct Case {
    std::string in;
    const char* out;
  } cases[] = {
      {"x\xE2\x82", "x&#65533;&#65533;"},  // cut short by the end
      {"\303A", "&#65533;A"},              // no continuation: the A stays
      {"\342\202Bc", "&#65533;&#65533;Bc"},
      {"\x80z", "&#65533;z"},  // a lone continuation byte
      {"\xFE\xFF!", "&#65533;&#65533;!"},
      {"\xC0\x80", "&#65533;&#65533;"},              // over-long
      {"\xED\xA0\x80", "&#65533;&#65533;&#65533;"},  // a surrogate
      {"\xF5\x80\x80\x80", "&#65533;&#65533;&#65533;&#65533;"},
      {std::string("\xC3", 1), "&#65533;"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeUtf8AsCharRefs(c.in), c.out) << c.in;
  // The last byte of the buffer is a lead byte: nothing behind it is read (the sanitizer builds
  // see a read past the end).
  std::string tail(1, '\xF0');
  EXPECT_EQ(EscapeUtf8AsCharRefs(std::string_view(tail.data(), 1)), "&#65533;");
}

// Without a browser every operation answers empty; CanCopy answers "cannot copy".
TEST(IESherpaAlone, CanCopyWithoutACommandTargetAnswersCannotCopy) {
  IESherpa sherpa;
  EXPECT_FALSE(sherpa.CanCopy());
  EXPECT_TRUE(sherpa.GetBrowser().IsEmpty());
  EXPECT_TRUE(sherpa.GetDocument().IsEmpty());
  EXPECT_TRUE(sherpa.GetSelectionRange().IsEmpty());
  EXPECT_TRUE(sherpa.GetCommandTarget().IsEmpty());
  EXPECT_FALSE(sherpa.Navigate("tamtest://sync"));
  EXPECT_EQ(sherpa.GetUrl(), "");
  EXPECT_EQ(sherpa.GetLocationName(), "");
  EXPECT_EQ(sherpa.GetSelectionHtml(), "");
  EXPECT_EQ(sherpa.GetAllText(true), "");
  sherpa.SelectAll();
  sherpa.ClearSelection();
  sherpa.Copy();
}

}  // namespace
