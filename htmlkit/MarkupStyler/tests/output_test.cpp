// What Write gives: RTF (kind 0) and the markup text (kinds 1 and 2); content never becomes
// codes or markup of its own, and a failed write answers a failure.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "Common/tests/memory_stream.h"
#include "htmlkit/MarkupStyler/tests/formatter_fixture.h"

namespace markuptest {
namespace {

using OutputTest = FormatterTest;

// One formatter runs through all the cases. A font or colour table appears only if the document
// uses one, and a colour used twice gets one entry: both red words share \cf0. RTF counts \fs in
// half-points, so the default h1 size of 22 comes out as \fs44.
TEST_F(OutputTest, RtfOfSmallDocuments) {
  struct Case {
    const char* markup;
    const char* rtf;
  };
  const Case cases[] = {
      {"<p>two words</p>",
       "{\\rtf1\\ansi\\deff0{\\stylesheet{\\s0;}}\\ql {\\s0 two words }\\sa180\\par }"},
      {"<p><font color=\"#ff0000\">a</font> <font color=\"#ff0000\" face=Arial>b</font></p>",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0Arial;}}{\\colortbl\\red255\\green0\\blue0;}"
       "{\\stylesheet{\\s0;}}\\ql {\\s0 {\\cf0 a }{\\f0\\cf0 b }}\\sa180\\par }"},
      {"<p><i>x <b>y</b></i></p>",
       "{\\rtf1\\ansi\\deff0{\\stylesheet{\\s0;}}\\ql {\\s0 {\\i x {\\b y }}}\\sa180\\par }"},
      {"<ol><li>one</li></ol>",
       "{\\rtf1\\ansi\\deff0\\par\\sa0\\li320 {\\pntext 1. }{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}"
       "\\pnsp310\\pnhang}one \\par \\pn0\\par\\li0 }"},
      {"<center>c</center><blockquote>q<br>r</blockquote>",
       "{\\rtf1\\ansi\\deff0\\qc c \\li720 q \\sa0\\par\\sa180 r \\li0 }"},
      {"<p><font size=3>s</font></p>",  // 2 × (11 + 3 × 3 - 9)
       "{\\rtf1\\ansi\\deff0{\\stylesheet{\\s0;}}\\ql {\\s0 {\\fs22 s }}\\sa180\\par }"},
      {"<h1>T</h1>",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0Times New Roman;}}{\\stylesheet{\\s0\\b\\f0;}}"
       "\\ql {\\s0\\fs44\\b\\f0 T }\\sa180\\par }"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markup);
    LoadAndFormat(c.markup);
    EXPECT_EQ(Written(0), c.rtf);
  }
}

TEST_F(OutputTest, RtfEscapesBracesBackslashesAndCharactersBeyondAscii) {
  LoadAndFormat("<p>{\\par} b\\c \xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80</p>");
  EXPECT_EQ(Written(0),
            "{\\rtf1\\ansi\\deff0{\\stylesheet{\\s0;}}\\ql {\\s0 \\{\\\\par\\} b\\\\c "
            "\\u233\\'3ft\\u233\\'3f \\u-10179\\'3f\\u-8704\\'3f }\\sa180\\par }");
}

// The same text read back by an RTF reader of the system.
TEST_F(OutputTest, RtfOpensAsTheSameTextInAnRtfReader) {
  if (access("/usr/bin/unrtf", X_OK) != 0) GTEST_SKIP() << "unrtf is not installed";
  LoadAndFormat("<p>text {a} b\\c \xC3\xA9t\xC3\xA9 \xE2\x82\xAC <b>x}y</b></p>");
  std::string file = home() + "/out.rtf";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before unrtf opens it.
  std::ofstream(file) << Written(0);
  std::string command = "/usr/bin/unrtf --html '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string html;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, n);
  ASSERT_EQ(WEXITSTATUS(pclose(pipe)), 0);
  // The reader may write these characters as entities or directly, so both forms are brought to
  // UTF-8 before comparing. No replacement contains its own entity, so the inner loop ends.
  for (auto [from, to] : {std::pair{"&eacute;", "\xC3\xA9"}, std::pair{"&#233;", "\xC3\xA9"},
                          std::pair{"&euro;", "\xE2\x82\xAC"}}) {
    for (size_t at; (at = html.find(from)) != std::string::npos;)
      html.replace(at, std::string(from).size(), to);
  }
  // The bold word is looked for separately, as markup for the bold stands between it and this
  // text.
  EXPECT_NE(html.find("text {a} b\\c \xC3\xA9t\xC3\xA9 \xE2\x82\xAC "), std::string::npos) << html;
  EXPECT_NE(html.find("x}y"), std::string::npos) << html;
}

// A bare < becomes &lt; and a bare & becomes &#38;, while the &lt; already in the source stays as
// it is.
TEST_F(OutputTest, MarkupTextIsTheDocumentAsReadWithTextEscaped) {
  LoadAndFormat("<p class=x>a < b &lt; c & d</p><!-- note -->");
  const std::string text = Written(1);
  EXPECT_EQ(text, "<p class=x>a &lt; b &lt; c &#38; d</p><!-- note -->");
  EXPECT_EQ(Written(2), text);
  // Read back, it shows the same words.
  LoadAndFormat(text);
  // Writing is stable: the escapes of the first pass are not escaped again.
  EXPECT_EQ(Written(1), text);
  formatter->Draw(dc);
  EXPECT_EQ(Recording().Texts(), (std::vector<std::string>{"a", "<", "b", "<", "c", "&", "d"}));
}

TEST_F(OutputTest, OtherKindsWriteNothing) {
  LoadAndFormat("<p>x</p>");
  EXPECT_EQ(Written(7), "");
  EXPECT_EQ(Written(-1), "");
}

// Write passes on the stream's own error code, whereas SaveState turns the same error into E_FAIL.
TEST_F(OutputTest, WriteOnAFailedCopyAnswersAFailure) {
  LoadAndFormat("<p>x</p>");
  commontest::MemoryStream full;
  full.failWith = STG_E_MEDIUMFULL;
  EXPECT_EQ(formatter->Write(&full, 0), STG_E_MEDIUMFULL);
  EXPECT_EQ(formatter->Write(&full, 1), STG_E_MEDIUMFULL);
  EXPECT_EQ(formatter->SaveState(&full), E_FAIL);
  commontest::MemoryStream cut;
  // Both outputs are longer than 3 bytes, so neither fits, and a copy cut short must also count as
  // a failure.
  cut.writeLimit = 3;
  EXPECT_EQ(formatter->Write(&cut, 0), STG_E_WRITEFAULT);
  EXPECT_EQ(formatter->Write(&cut, 2), STG_E_WRITEFAULT);
}

}  // namespace
}  // namespace markuptest
