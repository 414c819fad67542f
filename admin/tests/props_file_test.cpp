// Props files: reading, writing and round trips of XMLPropList, its malformed files, a backup's
// description too large to be one, and the text operations on raw element content.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "Common/files/DiskFile.h"
#include "Common/files/MemoryFile.h"
#include "Common/tests/report_fixture.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/BackupProps.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/PropsText.h"
#include "admin/shared/XMLPropList.h"
#include "platform/base/files.h"

namespace {

// The process's address space in bytes (VmSize); 0 when it cannot be read.
size_t AddressSpaceBytes() {
  const std::string status = ReadWholeFile("/proc/self/status").value_or("");
  const size_t at = status.find("VmSize:");
  if (at == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoull(status.c_str() + at + 7, nullptr, 10)) << 10;
}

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

// What is read is written so that it reads back the same: an empty-element tag stays one.
TEST_F(PropsFileTest, EmptyElementTagsAreWrittenSoThatTheyReadBack) {
  XMLPropList list("r");
  ASSERT_EQ(Read(list, "<r><a/>\n<b x=\"1\" />\n<c>3</c><a>2</a></r>"), "");
  const std::string written = list.Write();
  EXPECT_EQ(written,
            "<?xml version=\"1.0\"?>\n<r>\n\t<a/>\n\t<a>2</a>\n\t<b x=\"1\" />\n"
            "\t<c>3</c>\n</r>\n");
  XMLPropList again("r");
  EXPECT_EQ(Read(again, written), "");
  EXPECT_EQ(Contents(again), Contents(list));
  EXPECT_EQ(again.Write(), written);
  // Given a value, the key is the begin tag of an element that holds it.
  XMLPropList valued("r");
  valued.AddRaw("<d k=\"v\" />", "text");
  EXPECT_THAT(valued.Write(), HasSubstr("\t<d k=\"v\">text</d>\n"));
  XMLPropList read("r");
  EXPECT_EQ(Read(read, valued.Write()), "");
  EXPECT_THAT(Contents(read), ElementsAre(Pair{"<d k=\"v\">", "text"}));
}

// A description larger than any real one is refused before it is read: the check takes no more
// memory than a small one, whatever the file's size.
TEST_F(PropsFileTest, ADescriptionLargerThanAnyIsRefusedUnread) {
  constexpr off_t kHuge = off_t{300} << 20;
  for (const char* name : {kBackupPropsFile, kRegistryPartFile}) {
    SCOPED_TRACE(name);
    const std::string folder = home() + "/backup " + name;
    ASSERT_TRUE(CreateDirectories(folder));
    const std::string path = folder + "/" + name;
    // Sparse: the disk holds next to nothing of it.
    ASSERT_TRUE(WriteFileAtomically(path, std::string(name) == kRegistryPartFile
                                              ? "Version 1\nPrimary\n\n"
                                              : "<database-backup><props-version>1"));
    ASSERT_EQ(truncate(path.c_str(), kHuge), 0);
    // In a child whose address space may grow by 64 MiB at most.
    const pid_t child = fork();
    if (child == 0) {
      struct rlimit limit {};
      const rlim_t now = static_cast<rlim_t>(AddressSpaceBytes());
      limit.rlim_cur = limit.rlim_max = now + (rlim_t{64} << 20);
      if (now == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
      try {
        GUID id = GUID_NULL;
        _exit(CheckChosenBackup(folder, &id) == kStrBackupPropsUnrecognizable ? 0 : 1);
      } catch (...) {
        _exit(2);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
    XMLPropList props(kBackupPropsRoot);
    EXPECT_THROW(ReadBackupProps(folder, props), ParseError);
    EXPECT_THAT(LogText(), HasSubstr("is larger than any description"));
  }
  // One as large as the largest taken is read.
  const std::string folder = home() + "/largest";
  ASSERT_TRUE(CreateDirectories(folder));
  std::string text = "<database-backup><props-version>1</props-version><database-description>";
  const std::string end = "</database-description></database-backup>\n";
  text += std::string(kMaxBackupDescriptionBytes - text.size() - end.size(), 'x') + end;
  ASSERT_EQ(text.size(), kMaxBackupDescriptionBytes);
  ASSERT_TRUE(WriteFileAtomically(folder + "/" + kBackupPropsFile, text));
  XMLPropList props(kBackupPropsRoot);
  ReadBackupProps(folder, props);
  EXPECT_EQ(PropValue(props, "props-version"), "1");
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
