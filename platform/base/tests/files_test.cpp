#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "testsupport/tamsel_home.h"

namespace {

class FilesTest : public tamsel::testing::TamselTest {};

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
  auto previous = SetWriteFaultHook([](const std::string&) { return true; });
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(errno, ENOSPC);
  SetWriteFaultHook(previous);
  EXPECT_EQ(ReadWholeFile(path).value_or(""), "old");
  EXPECT_FALSE(WriteFileAtomically(home() + "/missing-folder/file", "x"));
  EXPECT_EQ(CountEntries(home()), 1);
}

TEST_F(FilesTest, AppendsFromSeveralProcessesKeepEveryLineWhole) {
  std::string path = home() + "/log.txt";
  const int kProcs = 4, kLines = 200;
  for (int p = 0; p < kProcs; ++p) {
    if (fork() == 0) {
      std::string line(100, static_cast<char>('a' + p));
      line += "\n";
      for (int i = 0; i < kLines; ++i) AppendToFile(path, line);
      _exit(0);
    }
  }
  for (int p = 0; p < kProcs; ++p) wait(nullptr);
  std::string all = ReadWholeFile(path).value_or("");
  ASSERT_EQ(all.size(), static_cast<size_t>(kProcs * kLines * 101));
  for (size_t i = 0; i < all.size(); i += 101) {
    EXPECT_EQ(all[i + 100], '\n');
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

}  // namespace
