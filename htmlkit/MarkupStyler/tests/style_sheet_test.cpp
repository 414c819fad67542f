// The style sheet: default styles, the rule syntax and the meaning of its properties.
#include <gtest/gtest.h>

#include <string>

#include "htmlkit/MarkupStyler/StyleSheet.h"

namespace {

// GoogleTest builds a new fixture for each test, so rules parsed in one test never reach another.
class StyleSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { sheet.InstallDefaults(); }
  // An unknown name fails the test but still yields an empty style, so callers can read its fields
  // without a null check.
  const Style& Get(const char* name) {
    const Style* style = sheet.Lookup(name);
    EXPECT_NE(style, nullptr) << name;
    static const Style kNone;
    return style ? *style : kNone;
  }
  StyleSheet sheet;
};

TEST_F(StyleSheetTest, DefaultStyles) {
  // No flag is set although p has a colour: the flags don't report this default colour.
  EXPECT_EQ(Get("p").flags, 0u);
  EXPECT_EQ(Get("p").colour, 0x646464u);
  EXPECT_EQ(Get("H1").flags, 0x40220u);
  EXPECT_EQ(Get("h1").font.lfHeight, 22);
  EXPECT_EQ(Get("h2").flags, 0x40620u);
  EXPECT_STREQ(Get("h2").font.lfFaceName, "Verdana");
  EXPECT_EQ(Get("h3").font.lfWeight, 700);
  EXPECT_EQ(sheet.Lookup("h4"), nullptr);
}

TEST_F(StyleSheetTest, RulesSetFontWordsInAnyOrderColoursAndNewSelectors) {
  // The p rule comes first because later new selectors start from p as it stands by then.
  sheet.Parse(
      " p {font: 9pt bold \"Verdana\"} warn {color: red} "
      "x {font: Verdana 12pt bold; color: #00ff00} "
      "short {color: #0f0} bad {color: #zz00gg} empty {} after {font: italic}");
  const Style& p = Get("p");
  EXPECT_EQ(p.flags, kStyleSize | kStyleWeight | kStyleFace);
  EXPECT_EQ(p.font.lfHeight, 9);
  EXPECT_EQ(p.font.lfWeight, 700);
  EXPECT_STREQ(p.font.lfFaceName, "Verdana");

  const Style& warn = Get("warn");  // a copy of p with the colour set
  EXPECT_EQ(warn.defined, 1);
  // A COLORREF keeps red in the lowest byte, so red is 0x0000FF here.
  EXPECT_EQ(warn.colour, 0x0000FFu);
  EXPECT_EQ(warn.flags, p.flags | kStyleColour);

  const Style& x = Get("x");
  EXPECT_EQ(x.font.lfHeight, 12);
  EXPECT_EQ(x.font.lfWeight, 700);
  EXPECT_EQ(x.colour, 0x00FF00u);
  EXPECT_EQ(Get("short").colour, 0x00FF00u);
  // A colour that can't be read leaves the flag clear, and parsing goes on to the rules after it.
  EXPECT_FALSE(Get("bad").flags & kStyleColour);
  EXPECT_EQ(Get("empty").flags, p.flags);
  EXPECT_EQ(Get("after").font.lfItalic, 1);
}

TEST_F(StyleSheetTest, ASecondRuleUpdatesTheRecordUntilDefaultsAreInstalledAgain) {
  sheet.Parse("h1 {font: 12}");
  EXPECT_EQ(Get("h1").font.lfHeight, 12);
  sheet.Parse("h1 {color: navy}");
  // The second rule sets only the colour, so the size from the first one stays.
  EXPECT_EQ(Get("h1").font.lfHeight, 12);
  EXPECT_EQ(Get("h1").colour, 0x800000u);
  sheet.InstallDefaults();
  EXPECT_EQ(Get("h1").font.lfHeight, 22);
  EXPECT_FALSE(Get("h1").flags & kStyleColour);
}

// Returning from Parse is the main check here, since a parser that stopped advancing on such input
// would hang.
TEST_F(StyleSheetTest, MalformedSheetsEnd) {
  for (const char* text : {"{{{::;;}}}", "p {font", "p {font: ", ":;", "\"open quote {",
                           "p {font: \"x\" \"y\"; color:}", "}}}} q"}) {
    sheet.Parse(text);
  }
  EXPECT_NE(sheet.Lookup("p"), nullptr);
}

TEST(ColourTest, ValuesNamesAndWeights) {
  EXPECT_EQ(ParseColourValue("#ff8000"), RGB(255, 128, 0));
  EXPECT_EQ(ParseColourValue("ff8000"), RGB(255, 128, 0));
  // Each digit of the short form is doubled: f80 reads as ff8800, which is 255, 136, 0.
  EXPECT_EQ(ParseColourValue("#f80"), RGB(255, 136, 0));
  EXPECT_EQ(ParseColourValue("#ff80"), std::nullopt);
  EXPECT_EQ(ParseColourValue("#gg0000"), std::nullopt);
  EXPECT_EQ(ColourByName("Teal"), 0x808000u);
  EXPECT_EQ(ColourByName("-"), std::nullopt);
  EXPECT_EQ(WeightByWord("DEMI-BOLD"), 600);
  EXPECT_EQ(WeightByWord("void"), std::nullopt);
}

// lfFaceName holds 32 bytes with its terminator. After 30 letters one byte is left, half of the
// next character, so that character is dropped whole and 30 bytes remain.
TEST(FaceNameTest, LongNamesAreCutAtACharacterBoundary) {
  LOGFONT font{};
  std::string face(30, 'a');
  face += "\xC3\xA9\xC3\xA9";  // two 2-byte characters past the 31 bytes that fit
  SetFaceName(&font, face);
  EXPECT_EQ(std::string(font.lfFaceName), std::string(30, 'a'));
}

}  // namespace
