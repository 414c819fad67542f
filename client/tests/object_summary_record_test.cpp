// The record in which the object summaries come back from the server's process.
#include <gtest/gtest.h>

#include "client/ObjectSummary.h"

namespace {

constexpr GUID kFirst = MakeGuid("{C0000001-0000-4000-8000-000000000001}");
constexpr GUID kSecond = MakeGuid("{C0000002-0000-4000-8000-000000000002}");
constexpr GUID kParent = MakeGuid("{C0000003-0000-4000-8000-000000000003}");

// Between them the entries cover a web, a file and an object that did not open, whose other fields
// keep their defaults. The texts hold the record's own separators, ";" and ":", so a reader that
// split on them instead of using the stored lengths would fail.
std::vector<ObjectSummary> TwoSummaries() {
  ObjectSummary web;
  web.id = kFirst;
  web.opened = true;
  web.kind = ItemKind::kWeb;
  web.indexedName = "News 12:3; \"quoted\" <b>";
  web.name = web.indexedName;
  web.indexUri = "file:///clips/a/index.htm";
  web.linkOnly = true;
  web.mappedPath = "/clips/a";
  web.sourceUrl = "http://example.test/?a=1;b=2:3";
  web.time = 4294967295;
  web.parentIds = {kParent, kSecond};
  // This makes 315 bytes with a line break, a tab and a two-byte UTF-8 letter, so the length takes
  // three digits and must count bytes, not characters.
  web.description = std::string("line\none\ttwo \xC3\xA9") + std::string(300, 'x');
  ObjectSummary file;
  file.id = kSecond;
  file.opened = true;
  file.kind = ItemKind::kFile;
  file.path = "/home/user/12:report.txt";
  ObjectSummary missing;  // an object that could not be opened
  missing.id = kParent;
  return {web, file, missing};
}

TEST(ObjectSummaryRecordTest, SummariesComeBackAsTheyWentWhateverTheirTextHolds) {
  const std::vector<ObjectSummary> summaries = TwoSummaries();
  std::vector<ObjectSummary> read;
  ASSERT_TRUE(DecodeObjectSummaries(EncodeObjectSummaries(summaries), &read));
  EXPECT_TRUE(read == summaries);

  // The vector still holds the summaries decoded above, so an empty record must also clear what
  // was there.
  ASSERT_TRUE(DecodeObjectSummaries(EncodeObjectSummaries({}), &read));
  EXPECT_TRUE(read.empty());
}

// In the well-formed record "OS1;" is the tag and "1;" the number of objects. Then come the id
// with its length of 38, three numbers, seven texts of length 0 and the number of parents. Most of
// the damaged records change one of these.
TEST(ObjectSummaryRecordTest, ARecordThatDoesNotParseWholeGivesNoSummaries) {
  const std::string record = EncodeObjectSummaries(TwoSummaries());
  const std::string cases[] = {
      "",
      "OS2;0;",
      record.substr(0, record.size() - 1),  // cut short
      record + "x",                         // trailing bytes
      "OS1;99999999999;",                   // more objects than bytes
      "OS1;-1;",
      "OS1;1;38:{C0000001-0000-4000-8000-000000000001}1;9;0;0:0:0:0:0:0:0:0;",  // no such kind
      "OS1;1;38:{C0000001-0000-4000-8000-000000000001}1;1;0;0:0:0:0:0:0:0:"
      "99999999;",  // more parents than bytes
      "OS1;1;38:{C0000001-0000-4000-8000-000000000001}1;1;0;99:0:0:0:0:0:0:0;",  // long string
      "OS1;1;38:(C0000001-0000-4000-8000-000000000001)1;1;0;0:0:0:0:0:0:0:0;",   // no id
  };
  for (const std::string& damaged : cases) {
    // The vector starts with one element, so the check below proves that a failed decode empties
    // it.
    std::vector<ObjectSummary> read(1);
    EXPECT_FALSE(DecodeObjectSummaries(damaged, &read)) << damaged;
    EXPECT_TRUE(read.empty()) << damaged;
  }
  // The well-formed form of the cases above parses.
  std::vector<ObjectSummary> read;
  // This baseline shows that the altered records are refused for their altered field and not for
  // their general form.
  EXPECT_TRUE(DecodeObjectSummaries(
      "OS1;1;38:{C0000001-0000-4000-8000-000000000001}1;1;0;0:0:0:0:0:0:0:0;", &read));
}

}  // namespace
