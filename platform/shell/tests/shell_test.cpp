// Shortcuts (symbolic links and desktop-entry links) resolved to their real targets, and the
// item-ID lists of paths written and read back, hostile lists included.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/base/files.h"
#include "platform/shell/item_id_lists.h"
#include "platform/shell/shell_links.h"
#include "testsupport/tamsel_home.h"

namespace {

using tamsel::testing::TamselTest;

// Builds small trees of files, links and desktop entries in the test's home and checks what the
// shell functions make of them. The shortcut tests compare against the real path of one report
// file, which the fixture writes before each test. The tests of text and byte lists run through
// tables of cases, where an empty string or no value stands for a refusal. Most of the tables are
// refusals, because the content of such files and lists can come from anywhere.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class ShellTest : public TamselTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateDirectories(home() + "/real/docs"));
    WriteText(home() + "/real/docs/report.txt", "report");
    // The home may itself lie behind a symbolic link: the real path is what resolution gives.
    char resolved[4096];
    // realpath needs an existing file, so the report has to be written first.
    ASSERT_NE(realpath((home() + "/real/docs/report.txt").c_str(), resolved), nullptr);
    target = resolved;
  }
  std::string target;
};

TEST_F(ShellTest, ASymbolicLinkOrADesktopLinkResolvesToTheRealLongPathOfItsTarget) {
  // Two links lie on the way: "report link" points to docs/report.txt, and docs is itself a link
  // to real/docs. Only following both gives the target.
  ASSERT_EQ(symlink((home() + "/real/docs").c_str(), (home() + "/docs").c_str()), 0);
  ASSERT_EQ(symlink((home() + "/docs/report.txt").c_str(), (home() + "/report link").c_str()), 0);
  EXPECT_TRUE(IsShellLink(home() + "/report link"));
  EXPECT_EQ(ResolveShellLink(home() + "/report link"), target) << "a chain of links resolved";

  // The ".." comes right after a symbolic link. Followed on disk, docs/.. is real; taken as text,
  // it is the home. Either way the rest of the path leads to the same report.
  WriteText(home() + "/Report.desktop",
            "# a link\n[Desktop Entry]\nName=Report\nType=Link\nURL=file://" + home() +
                "/docs/../docs/report.txt\n");
  EXPECT_TRUE(IsShellLink(home() + "/Report.desktop"));
  EXPECT_EQ(ResolveShellLink(home() + "/Report.desktop"), target);

  // Not shortcuts, or shortcuts to nothing that exists here.
  WriteText(home() + "/App.DESKTOP", "[Desktop Entry]\nType=Application\nExec=report\n");
  // Being a shortcut and having a target are separate answers: this launcher counts as a shortcut,
  // in spite of its upper-case suffix, yet resolves to nothing.
  EXPECT_TRUE(IsShellLink(home() + "/App.DESKTOP"));
  EXPECT_EQ(ResolveShellLink(home() + "/App.DESKTOP"), "");
  EXPECT_FALSE(IsShellLink(home() + "/real/docs/report.txt"));
  EXPECT_EQ(ResolveShellLink(home() + "/real/docs/report.txt"), "");
  ASSERT_EQ(symlink((home() + "/gone").c_str(), (home() + "/dangling").c_str()), 0);
  EXPECT_EQ(ResolveShellLink(home() + "/dangling"), "");
  EXPECT_EQ(ResolveShellLink(home() + "/missing.desktop"), "");
  // The link itself is valid and stands at the start, with 70000 bytes of comment after it against
  // a limit of 65536. The empty result shows that the whole file is refused, not just cut at the
  // limit.
  WriteText(home() + "/big.desktop",
            "[Desktop Entry]\nType=Link\nURL=file://" + target + "\n" + std::string(70000, '#'));
  EXPECT_EQ(ResolveShellLink(home() + "/big.desktop"), "") << "larger than 64 KiB";
}

// The accepted rows cover the spellings that must work: "a%20b.txt" becomes "a b.txt", "\s" in a
// plain path becomes a space, and CRLF line ends, spaces around "=" and URL before Type do no
// harm. A host other than localhost is refused, and so are escapes that decode to a line feed or a
// NUL.
TEST(DesktopLinkTargetTest, OnlyALinkToALocalFileInTheDesktopEntryGroupNamesATarget) {
  struct Case {
    const char* text;
    const char* target;
  } cases[] = {
      {"[Desktop Entry]\nType=Link\nURL=file:///home/u/a%20b.txt\n", "/home/u/a b.txt"},
      {"[Desktop Entry]\r\nURL = file://localhost/srv/x\r\nType = Link\r\n", "/srv/x"},
      {"[Desktop Entry]\nType=Link\nURL=/home/u/my\\sfile\n", "/home/u/my file"},
      {"[Desktop Entry]\nType=Link\nURL=https://example.com/\n", ""},
      {"[Desktop Entry]\nType=Link\nURL=file://otherhost/srv/x\n", ""},
      {"[Desktop Entry]\nType=Link\nURL=relative/path\n", ""},
      {"[Desktop Entry]\nType=Application\nURL=file:///srv/x\n", ""},
      {"[Other Group]\nType=Link\nURL=file:///srv/x\n", ""},
      {"[Desktop Entry]\nType=Link\nURL=file:///srv/a%0Ab\n", ""},
      {"[Desktop Entry]\nType=Link\nURL=file:///srv/a%00b\n", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DesktopLinkTarget(c.text), c.target) << c.text;
}

// The suffix decides which form is read, so e.txt gives nothing although its text is a valid
// shortcut. Group and key match in any case, but BASEURL in another group must not be taken for
// URL. A desktop link to a local file gives no URL here; DesktopLinkTarget handles those.
TEST_F(ShellTest, AnInternetShortcutNamesItsUrlInTheIniFormOrAsADesktopWebLink) {
  struct Case {
    const char* name;
    std::string text;
    const char* url;
  } cases[] = {
      {"a.url", "[InternetShortcut]\r\nURL=https://example.com/a?b=1\r\n",
       "https://example.com/a?b=1"},
      {"B.URL", "[DEFAULT]\nBASEURL=x\n[internetshortcut]\nurl = http://h/ \n", "http://h/"},
      {"c.url", "[Other]\nURL=http://h/\n", ""},
      {"d.url", "[InternetShortcut]\nURL=http://h/\x01x\n", ""},
      {"web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.com/\n",
       "https://example.com/"},
      {"file.desktop", "[Desktop Entry]\nType=Link\nURL=file:///srv/x\n", ""},
      {"path.desktop", "[Desktop Entry]\nType=Link\nURL=/srv/x\n", ""},
      {"app.desktop", "[Desktop Entry]\nType=Application\nURL=https://example.com/\n", ""},
      {"e.txt", "[InternetShortcut]\nURL=http://h/\n", ""},
      {"big.url", "[InternetShortcut]\nURL=http://h/\n" + std::string(70000, ';'), ""},
  };
  for (const Case& c : cases) {
    WriteText(home() + "/" + c.name, c.text);
    EXPECT_EQ(ReadInternetShortcut(home() + "/" + c.name), c.url) << c.name;
  }
  // Neither a folder nor a FIFO is read (a FIFO without a writer would wait for one).
  ASSERT_TRUE(CreateDirectories(home() + "/folder.url"));
  EXPECT_EQ(ReadInternetShortcut(home() + "/folder.url"), "");
  ASSERT_EQ(mkfifo((home() + "/fifo.url").c_str(), 0600), 0);
  EXPECT_EQ(ReadInternetShortcut(home() + "/fifo.url"), "");
}

TEST_F(ShellTest, AnItemIdListNamesEachPathElementAndReadsBackToThePath) {
  // The doubled and the trailing slash make no elements of their own, so the path read back has
  // neither.
  const std::string path = home() + "//real/docs/report.txt/";
  const std::optional<std::string> list = ItemIdListOfPath(path);
  ASSERT_TRUE(list);
  EXPECT_EQ(PathOfItemIdList(*list), home() + "/real/docs/report.txt");
  // The last 14 bytes are a 2-byte size, the 10 letters of report.txt and a 2-byte terminator. The
  // size is stored low byte first and counts itself: 2 + 10 = 12, or 0x0C.
  const std::string tail = list->substr(list->size() - 14);
  EXPECT_EQ(tail, std::string("\x0C\x00report.txt\x00\x00", 14));
  EXPECT_EQ(PathOfItemIdList(std::string(2, '\0')), "/") << "the desktop's own list";

  // A list needs an absolute path to something that exists. The last path does exist, but its ".."
  // is refused, not resolved.
  EXPECT_FALSE(ItemIdListOfPath("relative/report.txt"));
  EXPECT_FALSE(ItemIdListOfPath(home() + "/real/docs/missing.txt"));
  EXPECT_FALSE(ItemIdListOfPath(home() + "/real/docs/../docs/report.txt"));
}

TEST(ItemIdListTest, HostileListsGiveNoPath) {
  // One well-formed element: size 3, made of the 2 size bytes and one letter. The literal is split
  // so that "a" is not read as another hex digit of the escape, and the length is given because
  // the bytes include a NUL.
  const std::string a(
      "\x03\x00"
      "a",
      3);
  const std::string end("\x00\x00", 2);
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no terminator", a},
      {"half a terminator", a + std::string(1, '\0')},
      {"a size past the bytes", std::string("\x09\x00"
                                            "ab",
                                            4) +
                                    end},
      {"a size below 3", std::string("\x02\x00", 2) + a + end},
      {"a dot-dot element", std::string("\x04\x00..", 4) + end},
      {"a separator in an element", std::string("\x05\x00"
                                                "a/b",
                                                5) +
                                        end},
      {"a NUL in an element", std::string("\x05\x00"
                                          "a\0b",
                                          5) +
                                  end},
      {"a control character", std::string("\x05\x00"
                                          "a\nb",
                                          5) +
                                  end},
      {"empty", ""},
  };
  // Each row breaks one rule. For example, a size of 9 is claimed where only 6 bytes are left,
  // terminator included, and a size of 2 would leave an element without a name.
  for (const Case& c : cases) EXPECT_FALSE(PathOfItemIdList(c.bytes)) << c.what;
  // Reading stops at the terminator, so what follows it neither spoils the list nor adds to the
  // path.
  EXPECT_EQ(PathOfItemIdList(a + end + "ignored"), "/a") << "bytes after the terminator";
}

}  // namespace
