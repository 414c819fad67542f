/*
 * Checks the file helpers and the per-user folders against a real file system, inside the home
 * folder that the fixture supplies. The tests cover whole-file replacement, bounded reads, appends
 * from several processes, and the permissions of what is created. Some change process-wide state,
 * namely the write fault hook and environment variables, and put it back before later steps or
 * tests rely on it.
 */
#include "platform/base/files.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/userdirs.h"
#include "testsupport/tamsel_home.h"

namespace {

class FilesTest : public tamsel::testing::TamselTest {};

// Leaves out "." and "..", and gives 0 for a folder that cannot be opened. The tests that expect
// exactly 1 rely on home() being empty at their start.
int CountEntries(const std::string& folder) {
  int n = 0;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
    closedir(d);
  }
  return n;
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  std::string path = home() + "/file.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  ASSERT_TRUE(WriteFileAtomically(path, "second version"));
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "second version");
  EXPECT_EQ(CountEntries(home()), 1);
}

TEST_F(FilesTest, FailedWriteKeepsTheOldFile) {
  std::string path = home() + "/file.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));
  // A hook that returns true makes the write fail as if the disk were full, which is why ENOSPC is
  // expected.
  auto previous = SetWriteFaultHook([](const std::string&) { return true; });
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(errno, ENOSPC);
  // The hook is put back first, so that the write into the missing folder below fails for its own
  // reason.
  SetWriteFaultHook(previous);
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "old");
  EXPECT_FALSE(WriteFileAtomically(home() + "/missing-folder/file", "x"));
  EXPECT_EQ(CountEntries(home()), 1);
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNoFurtherThanTheLimit) {
  const std::string path = home() + "/file.txt";
  ASSERT_TRUE(WriteFileAtomically(path, "0123456789"));
  bool whole = false;
  // The limit equals the size of the file, 10 bytes, and this still counts as whole; with a limit
  // of 4 only the prefix comes back.
  EXPECT_EQ(ReadRegularFile(path, 10, &whole).value_or("-"), "0123456789");
  EXPECT_TRUE(whole);
  EXPECT_EQ(ReadRegularFile(path, 4, &whole).value_or("-"), "0123");
  EXPECT_FALSE(whole);
  // The "-" fallback tells an empty text, which is expected here, from no result at all.
  EXPECT_EQ(ReadRegularFile(path, 0, &whole).value_or("-"), "");
  EXPECT_FALSE(whole);
  // A FIFO without a writer, a device and a folder give nothing, at once.
  ASSERT_EQ(mkfifo((home() + "/fifo").c_str(), 0600), 0);
  // An ordinary blocking open for reading would wait here until a writer appears, and the test
  // would hang.
  EXPECT_FALSE(ReadRegularFile(home() + "/fifo", 100));
  EXPECT_FALSE(ReadRegularFile("/dev/zero", 100));
  EXPECT_FALSE(ReadRegularFile(home(), 100));
  EXPECT_FALSE(ReadRegularFile(home() + "/missing", 100));
}

TEST_F(FilesTest, AppendsFromSeveralProcessesKeepEveryLineWhole) {
  std::string path = home() + "/log.txt";
  const int kProcs = 4, kLines = 200;
  for (int p = 0; p < kProcs; ++p) {
    if (fork() == 0) {
      std::string line(100, static_cast<char>('a' + p));
      line += "\n";
      for (int i = 0; i < kLines; ++i) AppendToFile(path, line);
      // Leaves the child without running the fixture's teardown or the test framework's exit code,
      // which belong to the parent.
      _exit(0);
    }
  }
  for (int p = 0; p < kProcs; ++p) wait(nullptr);
  std::string all = ReadWholeFile(path).value_or("");
  // 4 processes times 200 lines times 101 bytes is 80800. The check is an ASSERT because the loop
  // below reads all[i + 100] and needs a length that is a multiple of 101.
  ASSERT_EQ(all.size(), static_cast<size_t>(kProcs * kLines * 101));
  for (size_t i = 0; i < all.size(); i += 101) {
    EXPECT_EQ(all[i + 100], '\n');
    // From the start of a line the first byte that differs from its letter must be the newline 100
    // places on; a letter from another process would be found sooner.
    EXPECT_EQ(all.find_first_not_of(all[i], i), i + 100) << "line at " << i << " was mixed";
  }
}

TEST_F(FilesTest, UserFoldersFollowTamselHome) {
  EXPECT_EQ(ConfigFolder(), home() + "/config");
  EXPECT_EQ(DataFolder(), home() + "/data");
  std::string runtime = RuntimeFolder();
  EXPECT_EQ(runtime, home() + "/runtime");
  struct stat st {};
  ASSERT_EQ(stat(runtime.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(PathFileExists(runtime.c_str()));
  EXPECT_FALSE(PathFileExists((home() + "/nothing").c_str()));
  EXPECT_FALSE(PathFileExists(""));
}

// Uses lstat, so a link reports its own mode and not its target's. A path that cannot be examined
// gives 0, which matches none of the expected modes.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
}

// Files were written 0644 and folders made 0755: other users could read the user's registry and
// objects. Folders an earlier version left open are tightened when asked for.
TEST_F(FilesTest, PerUserFilesAndFoldersAreTheUsersAlone) {
  const std::string made = home() + "/made";
  ASSERT_TRUE(CreateDirectories(made + "/deeper"));
  EXPECT_EQ(ModeOf(made), 0700u);
  EXPECT_EQ(ModeOf(made + "/deeper"), 0700u);
  ASSERT_TRUE(WriteFileAtomically(made + "/file", "bytes"));
  EXPECT_EQ(ModeOf(made + "/file"), 0600u);
  ASSERT_TRUE(AppendToFile(made + "/log", "line\n"));
  EXPECT_EQ(ModeOf(made + "/log"), 0600u);
  for (const char* folder : {"config", "data", "state", "cache"}) {
    const std::string path = home() + "/" + folder;
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    // chmod is not subject to the umask, so the folder is open to others whatever mask the test
    // runs under.
    ASSERT_EQ(chmod(path.c_str(), 0755), 0);
  }
  // Called for their effect alone: asking for a folder is what tightens its mode.
  ConfigFolder();
  DataFolder();
  StateFolder();
  CacheFolder();
  for (const char* folder : {"config", "data", "state", "cache"})
    EXPECT_EQ(ModeOf(home() + "/" + folder), 0700u) << folder;
}

// Without TAMSEL_HOME and XDG_RUNTIME_DIR the runtime folder lies in the temporary folder, where
// another user could make it first and then hold the activation lock or answer for a server.
TEST_F(FilesTest, RuntimeFolderInTheTemporaryFolderIsTheUsersAloneOrNotUsed) {
  const char* runtimeDir = getenv("XDG_RUNTIME_DIR");
  // Copied before the variable is removed, since the pointer from getenv need not stay valid after
  // unsetenv.
  const std::string savedRuntimeDir = runtimeDir ? runtimeDir : "";
  const std::string tmp = home() + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 01777), 0);
  // The umask may have taken write bits from the mode given to mkdir, so the mode of a shared
  // temporary folder is set again.
  ASSERT_EQ(chmod(tmp.c_str(), 01777), 0);
  unsetenv("TAMSEL_HOME");
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string expected = tmp + "/tamsel-" + std::to_string(geteuid());

  EXPECT_EQ(RuntimeFolder(), expected);  // made, the user's alone
  EXPECT_EQ(ModeOf(expected), 0700u);
  ASSERT_EQ(chmod(expected.c_str(), 0777), 0);
  EXPECT_EQ(RuntimeFolder(), "");  // open to others
  ASSERT_EQ(rmdir(expected.c_str()), 0);
  ASSERT_EQ(mkdir((home() + "/elsewhere").c_str(), 0700), 0);
  ASSERT_EQ(symlink((home() + "/elsewhere").c_str(), expected.c_str()), 0);
  EXPECT_EQ(RuntimeFolder(), "");  // not a folder of its own
  // Giving a folder to another user takes root's rights, so this case is left out for ordinary
  // users.
  if (geteuid() == 0) {
    ASSERT_EQ(unlink(expected.c_str()), 0);
    ASSERT_EQ(mkdir(expected.c_str(), 0700), 0);
    ASSERT_EQ(chown(expected.c_str(), 65534, 65534), 0);
    EXPECT_EQ(RuntimeFolder(), "");  // another user's
  }

  unsetenv("TMPDIR");
  // An empty saved value stands for a variable that was not set, and then it stays unset.
  if (!savedRuntimeDir.empty()) setenv("XDG_RUNTIME_DIR", savedRuntimeDir.c_str(), 1);
  setenv("TAMSEL_HOME", home().c_str(), 1);
}

}  // namespace
