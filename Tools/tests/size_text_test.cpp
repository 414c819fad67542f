// The management dialog's size text and its count of database files: the units and their
// thresholds, the grouping of digits, and sums past 4 GB.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "Tools/StorePanel/DatabaseFiles.h"
#include "Tools/StorePanel/SizeText.h"
#include "testsupport/tamsel_home.h"

namespace {

constexpr uint64_t kKB = 1024;
constexpr uint64_t kMB = kKB * 1024;
constexpr uint64_t kGB = kMB * 1024;

TEST(SizeText, UnitsThresholdsAndGrouping) {
  struct Case {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {512, "512 bytes"},
      {1024, "1,024 bytes"},
      {1025, "1.0KB"},
      {1536, "1.5KB"},
      {kMB, "1,024.0KB"},
      {kMB + 1, "1.0MB"},
      {kGB, "1,024.0MB"},
      {3 * kGB, "3.0GB"},
      // Past what 32 bits hold.
      {4 * kGB + 512, "4.0GB"},
      {5 * kGB + kGB / 2, "5.5GB"},
      {1500 * kGB, "1,500.0GB"},
      {1234567 * kGB, "1,234,567.0GB"},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeText(c.bytes, 1), c.text) << c.bytes;
  EXPECT_EQ(SizeText(1536, 3), "1.500KB");
}

TEST(SizeText, GroupsTheFirstRunOfDigitsOnly) {
  EXPECT_EQ(GroupDigits("1234.5"), "1,234.5");
  EXPECT_EQ(GroupDigits("123"), "123");
  EXPECT_EQ(GroupDigits("-1234567 and 8901"), "-1,234,567 and 8901");
  EXPECT_EQ(GroupDigits("no digits"), "no digits");
}

class DatabaseFilesTest : public tamsel::testing::TamselTest {
 protected:
  std::string Folder() const { return home() + "/database"; }
  void Write(const std::string& name, size_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(Folder() + "/" + name).parent_path());
    std::ofstream(Folder() + "/" + name, std::ios::binary) << std::string(bytes, 'x');
  }
  // A file of that size that takes no room on the disk.
  void Sparse(const std::string& name, uint64_t bytes) {
    Write(name, 0);
    ASSERT_EQ(truncate((Folder() + "/" + name).c_str(), static_cast<off_t>(bytes)), 0);
  }
};

TEST_F(DatabaseFilesTest, CountsTheObjectFilesOfTheFolderOnly) {
  for (const char* name : {"{A}.lin", "{B}.lin", "{C}.lin"}) Write(name, 512);
  Write("journal", 4000);
  Write("notes.lin.txt", 10);
  Write("sub/{D}.lin", 512);
  std::filesystem::create_symlink(Folder() + "/{A}.lin", Folder() + "/{E}.lin");
  const std::optional<DatabaseFiles> files = CountDatabaseFiles(Folder());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->count, 3u);
  EXPECT_EQ(files->bytes, 1536u);
  EXPECT_EQ(SizeText(files->bytes, 1), "1.5KB");
  EXPECT_FALSE(CountDatabaseFiles(home() + "/nowhere"));
}

// Regression: sizes were summed in 32 bits, so a database past 4 GB showed a fraction of its size.
TEST_F(DatabaseFilesTest, SumsPastFourGigabytes) {
  Sparse("{A}.lin", 3 * kGB);
  Sparse("{B}.lin", 3 * kGB);
  const std::optional<DatabaseFiles> files = CountDatabaseFiles(Folder());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->bytes, 6 * kGB);
  EXPECT_EQ(SizeText(files->bytes, 1), "6.0GB");
}

}  // namespace
