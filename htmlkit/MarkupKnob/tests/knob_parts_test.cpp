// The HTML button's arithmetic and its stored properties in every version.
#include <gtest/gtest.h>

#include "htmlkit/MarkupKnob/KnobGeometry.h"
#include "htmlkit/MarkupKnob/KnobState.h"

namespace {

// Each byte rises by 20 and stops at 255, and a zero byte takes the largest amount cut off
// instead. For RGB(250, 0, 100), 250 + 20 overflows by 15, so the zero byte becomes 15. Black
// overflows nothing and stays black.
TEST(KnobGeometryTest, LightenRaisesEachByteAndGivesZeroBytesTheLargestOverflow) {
  struct Case {
    COLORREF in;
    COLORREF out;
  } cases[] = {
      {RGB(250, 0, 100), RGB(255, 15, 120)},
      {RGB(212, 208, 200), RGB(232, 228, 220)},
      {RGB(0, 0, 0), RGB(0, 0, 0)},
      {RGB(255, 255, 0), RGB(255, 255, 20)},
  };
  for (const Case& c : cases) EXPECT_EQ(Lighten(c.in, 20), c.out) << std::hex << c.in;
}

TEST(KnobGeometryTest, ContentRectangleAndSizeAroundContentByButtonType) {
  struct Case {
    SHORT type;
    RECT content;
    SIZE around;  // around 40 x 12 pixels of content
  } cases[] = {
      {kKnobNone, RECT{0, 0, 99, 49}, SIZE{40, 12}},
      {kKnobRadio, RECT{17, 2, 97, 47}, SIZE{59, 16}},
      {kKnobCheck, RECT{17, 2, 97, 47}, SIZE{59, 16}},
      {kKnobPush, RECT{4, 4, 95, 45}, SIZE{48, 20}},
  };
  for (const Case& c : cases) {
    // Edges are inclusive, so a 100 x 50 button runs to 99 and 49. A push button loses 4 on each
    // side (99 - 4 = 95), and its size around 40 x 12 adds the same back: 48 x 20. Radio and check
    // lose 17 on the left and 2 elsewhere, hence 40 + 17 + 2 = 59.
    const RECT r = KnobContentRect(c.type, 100, 50);
    EXPECT_TRUE(EqualRect(r, c.content)) << c.type;
    const SIZE s = KnobSizeForContent(c.type, 40, 12);
    EXPECT_EQ(s.cx, c.around.cx) << c.type;
    EXPECT_EQ(s.cy, c.around.cy) << c.type;
  }
  const SIZE tiny = KnobSizeForContent(kKnobNone, 1, 0);
  EXPECT_EQ(tiny.cx, kKnobMinimumSide);
  EXPECT_EQ(tiny.cy, kKnobMinimumSide);
}

// Bytes of an older version, written field by field.
struct Bytes {
  Bytes& U32(DWORD v) {
    // Low byte first whatever the host's byte order, so 80 is written as 50 00 00 00 in hex.
    for (int i = 0; i < 4; ++i) text.push_back(static_cast<char>(v >> (8 * i)));
    return *this;
  }
  Bytes& I16(SHORT v) {
    text.push_back(static_cast<char>(v & 0xFF));
    text.push_back(static_cast<char>((v >> 8) & 0xFF));
    return *this;
  }
  Bytes& Text(const std::string& s) {
    // A 32-bit length comes before the characters and no terminator follows, so "old" takes 7
    // bytes.
    U32(static_cast<DWORD>(s.size()));
    text += s;
    return *this;
  }
  // Version, extent 80 x 20, caption, enabled, push, sunken, checked, content.
  static Bytes Common(DWORD version) {
    Bytes b;
    b.U32(version).U32(80).U32(20).Text("old").U32(1).I16(kKnobPush).I16(kKnobBorderSunken).U32(1);
    b.Text("Next");
    return b;
  }
  std::string text;
};

TEST(KnobStateTest, TheCurrentVersionRoundTrips) {
  MarkupKnobState state;
  state.cx = 120;
  state.cy = 30;
  state.buttonType = kKnobCheck;
  state.borderStyle = kKnobBorderEtched;
  state.checked = TRUE;
  // The escapes are UTF-8 bytes. Each ends at the next character that is not a hex digit, so a
  // letter from a to f right after one would be absorbed into it.
  state.content = "<p>\xC3\xA9t\xC3\xA9</p>";
  state.colorType = kKnobColorLighter;
  state.sizeConstraint = kKnobKeepLineLayout;
  state.longestLineBegin = 3;
  state.longestLineEnd = 9;
  MarkupKnobState read;
  ASSERT_TRUE(DecodeKnobState(EncodeKnobState(state), &read));
  EXPECT_EQ(read.version, kKnobStateVersion);
  EXPECT_EQ(read.cx, 120);
  EXPECT_EQ(read.buttonType, kKnobCheck);
  EXPECT_EQ(read.borderStyle, kKnobBorderEtched);
  EXPECT_EQ(read.checked, TRUE);
  EXPECT_EQ(read.content, state.content);
  EXPECT_EQ(read.colorType, kKnobColorLighter);
  EXPECT_EQ(read.sizeConstraint, kKnobKeepLineLayout);
  EXPECT_EQ(read.longestLineBegin, 3);
  EXPECT_EQ(read.longestLineEnd, 9);
}

TEST(KnobStateTest, OlderVersionsAreReadByTheirOwnRules) {
  MarkupKnobState s;
  // 1.0: the marked content is read and dropped; no colour type.
  ASSERT_TRUE(DecodeKnobState(Bytes::Common(0x00010000).Text("<b>marked</b>").text, &s));
  // "Next" was written before the marked text, so the extra string must be consumed without
  // replacing the content.
  EXPECT_EQ(s.content, "Next");
  EXPECT_EQ(s.colorType, kKnobColorStandard);
  EXPECT_EQ(s.sizeConstraint, kKnobFitToText);
  // 2.0: the colour type.
  ASSERT_TRUE(DecodeKnobState(Bytes::Common(0x00020000).I16(kKnobColorStatic).text, &s));
  EXPECT_EQ(s.colorType, kKnobColorStatic);
  // 3.0: auto adjust true means constraint 1.
  ASSERT_TRUE(DecodeKnobState(Bytes::Common(0x00030000).I16(1).U32(1).text, &s));
  EXPECT_EQ(s.sizeConstraint, kKnobFitToText);
  EXPECT_EQ(s.buttonType, kKnobPush);
  EXPECT_EQ(s.borderStyle, kKnobBorderSunken);
}

TEST(KnobStateTest, BytesThatEndEarlyOrOverrunAreRefusedAndChangeNothing) {
  // The 4.0 tail is two 16-bit fields and two 32-bit ones, 12 bytes after the 39 common ones, so
  // every cut from 0 to 50 is tried.
  const std::string good =
      Bytes::Common(0x00040000).I16(0).I16(kKnobKeepLineLayout).U32(1).U32(2).text;
  MarkupKnobState s;
  ASSERT_TRUE(DecodeKnobState(good, &s));
  for (size_t cut = 0; cut < good.size(); ++cut) {
    MarkupKnobState untouched;
    untouched.content = "kept";
    EXPECT_FALSE(DecodeKnobState(good.substr(0, cut), &untouched)) << cut;
    EXPECT_EQ(untouched.content, "kept");
  }
  Bytes overrun;
  // The length claims far more than the single byte that follows. Added in 32 bits to the 16 bytes
  // already read it would wrap to 0, so a bounds check written as position plus length would
  // accept it.
  overrun.U32(0x00040000).U32(1).U32(1).U32(0xFFFFFFF0u).text += "x";
  EXPECT_FALSE(DecodeKnobState(overrun.text, &s));
  EXPECT_FALSE(DecodeKnobState(Bytes::Common(0x00000001).text, &s)) << "below version 1.0";
}

}  // namespace
