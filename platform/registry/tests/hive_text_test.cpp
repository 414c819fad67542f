/*
 * Checks that the hive text and the in-memory hive turn into each other without loss, and that
 * text which is cut, altered or malformed is refused. Two tests build a Hive by hand, pass it
 * through FormatHive and ParseHive and compare; the first also pins the exact text to kExample.
 * The third cuts or edits that text and expects ParseHive to give nothing and to say why.
 */
#include "platform/registry/hive_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

RegValue Value(DWORD type, std::string bytes) { return RegValue{type, std::move(bytes)}; }

constexpr char kExample[] =
    "Tamsel Registry Hive, version 1\n"
    "\n"
    "[Software]\n"
    "\n"
    "[Software\\Classes]\n"
    "\n"
    "[Software\\Classes\\.category]\n"
    "@=sz:\"Curator.Category\\0\"\n"
    "\"Flags\"=dword:00000010\n"
    "\"Note\"=sz:\"two\\nlines \\\"quoted\\\" C:\\\\x\"\n"
    "\"Raw\"=hex:00,01,fe\n"
    "\"Search\"=multi:\"a\\0b\\0\\0\"\n"
    "\n"
    "End of Tamsel Registry Hive\n";

TEST(HiveText, WritesTheDocumentedForm) {
  Hive hive;
  // Only the deepest key is made by hand, yet kExample lists Software and Software\Classes too, so
  // the parents must come out as keys. The values are added out of order and still come out by
  // name, the default value first.
  RegValues& key = hive.Create("Software\\Classes\\.category");
  key["Search"] = Value(7, std::string("a\0b\0\0", 5));
  key["Raw"] = Value(3, std::string("\0\x01\xfe", 3));
  key[""] = Value(1, std::string("Curator.Category\0", 17));
  key["Note"] = Value(1, "two\nlines \"quoted\" C:\\x");
  // Little-endian: the bytes 10 00 00 00 are the number 0x10, written as 00000010.
  key["Flags"] = Value(4, std::string("\x10\0\0\0", 4));
  EXPECT_EQ(FormatHive(hive), kExample);
  std::string problem;
  auto parsed = ParseHive(kExample, &problem);
  ASSERT_TRUE(parsed) << problem;
  EXPECT_EQ(*parsed, hive);
}

TEST(HiveText, AnyBytesInNamesAndDataSurvive) {
  std::string every;
  for (int c = 0; c < 256; ++c) every.push_back(static_cast<char>(c));
  Hive hive;
  RegValues& root = hive.Create("");
  // substr(1) leaves the zero byte out of the name, which so holds bytes 1 to 255; the data keeps
  // the zero.
  root[every.substr(1)] = Value(1, every);
  root["\\\"=@"] = Value(2, every + every);
  RegValues& odd = hive.Create("Key [x] \"q\" \xc3\xa9");
  odd["empty"] = Value(3, "");
  odd["none"] = Value(0, std::string("\0", 1));
  odd["qword"] = Value(11, std::string("\1\2\3\4\5\6\7\x08", 8));
  odd["short dword"] = Value(4, "ab");  // never set through the API, still kept whole
  hive.Create("Key [x] \"q\" \xc3\xa9\\Sub\\Deeper");
  std::string problem;
  auto parsed = ParseHive(FormatHive(hive), &problem);
  ASSERT_TRUE(parsed) << problem;
  EXPECT_EQ(*parsed, hive);
}

TEST(HiveText, DamagedFilesAreRefused) {
  // The rows cut or patch this text. rfind("End") finds the end marker, so a patched row still
  // ends properly and fails for the fault it names. The cut at +9 stops after "Raw"=hex, before
  // the colon.
  const std::string good = kExample;
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"header only", "Tamsel Registry Hive, version 1\n"},
      {"cut at a line end", good.substr(0, good.find("\"Raw\""))},
      {"cut inside a line", good.substr(0, good.find("\"Raw\"") + 9)},
      {"end marker without line end", good.substr(0, good.size() - 1)},
      {"newer version", "Tamsel Registry Hive, version 2\n" + good.substr(good.find('\n') + 1)},
      {"not a hive", "REGEDIT4\n" + good.substr(good.find('\n') + 1)},
      {"text after the end", good + "[More]\n"},
      {"unknown escape",
       "Tamsel Registry Hive, version 1\n[K]\n\"a\"=sz:\"\\q\"\n" + good.substr(good.rfind("End"))},
      {"bad dword",
       "Tamsel Registry Hive, version 1\n[K]\n\"a\"=dword:123\n" + good.substr(good.rfind("End"))},
      {"bad hex",
       "Tamsel Registry Hive, version 1\n[K]\n\"a\"=hex:01,\n" + good.substr(good.rfind("End"))},
      {"unclosed string",
       "Tamsel Registry Hive, version 1\n[K]\n\"a\"=sz:\"abc\n" + good.substr(good.rfind("End"))},
      {"value before a key",
       "Tamsel Registry Hive, version 1\n\"a\"=hex:\n" + good.substr(good.rfind("End"))},
      {"value twice", "Tamsel Registry Hive, version 1\n[K]\n\"a\"=hex:\n\"A\"=hex:\n" +
                          good.substr(good.rfind("End"))},
      {"empty key name",
       "Tamsel Registry Hive, version 1\n[K\\\\L]\n" + good.substr(good.rfind("End"))},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseHive(c.text, &problem)) << c.what;
    EXPECT_FALSE(problem.empty()) << c.what;
  }
}

}  // namespace
