// The path operations of DOSPathString, the thread's current folder with its stack, and the
// folder operations that walk it, on folders of the test's own home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Common/ClientExceptions.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/DatabaseContent.h"
#include "Common/files/Directory.h"
#include "Common/files/EmptyFile.h"
#include "Common/files/FileErrors.h"
#include "Common/files/Stack.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace {

namespace fs = std::filesystem;

TEST(DirectoryStackTest, GrowsByBlocksAndGivesBackInReverse) {
  Stack<int, 10> stack;
  EXPECT_TRUE(stack.IsEmpty());
  for (int i = 1; i <= 25; ++i) {
    stack.Push(i);
    EXPECT_EQ(stack.BlockCount(), static_cast<size_t>((i + 9) / 10)) << i;
  }
  for (int i = 25; i >= 1; --i) {
    EXPECT_EQ(stack.Pop(), i);
    EXPECT_EQ(stack.BlockCount(), static_cast<size_t>((i - 1 + 9) / 10)) << i;
  }
  // The empty condition comes by value, not as an exception object.
  try {
    stack.Pop();
    ADD_FAILURE() << "nothing thrown";
  } catch (Stack<int, 10>::Condition condition) {
    EXPECT_EQ(condition, (Stack<int, 10>::Empty));
  }
}

TEST(PathNamesTest, NamesRelativeAndCanonicalForms) {
  EXPECT_EQ(DOSPathString("a\\b:c?d").ValidizeAsName('_').Text(), "a_b_c_d");
  EXPECT_EQ(DOSPathString("x/y*z\"<|>. q\x01").ValidizeAsName('_').Text(), "x_y_z____. q_");

  EXPECT_EQ(DOSPathString("/a/./b//../c/").Canonical().Text(), "/a/c");
  EXPECT_EQ(DOSPathString("/../x").Canonical().Text(), "/x");
  EXPECT_EQ(DOSPathString("../a/./b").Canonical().Text(), "../a/b");
  EXPECT_EQ(DOSPathString("abc").Left(2).Text(), "ab");
  EXPECT_EQ(DOSPathString("abc").Left(9).Text(), "abc");
  EXPECT_EQ(DOSPathString("abc").Left(0).Text(), "");

  // Paths that name nothing are files; both sides must be absolute.
  EXPECT_EQ(DOSPathString("/no/such/a/file").RelativePathTo(DOSPathString("/no/such/b/c")).Text(),
            "../b/c");
  EXPECT_EQ(DOSPathString("/no/such/f").RelativePathTo(DOSPathString("/no/such/g")).Text(), "./g");
  EXPECT_EQ(DOSPathString("/").RelativePathTo(DOSPathString("/")).Text(), ".");
  EXPECT_THROW(DOSPathString("rel/a").RelativePathTo(DOSPathString("/b")), NoRelativePathError);
  EXPECT_THROW(DOSPathString("/a").RelativePathTo(DOSPathString("b")), NoRelativePathError);
}

TEST(PathNamesTest, KeyPathComponents) {
  const std::string machine = "HKEY_LOCAL_MACHINE:Software\\Orvale\\AppInstall";
  EXPECT_EQ(DOSPathString::DriveColonIndex(machine), 18);
  EXPECT_EQ(DOSPathString::DriveColonIndex(":x"), -1);
  EXPECT_EQ(DOSPathString::DriveColonIndex("a\\b:c"), -1);
  EXPECT_EQ(DOSPathString::DirectoryLength(machine), 35);
  EXPECT_EQ(DOSPathString::DirectoryLength("HKEY_X:key"), 7);
  EXPECT_EQ(DOSPathString::DirectoryLength("key"), 0);
  EXPECT_TRUE(DOSPathString(machine).MatchesAt("Orvale", 28));
  EXPECT_FALSE(DOSPathString(machine).MatchesAt("Orvale", 29));

  EXPECT_TRUE(DOSPathString("\\a\\b").IsRooted());
  EXPECT_TRUE(DOSPathString("HKEY_X:\\a").IsRooted());
  EXPECT_FALSE(DOSPathString("HKEY_X:a\\b").IsRooted());
  EXPECT_FALSE(DOSPathString("").IsRooted());

  const DOSPathString path("A\\B\\C");
  int position = 0;
  std::vector<std::string> parts;
  while (position >= 0) parts.push_back(path.NextComponent(position));
  EXPECT_EQ(parts, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(path.PreviousComponentStart(5), 4);
  EXPECT_EQ(path.PreviousComponentStart(4), 2);  // the separator before the position is passed
  EXPECT_EQ(path.PreviousComponentStart(3), 2);
  EXPECT_EQ(path.PreviousComponentStart(1), 0);

  DOSPathString cut("HKEY_X:A\\B\\C");
  cut.RemoveLastComponent();
  EXPECT_EQ(cut.Text(), "HKEY_X:A\\B");
  cut.RemoveLastComponent();
  EXPECT_EQ(cut.Text(), "HKEY_X:A");
  cut.RemoveLastComponent();
  EXPECT_EQ(cut.Text(), "");
}

class FolderWalkTest : public tamsel::testing::TamselTest {
 protected:
  std::string Path(const std::string& relative) const { return home() + "/" + relative; }
  void Put(const std::string& relative) const {
    fs::create_directories(fs::path(Path(relative)).parent_path());
    ASSERT_TRUE(WriteFileAtomically(Path(relative), "x"));
  }
};

TEST_F(FolderWalkTest, MakesFoldersAndLooksIntoThem) {
  const DOSPathString deep(Path("x/y/z"));
  ASSERT_TRUE(CreateDirectories(Path("x")));
  deep.EnsureExists();
  EXPECT_TRUE(IsDirectory(Path("x/y/z")));
  deep.EnsureExists();  // there already: nothing
  DOSPathString().EnsureExists();
  Put("x/file");
  DOSPathString(Path("x/file")).EnsureExists();  // a file in the way is left alone
  EXPECT_THROW(DOSPathString(Path("x/file/sub")).EnsureExists(), DirectoryCreateError);

  EXPECT_TRUE(DOSPathString(Path("x")).ContainsFileMatching("*.*"));
  EXPECT_TRUE(DOSPathString(Path("x")).ContainsFileMatching("fi*"));
  EXPECT_FALSE(DOSPathString(Path("x")).ContainsFileMatching("y"));  // a folder
  EXPECT_THROW(DOSPathString(Path("none")).ContainsFileMatching("*"), DirectoryMissingError);
  EXPECT_TRUE(Directory::CurrentStack().IsEmpty());

  EXPECT_TRUE(DOSPathString(home()).HasFreeSpace());
  EXPECT_THROW(DOSPathString(Path("none")).HasFreeSpace(), FileError);

  EXPECT_THROW(DOSPathString(Path("x")).RemoveDirectory(), DirectoryRemoveError);
  EXPECT_TRUE(DOSPathString(Path("x/y/z")).RemoveDirectory());
  EXPECT_FALSE(fs::exists(Path("x/y/z")));

  // The flag file: made empty, a file of that name truncated, a link of that name not followed.
  ASSERT_TRUE(WriteFileAtomically(Path("flag"), "old"));
  CreateEmptyFile(Path("flag"));
  EXPECT_EQ(ReadWholeFile(Path("flag")).value_or("?"), "");
  fs::create_symlink(Path("x/file"), Path("link"));
  EXPECT_THROW(CreateEmptyFile(Path("link")), FileCreationError);
  EXPECT_EQ(ReadWholeFile(Path("x/file")).value_or("?"), "x");
  EXPECT_THROW(CreateEmptyFile(Path("none/flag")), FileCreationError);
}

// Whose a folder is, by what its files hold: what a session start and the store's boot refuse to
// open (a folder that holds something, none of it the store's), and what the administration
// refuses to back up, restore or remove (a folder that holds anything but the store's). A file
// named as the store's but holding something else is the user's; what a store's write cut short
// leaves is the store's.
TEST_F(FolderWalkTest, AFolderIsTheStoresByWhatItsFilesHold) {
  const std::string lin = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.lin";
  const std::string object = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "rest";
  const std::string transaction = "TSLJRNL1" + std::string(32, '\x01');
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // name and content; "x/" a folder
    bool holdsNoDatabase;
    const char* refusedFor;  // the entry the administration names; "*" any; empty: none
  } cases[] = {
      {"empty", {}, false, ""},
      {"a user's files",
       {{"letter.txt", "Dear Sir,"}, {"photos/beach.jpg", "\xFF\xD8"}},
       true,
       "*"},
      {"a database", {{lin, object}, {"store.journal", transaction}}, false, ""},
      {"a database with an emptied journal", {{lin, object}, {"store.journal", ""}}, false, ""},
      {"a database with a stray file", {{"notes.txt", "mine"}, {lin, object}}, false, "notes.txt"},
      {"a database being filled", {{"CreateIncomplete", ""}}, false, ""},
      {"a database being filled, its first journal write cut short",
       {{"CreateIncomplete", ""}, {"store.journal", "TSLJ"}},
       false,
       ""},
      {"a database being filled, with a web envelope's folder",
       {{"CreateIncomplete", ""}, {"X{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}/index.htm", "<p>"}},
       false,
       ""},
      {"a database whose object files a crash left unwritten",
       {{"store.journal", transaction},
        {lin, std::string(1024, '\0')},
        {"{1F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.lin", ""},
        {"{2F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}.lin", "\xD0\xCF\x11"}},
       false,
       ""},
      {"a database with a journal that a crash left as zeros",
       {{lin, object}, {"store.journal", std::string(200, '\0')}},
       false,
       ""},
      {"a user's text named as the journal",
       {{"notes.txt", "mine"}, {"store.journal", "Monday: bought bread\n"}},
       true,
       "*"},
      {"a user's text named as the journal, alone",
       {{"store.journal", "Monday\n"}},
       true,
       "store.journal"},
      {"a user's text named as an object file", {{lin, "hello"}}, true, lin.c_str()},
      {"a user's notes and an empty file named as the journal",
       {{"notes.txt", "mine"}, {"store.journal", ""}},
       true,
       "notes.txt"},
      {"a user's text named as the journal in a database",
       {{lin, object}, {"store.journal", "Monday\n"}},
       false,
       "store.journal"},
      {"a folder named as the journal", {{"store.journal/x", "x"}}, true, "store.journal"},
      {"a text named as the population flag",
       {{"CreateIncomplete", "to do"}},
       true,
       "CreateIncomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = Path(std::string("cases/") + c.name);
    ASSERT_TRUE(CreateDirectories(folder));
    for (const auto& [name, content] : c.files) {
      fs::create_directories(fs::path(folder + "/" + name).parent_path());
      ASSERT_TRUE(WriteFileAtomically(folder + "/" + name, content));
    }
    EXPECT_EQ(HoldsNoDatabase(folder), c.holdsNoDatabase);
    const std::string why = WhyNotDatabaseContent(folder);
    if (std::string(c.refusedFor) == "*")
      EXPECT_NE(why, "");
    else if (*c.refusedFor)
      EXPECT_EQ(why,
                "it holds \"" + std::string(c.refusedFor) + "\", which the store did not make");
    else
      EXPECT_EQ(why, "");
  }
  EXPECT_FALSE(HoldsNoDatabase(Path("not there")));
  Put("a file");
  EXPECT_TRUE(HoldsNoDatabase(Path("a file")));
  fs::create_directory_symlink(Path("cases/a database"), Path("link to a database"));
  EXPECT_FALSE(HoldsNoDatabase(Path("link to a database")));
  // A link named as the journal, to a journal, is none of the store's files.
  ASSERT_TRUE(CreateDirectories(Path("linked")));
  fs::create_symlink(Path("cases/a database/store.journal"), Path("linked/store.journal"));
  EXPECT_TRUE(HoldsNoDatabase(Path("linked")));
}

TEST_F(FolderWalkTest, RelativePathsFollowTheThreadsCurrentFolder) {
  const std::string start = Directory::Current();
  ASSERT_TRUE(CreateDirectories(Path("a/b")));
  Directory::PushCurrent(Path("a"));
  EXPECT_EQ(Directory::Current(), Path("a"));
  EXPECT_EQ(DOSPathString::CurrentDirectory().Text(), Path("a"));
  Directory::PushCurrent("b");
  EXPECT_EQ(Directory::Current(), Path("a") + "/b");
  EXPECT_THROW(Directory::PushCurrent("none"), DirectoryMissingError);
  Directory::PopCurrent();
  Directory::PopCurrent();
  EXPECT_EQ(Directory::Current(), start);
  using Condition = Stack<Directory, 10>::Condition;
  EXPECT_THROW(Directory::PopCurrent(), Condition);
  // The process's own current directory never moved.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), start);
}

TEST_F(FolderWalkTest, DeleteTreeWalksTwentyFiveLevelsAndComesBack) {
  std::string level = "top";
  for (int i = 0; i < 25; ++i) {
    Put(level + "/file" + std::to_string(i));
    level += "/sub";
  }
  Put(level + "/deepest");
  ASSERT_TRUE(CreateDirectories(Path("outside")));
  Put("outside/kept");
  fs::create_symlink(Path("outside"), Path("top/sub/link"));  // removed as a link, not followed

  Directory::PushCurrent(Path("outside"));
  EXPECT_TRUE(DOSPathString(Path("top")).DeleteTree());
  EXPECT_FALSE(fs::exists(Path("top")));
  EXPECT_TRUE(fs::exists(Path("outside/kept")));
  EXPECT_EQ(Directory::Current(), Path("outside"));
  Directory::PopCurrent();
  EXPECT_TRUE(Directory::CurrentStack().IsEmpty());
  EXPECT_FALSE(DOSPathString(Path("top")).DeleteTree());  // nothing there
}

// A file that cannot be deleted deep in the tree makes the top folder's removal fail; the
// current folder comes back all the same. Root may delete anything, so as root the walk runs in
// a child process as another user, in a scratch folder that user can reach: the thread's current
// folder is that folder too, not the test's own (which may lie below a folder only root enters).
TEST_F(FolderWalkTest, AnUndeletableFileSurfacesAsTheTopFoldersError) {
  char scratch[] = "/tmp/tamsel-deletetree-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string top = std::string(scratch) + "/top";
  ASSERT_TRUE(CreateDirectories(top + "/a/locked", 0755));
  ASSERT_TRUE(WriteFileAtomically(top + "/a/locked/f", "x", 0644));
  ASSERT_TRUE(WriteFileAtomically(top + "/a/other", "x", 0644));
  chmod(scratch, 0755);
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
      ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(lchown(scratch, 65534, 65534), 0);
  }

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (asRoot && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    chmod((top + "/a/locked").c_str(), 0555);
    try {
      Directory::SetCurrent(scratch);
    } catch (const DirectoryMissingError&) {
      _exit(4);
    }
    const std::string start = Directory::Current();
    int result = 1;
    try {
      DOSPathString(top).DeleteTree();
    } catch (const DirectoryRemoveError& e) {
      result =
          e.Path() == top && Directory::Current() == start && Directory::CurrentStack().IsEmpty()
              ? 0
              : 2;
    }
    _exit(result);
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod((top + "/a/locked").c_str(), 0755);
  tamsel::testing::RemoveTree(scratch);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot run the walk as another user";
  if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "the other user cannot reach " << scratch;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
