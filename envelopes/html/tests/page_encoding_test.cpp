// How a page's bytes are read: the encoding its meta element declares, as a browser's prescan
// finds it, and ISO-2022-JP decoded as a browser decodes it.
#include <gtest/gtest.h>

#include <string>

#include "envelopes/html/PageEncoding.h"

namespace htmltest {
namespace {

TEST(PageEncodingTest, ThePrescanFindsTheDeclaredEncodingAsABrowserDoes) {
  const struct {
    std::string page;
    std::string label;
  } cases[] = {
      {"<meta charset=\"ISO-2022-JP\">", "iso-2022-jp"},
      {"<meta http-equiv=Content-Type content=\"text/html; charset=csISO2022JP\">", "csiso2022jp"},
      {"<meta/charset=x><meta charset=y>", "x"},
      {"<meta charset=\" utf-8 \">", "utf-8"},
      // A content type without http-equiv, an empty charset: no declaration; the next one counts.
      {"<meta content=\"text/html; charset=x\"><meta charset=y>", "y"},
      {"<meta charset=\"\"><meta charset=y>", "y"},
      // Comments, other tags' values and other "<!" constructs are passed over.
      {"<!-- <meta charset=x> --><meta charset=y>", "y"},
      {"<p title='<meta charset=x>'><meta charset=y>", "y"},
      {"<!x <meta charset=x>><metal charset=x><meta charset=y>", "y"},
      {"<!--><meta charset=y>", "y"},
      // Only the first 1024 bytes are looked at.
      {std::string(1020, ' ') + "<meta charset=x>", ""},
      {"<p>no declaration", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DeclaredEncodingLabel(c.page), c.label) << c.page;
}

TEST(PageEncodingTest, Iso2022JpDecodesAsABrowserDecodesIt) {
  const struct {
    std::string bytes;
    std::string text;
    size_t errors;
  } cases[] = {
      {"a\x1b$B0!\x1b(Bb",
       "a\xE4\xBA\x9C"
       "b",
       0},                                             // JIS X 0208 0x3021
      {"\x1b(I1\x1b(B", "\xEF\xBD\xB1", 0},            // half-width katakana
      {"\x1b(J\\~\x1b(B", "\xC2\xA5\xE2\x80\xBE", 0},  // JIS X 0201 Roman
      // A quote hidden in a character, and a lead byte cut off by the next escape.
      {"a\x1b$B=\"x\x1b(B b", "a\xE5\xB0\xB1\xEF\xBF\xBD b", 1},
      // Bytes outside the set decode to U+FFFD, in double-byte mode even whitespace.
      {"\x1b$B \x1b(B", "\xEF\xBF\xBD", 1},
      // A broken escape sequence reads its bytes again.
      {"\x1bx", "\xEF\xBF\xBDx", 1},
      {"\x1b$x", "\xEF\xBF\xBD$x", 1},
      {"\x1b$", "\xEF\xBF\xBD$", 1},
      // Two escape sequences with nothing between them.
      {"\x1b$B\x1b(Bx", "\xEF\xBF\xBDx", 1},
  };
  for (const auto& c : cases) {
    size_t errors = 0;
    EXPECT_EQ(DecodeIso2022Jp(c.bytes, &errors), c.text) << c.bytes;
    EXPECT_EQ(errors, c.errors) << c.bytes;
  }
}

// The page as it is read: *page when it reads as it is.
std::string Readable(const std::string& page) {
  std::string readable;
  return ReadableBytes(page, &readable) ? readable : page;
}

TEST(PageEncodingTest, PagesAreMadeReadableByteForByte) {
  const std::string mark = "\xEF\xBB\xBF";
  EXPECT_EQ(Readable("<meta charset=iso-2022-jp>\x1b$B0!\x1b(B"),
            mark + "<meta charset=iso-2022-jp>\xE4\xBA\x9C");
  // A page declared so that reads the same as ASCII stays as it is.
  EXPECT_EQ(Readable("<meta charset=iso-2022-jp><p>x"), "<meta charset=iso-2022-jp><p>x");
  // Undeclared: escape sequences that decode cleanly make it ISO-2022-JP, others do not.
  EXPECT_EQ(Readable("<p>\x1b$B0!\x1b(B"), mark + "<p>\xE4\xBA\x9C");
  EXPECT_EQ(Readable("<p>\x1b$B \x1b(B"), "<p>\x1b$B \x1b(B");
  EXPECT_EQ(Readable("<meta charset=utf-8>\x1b$B0!"), "<meta charset=utf-8>\x1b$B0!");
  // A UTF-8 mark keeps the page as it is; a UTF-16 one is dropped.
  EXPECT_EQ(Readable(mark + "<meta charset=iso-2022-jp>\x1b$B0!"),
            mark + "<meta charset=iso-2022-jp>\x1b$B0!");
  EXPECT_EQ(Readable("\xFF\xFE<p>"), "<p>");
  EXPECT_EQ(Readable("\xFE\xFF<p>"), "<p>");

  std::string written = "a\x1b$Bb\x1b";
  EscapeEscapeCharacters(written);
  EXPECT_EQ(written, "a&#27;$Bb&#27;");
}

}  // namespace
}  // namespace htmltest
