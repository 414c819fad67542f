// Props files: reading, writing and round trips of XMLPropList, its malformed files, and the text
// operations on raw element content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/files/DiskFile.h"
#include "Common/files/MemoryFile.h"
#include "Common/tests/report_fixture.h"
#include "admin/shared/PropsText.h"
#include "admin/shared/XMLPropList.h"
#include "platform/base/files.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The keys and raw values of the list, in order.
std::vector<std::pair<std::string, std::string>> Contents(const XMLPropList& list) {
  std::vector<std::pair<std::string, std::string>> contents;
  for (const XMLPropList::Entry& entry : list.AllEntries())
    contents.push_back({entry.Tag(), entry.RawValue()});
  return contents;
}

using Pair = std::pair<std::string, std::string>;

class PropsFileTest : public commontest::ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
  }
  // Reads the text into the list; the exception's kind, or "" when none.
  static std::string Read(XMLPropList& list, const std::string& text) {
    MemoryFile file(text);
    try {
      list.Read(file);
    } catch (const ParseEmptyError&) {
      return "empty";
    } catch (const ParseOrderError&) {
      return "order";
    }
    return "";
  }
};

TEST_F(PropsFileTest, ReadsTheFirstLevelAndKeepsTheRestRaw) {
  XMLPropList list("database-backup");
  EXPECT_EQ(Read(list,
                 "<?xml version=\"1.0\"?>\n<!DOCTYPE database-backup SYSTEM \"x.xml\">\n"
                 "<!-- made by hand -->\n<database-backup>\n"
                 "\t<a/>\n\t<c k=\"v\">x<b>y</b>z</c>\n\t<a>second</a>\n</database-backup>\n"),
            "");
  // Runs of one name stand together, in the order their names came.
  EXPECT_THAT(Contents(list), ElementsAre(Pair{"<a/>", ""}, Pair{"<a>", "second"},
                                          Pair{"<c k=\"v\">", "x<b>y</b>z"}));
  EXPECT_TRUE(list.HasElements("c"));
  EXPECT_FALSE(list.HasElements("b"));
  ASSERT_EQ(list.Entries("a").size(), 2u);
  EXPECT_EQ(list.Entries("a")[1]->Value(), "second");
  EXPECT_TRUE(list.Entries("none").empty());
}

TEST_F(PropsFileTest, RefusesMalformedFilesAndKeepsWhatCameBefore) {
  {
    XMLPropList list("docs-properties");
    EXPECT_EQ(Read(list, "<database-backup><a>1</a></database-backup>"), "order");
    EXPECT_THAT(LogText(), HasSubstr("The first element tag in the propfile is "
                                     "\"database-backup\" rather than \"docs-properties\"."));
  }
  {
    XMLPropList list("r");
    EXPECT_EQ(Read(list, "<r><a>1</a></b></r>"), "order");
    EXPECT_THAT(LogText(), HasSubstr("The end tag \"</b>\" appeared before a begin tag."));
    EXPECT_EQ(list.AllEntries().size(), 1u);
  }
  {
    XMLPropList list("r");
    EXPECT_EQ(Read(list, "<r><a>1</a><b>cut off insi"), "empty");
    EXPECT_THAT(Contents(list), ElementsAre(Pair{"<a>", "1"}));
  }
  for (const char* text : {"", "no tag at all", "<r", "<r><a>1</a>"}) {
    XMLPropList list("r");
    EXPECT_EQ(Read(list, text), "empty") << text;
  }
  // A comment that itself holds "<" ends the skip there: what follows is read as a tag.
  XMLPropList list("r");
  EXPECT_EQ(Read(list, "<!-- see <x> --><r></r>"), "order");
}

TEST_F(PropsFileTest, WritesOneLinePerEntryAndReadsItBack) {
  XMLPropList list("database-backup");
  list.Add("props-version", "1");
  list.Add("database-name", "");
  EXPECT_EQ(list.Write("BackupPropsDTD 2001-04-08.xml"),
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE database-backup SYSTEM \"BackupPropsDTD 2001-04-08.xml\">\n"
            "<database-backup>\n"
            "\t<props-version>1</props-version>\n"
            "\t<database-name></database-name>\n"
            "</database-backup>\n");

  // Values are escaped on the way out and decoded on the way in.
  const std::string description = "Tom & Jerry's <b>\"best\"</b> clips & more &amp; beyond";
  XMLPropList written("database-backup");
  written.Add("database-desc", description);
  written.Add("props-version", "1");
  const std::string path = home() + "/BackupProps.xml";
  ASSERT_TRUE(WriteFileAtomically(path, written.Write()));
  XMLPropList read("database-backup");
  DiskFile file(path);
  read.Read(file);
  ASSERT_EQ(read.Entries("database-desc").size(), 1u);
  EXPECT_EQ(read.Entries("database-desc")[0]->Tag(), "<database-desc>");
  EXPECT_EQ(read.Entries("database-desc")[0]->Value(), description);
  EXPECT_EQ(read.Entries("props-version")[0]->Value(), "1");
  // Read and written again, the file is the same.
  EXPECT_EQ(read.Write(), written.Write());
}

TEST(PropsTextTest, PicksTagsElementsAndAttributes) {
  const std::string raw =
      "<!-- <web-uri>no</web-uri> --><object-id>{A}</object-id>"
      "<web-uri relative-to=\"docs\" x=\"a&amp;b\">intro/index.htm</web-uri>";
  EXPECT_EQ(FindSkippingComments(raw, "<web-uri", 0),
            static_cast<int>(raw.find("<web-uri relative-to")));
  EXPECT_EQ(FindSkippingComments(raw, "<missing", 0), -1);
  int position = 0;
  EXPECT_EQ(NextTag(raw, position), "<object-id>");
  EXPECT_EQ(ElementContent(raw, "object-id"), "{A}");
  EXPECT_EQ(ElementContent(raw, "web-uri"), "intro/index.htm");
  EXPECT_EQ(ElementContent(raw, "none"), "");
  const std::string tag = ElementTag(raw, "web-uri");
  EXPECT_EQ(tag, "<web-uri relative-to=\"docs\" x=\"a&amp;b\">");
  EXPECT_TRUE(HasAttribute(tag, "relative-to"));
  EXPECT_FALSE(HasAttribute("<web-uri>", "relative-to"));
  EXPECT_EQ(AttributeValue(tag, "relative-to"), "docs");
  EXPECT_EQ(AttributeValue(tag, "x"), "a&b");
  EXPECT_EQ(AttributeValue(tag, "y"), "");
  EXPECT_EQ(NameOfKey("<web-uri relative-to=\"docs\">"), "web-uri");
  EXPECT_EQ(NameOfKey("props-version"), "props-version");
  int at = 0;
  EXPECT_EQ(NameToken("  12 a_b.c-d:e f", at), "a_b.c-d:e");
  EXPECT_EQ(NameToken("  12 a_b.c-d:e f", at), "f");
  EXPECT_EQ(NameToken("  12 a_b.c-d:e f", at), "");
  EXPECT_EQ(at, -1);
  EXPECT_EQ(DecodeXmlText("&lt;&#65;&#x42;&amp;lt;&bogus; &#;"), "<AB&lt;&bogus; &#;");
}

}  // namespace
