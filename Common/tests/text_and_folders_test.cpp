// The text stream of the parsers and the folder operations of path strings, on folders of the
// test's own home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "Common/TextStream.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/FileErrors.h"
#include "Common/files/MemoryFile.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

TEST(TextStreamTest, LooksAheadTakesAndKnowsTheEnd) {
  // The s suffix keeps the embedded zero byte, which a plain C string would end at. The text is 4
  // + 600 = 604 characters long.
  const std::string text = "ab\0c"s + std::string(600, 'x');
  MemoryFile file(text);
  TextStream stream(file);
  // With nothing taken yet, 604 characters are available and 605 are not. The count is of what is
  // left, which is why even 1 is refused once the text has been taken.
  EXPECT_TRUE(stream.HasAtLeast(text.size()));
  EXPECT_FALSE(stream.HasAtLeast(text.size() + 1));
  // Positions count from 1, and looking ahead takes nothing: GetChar below still returns the 'a'
  // seen here.
  EXPECT_EQ(stream.PeekChar(1), 'a');
  EXPECT_EQ(stream.PeekChar(4), 'c');
  // A look-ahead beyond the buffer grows it; beyond the end reads as 0.
  EXPECT_EQ(stream.PeekChar(text.size()), 'x');
  // A 0 from PeekChar is ambiguous, since position 3 of this text holds a real zero byte.
  // HasAtLeast is what tells the end from such a byte.
  EXPECT_EQ(stream.PeekChar(text.size() + 1), '\0');
  char c = 0;
  ASSERT_TRUE(stream.GetChar(&c));
  EXPECT_EQ(c, 'a');
  std::string taken;
  // The character that stops the run is left in the stream: "b" and the zero byte are taken, and
  // the next call starts with 'c'.
  stream.TakeUntil([](char d) { return d == 'c'; }, &taken);
  EXPECT_EQ(taken, "b\0"s);
  taken.clear();
  // A predicate that never holds takes everything up to the end of the stream, so the end itself
  // has to stop the loop.
  stream.TakeUntil([](char) { return false; }, &taken);
  EXPECT_EQ(taken, "c" + std::string(600, 'x'));
  EXPECT_FALSE(stream.HasAtLeast(1));
  EXPECT_FALSE(stream.GetChar(&c));
  EXPECT_EQ(stream.PeekChar(1), '\0');
}

class FolderTest : public tamsel::testing::TamselTest {
 protected:
  std::string Path(const std::string& relative) const { return home() + "/" + relative; }
  // Makes the missing parent folders first. A failed assertion here leaves only this method; the
  // calling test goes on.
  void Put(const std::string& relative, const std::string& bytes) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    ASSERT_TRUE(WriteFileAtomically(Path(relative), bytes));
  }
  // Every entry below the folder: files with their bytes, folders as "<dir>", links as "<link>".
  static std::map<std::string, std::string> Tree(const std::string& folder) {
    std::map<std::string, std::string> tree;
    // The iterator by default lists a folder link without descending into it, so the target's
    // content never shows up in the map.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::end(it); ++it) {
      const std::string name = fs::relative(it->path(), folder).string();
      // Links are asked for first because is_directory follows them: a link to a folder would
      // otherwise be listed as "<dir>".
      if (it->is_symlink())
        tree[name] = "<link>";
      else if (it->is_directory())
        tree[name] = "<dir>";
      else
        tree[name] = ReadWholeFile(it->path().string()).value_or("?");
    }
    return tree;
  }
};

TEST_F(FolderTest, CopyFolderToCopiesFilesAndWithRecurseTheWholeTree) {
  Put("src/a.txt", "A");
  Put("src/sub/b.txt", "B");
  Put("src/sub/deeper/c.txt", "C");
  fs::create_directories(Path("src/empty"));
  fs::create_directories(Path("flat"));
  fs::create_directories(Path("whole"));
  fs::create_directories(Path("none"));
  fs::create_directories(Path("emptysrc"));

  // Without recursion the subfolders are not even created empty; a "sub" entry in the map would
  // fail the comparison.
  DOSPathString(Path("src")).CopyFolderTo(Path("flat"), false);
  EXPECT_EQ(Tree(Path("flat")), (std::map<std::string, std::string>{{"a.txt", "A"}}));

  // An older file of the same name waits at the destination. The trees match only if it is
  // overwritten and the empty source folder arrives too.
  Put("whole/a.txt", "old");
  DOSPathString(Path("src")).CopyFolderTo(Path("whole"), true);
  EXPECT_EQ(Tree(Path("whole")), Tree(Path("src")));

  // An empty source is no error: nothing is thrown and nothing is made.
  DOSPathString(Path("emptysrc")).CopyFolderTo(Path("none"), true);
  EXPECT_TRUE(Tree(Path("none")).empty());
}

TEST_F(FolderTest, CopyFolderToRefusesFoldersInsideEachOther) {
  Put("outer/inner/x.txt", "x");
  // The three pairs are a destination inside the source, a source inside the destination, and one
  // folder as both. Copying a folder into itself would feed the copy with its own output.
  for (const auto& [from, to] : {std::pair{"outer", "outer/inner"},
                                 std::pair{"outer/inner", "outer"}, std::pair{"outer", "outer"}}) {
    try {
      DOSPathString(Path(from)).CopyFolderTo(Path(to), true);
      ADD_FAILURE() << from << " -> " << to;
    } catch (const DirectoryCopyError& e) {
      EXPECT_EQ(e.Path(), Path(from));
    }
  }
  // The tree is as it was, so each refusal came before anything was written.
  EXPECT_EQ(Tree(Path("outer")),
            (std::map<std::string, std::string>{{"inner", "<dir>"}, {"inner/x.txt", "x"}}));
  // A destination that does not exist is a failure too.
  EXPECT_THROW(DOSPathString(Path("outer")).CopyFolderTo(Path("missing"), true),
               DirectoryCopyError);
}

TEST_F(FolderTest, CopiesAndRemovalsNeverFollowLinks) {
  Put("secret/key", "private");
  Put("src/file", "F");
  // One link to a folder and one to a file: neither may reach the destination, as a link or as a
  // copy of its target.
  fs::create_symlink(Path("secret"), Path("src/folder-link"));
  fs::create_symlink(Path("secret/key"), Path("src/file-link"));
  fs::create_directories(Path("dst"));
  // A link at the destination is replaced, not written through.
  fs::create_symlink(Path("secret/key"), Path("dst/file"));

  DOSPathString(Path("src")).CopyFolderTo(Path("dst"), true);
  // Tree would show a surviving link as "<link>", so the bytes "F" prove that a plain file took
  // its place.
  EXPECT_EQ(Tree(Path("dst")), (std::map<std::string, std::string>{{"file", "F"}}));
  EXPECT_EQ(ReadWholeFile(Path("secret/key")), "private");

  // A folder link on the destination side is not entered.
  Put("src2/secret/new", "N");
  fs::create_directories(Path("dst2"));
  // The source has a real folder called "secret" where the destination has a link. Entering it
  // would write "new" into the link's target.
  fs::create_symlink(Path("secret"), Path("dst2/secret"));
  EXPECT_THROW(DOSPathString(Path("src2")).CopyFolderTo(Path("dst2"), true), DirectoryCopyError);
  EXPECT_FALSE(fs::exists(Path("secret/new")));

  // This tree still holds both links. Removing it has to delete the links themselves and leave
  // what they point to.
  DOSPathString(Path("src")).RemoveTree();
  EXPECT_FALSE(fs::exists(Path("src")));
  EXPECT_EQ(ReadWholeFile(Path("secret/key")), "private");
  // A link named as the tree goes itself; its target stays.
  fs::create_symlink(Path("secret"), Path("alias"));
  DOSPathString(Path("alias")).RemoveTree();
  // symlink_status looks at the link itself, whereas a plain exists on the path would follow it to
  // the target.
  EXPECT_FALSE(fs::exists(fs::symlink_status(Path("alias"))));
  EXPECT_TRUE(fs::exists(Path("secret/key")));
}

TEST_F(FolderTest, FolderOperations) {
  // Append puts exactly one slash between the parts: it adds the one missing before "b", does not
  // double the one leading "/c/", and keeps the trailing one.
  DOSPathString deep = DOSPathString(Path("a")).Append("b").Append("/c/");
  EXPECT_EQ(deep.Text(), Path("a/b/c/"));
  // An empty path gets no separator, or the relative "x" would turn into the absolute "/x".
  EXPECT_EQ(DOSPathString("").Append("x").Text(), "x");
  EXPECT_EQ(DOSPathString("/").Combined("x").Text(), "/x");
  deep.CreateDirectories();
  EXPECT_TRUE(IsDirectory(Path("a/b/c")));
  EXPECT_TRUE(DOSPathString(Path("a/b/c")).IsEmptyFolder());
  // A folder that does not exist counts as empty, so a true result does not mean that the folder
  // is there.
  EXPECT_TRUE(DOSPathString(Path("nothing")).IsEmptyFolder());
  Put("a/b/c/f", "x");
  // The folder a/b holds nothing but the subfolder c, which is enough to make it not empty.
  EXPECT_FALSE(DOSPathString(Path("a/b")).IsEmptyFolder());
  try {
    // The plain file f stands where a folder is needed. The error names the whole path asked for,
    // not the component in the way.
    DOSPathString(Path("a/b/c/f/g")).CreateDirectories();
    ADD_FAILURE();
  } catch (const DirectoryCreateError& e) {
    EXPECT_EQ(e.Path(), Path("a/b/c/f/g"));
    char text[512];
    ASSERT_TRUE(e.GetErrorMessage(text, sizeof text));
    // Finding the text with rfind at position 0 is a prefix test. What follows the quoted path is
    // left open, as it may differ between systems.
    EXPECT_EQ(std::string(text).rfind("\"" + Path("a/b/c/f/g") + "\": ", 0), 0u) << text;
  }
  DOSPathString(Path("a")).RemoveTree();
  EXPECT_FALSE(fs::exists(Path("a")));
  DOSPathString(Path("a")).RemoveTree();  // nothing there: nothing to do

  // Slashes stay as separators, a space becomes %20 and # becomes %23; a bare # would begin the
  // fragment of the URL.
  EXPECT_EQ(DOSPathString("/home/u/My Clips/page #1.htm").ToFileUrl(),
            "file:///home/u/My%20Clips/page%20%231.htm");
  // Encoding goes byte by byte: the two UTF-8 bytes C3 and A9 of one letter give two escapes.
  EXPECT_EQ(DOSPathString("/tmp/caf\xC3\xA9").ToFileUrl(), "file:///tmp/caf%C3%A9");
}

TEST_F(FolderTest, AFileThatCannotBeRemovedNamesItself) {
  if (geteuid() == 0) GTEST_SKIP() << "root may remove files from a read-only folder";
  Put("tree/locked/f", "x");
  // Deleting a file needs write permission on its folder, not on the file, so mode 0555 here is
  // what protects f.
  chmod(Path("tree/locked").c_str(), 0555);
  try {
    DOSPathString(Path("tree")).RemoveTree();
    ADD_FAILURE();
  } catch (const DirectoryRemoveError& e) {
    EXPECT_EQ(e.Path(), Path("tree/locked/f"));
  }
  // Gives the write permission back, without which a later clean-up could not delete the file
  // either.
  chmod(Path("tree/locked").c_str(), 0755);
}

}  // namespace
