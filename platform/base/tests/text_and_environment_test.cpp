#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/environment.h"
#include "platform/base/unicode.h"

namespace {

TEST(Unicode, RoundTripsAllPlanes) {
  std::string text = "Grüße, 日本, \xF0\x9F\x98\x80 end";
  std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 17u);  // the emoji takes a surrogate pair
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Unicode, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");                    // truncated sequence at the end
  EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

// Lead bytes F5-FF were taken for the start of a three-byte sequence, so "\xF5\x80\x80" read as
// U+5000 and hid the bytes after it.
TEST(Unicode, BytesThatLeadNoSequenceAreEachAReplacementCharacter) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"F5 with continuation bytes", "\xF5\x80\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F7 BF BF BF (past U+10FFFF)", "\xF7\xBF\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"five-byte form", "\xF8\x88\x80\x80\x80", std::u16string(5, u'\uFFFD')},
      {"six-byte form", "\xFC\x84\x80\x80\x80\x80", std::u16string(6, u'\uFFFD')},
      {"FE and FF", std::string("a\xFE\xFF") + "b", u"a\uFFFD\uFFFDb"},
      {"F5 hiding a slash", "\xF5\x80/x", u"\uFFFD\uFFFD/x"},
      {"a lone continuation byte", std::string("\x80") + "a", u"\uFFFDa"},
      {"C1 overlong", "\xC1\xBF", u"\uFFFD\uFFFD"},
      {"F4 past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"F4 at U+10FFFF", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
      {"EF at U+FFFF", "\xEF\xBF\xBF", u"\uFFFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.wide) << c.what;
}

TEST(Unicode, CaseInsensitiveAscii) {
  EXPECT_TRUE(EqualsNoCase("Software\\Classes", "SOFTWARE\\classes"));
  EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
  EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
}

// Lower case of every script, one code point for one; ASCII as ToLowerAscii; bytes that are no
// UTF-8 stay as they are, and the text keeps its length where the cases are as long.
TEST(Unicode, LowerCaseOfUtf8Text) {
  const struct {
    const char* text;
    const char* lower;
  } cases[] = {
      {"CLIPS Clips clips", "clips clips clips"},
      {"\xC3\x84PFEL \xC3\x89T\xC3\x89", "\xC3\xA4pfel \xC3\xA9t\xC3\xA9"},  // ÄPFEL ÉTÉ
      {"\xCE\x91\xCE\x98\xCE\x97\xCE\x9D\xCE\x91",
       "\xCE\xB1\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1"},  // ΑΘΗΝΑ
      {"\xD0\x9C\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90",
       "\xD0\xBC\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},  // МОСКВА
      {"\xC4\xB0", "i"},  // İ: its simple lower case is one letter
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},  // no case
      {"A\xFF\xC3Z", "a\xFF\xC3z"},                              // malformed bytes kept
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ToLowerUtf8(c.text), c.lower) << c.text;
}

TEST(Environment, ExpandsVariablesAndUserProfile) {
  setenv("TAMSEL_TEST_VAR", "value", 1);
  setenv("HOME", "/home/someone", 1);
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"%USERPROFILE%\\Tamsel", "/home/someone\\Tamsel"},
      {"%userprofile%/db", "/home/someone/db"},
      {"a%TAMSEL_TEST_VAR%b", "avalueb"},
      {"%NO_SUCH_VARIABLE_X%", "%NO_SUCH_VARIABLE_X%"},
      {"100% sure", "100% sure"},
      {"%%TAMSEL_TEST_VAR%", "%value"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandEnvironmentText(c.in), c.out) << c.in;
}

TEST(Environment, ClassicFormAnswersTheSizeFirst) {
  setenv("TAMSEL_TEST_VAR", "value", 1);
  DWORD needed = ExpandEnvironmentStrings("x%TAMSEL_TEST_VAR%", nullptr, 0);
  EXPECT_EQ(needed, 7u);
  char buf[7];
  EXPECT_EQ(ExpandEnvironmentStrings("x%TAMSEL_TEST_VAR%", buf, sizeof buf), 7u);
  EXPECT_STREQ(buf, "xvalue");
}

}  // namespace
