// The one form in which file paths are stored and looked up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/CoreKinds/UniversalPath.h"

namespace {

using corekinds::UniversalPath;

// Checks textual normalisation on absolute paths, the root and the empty path, so no file has to
// exist.
TEST(UniversalPathTest, SpellingsOfOneFileGiveOnePath) {
  // Each pair is the spelling given and the path expected. A ".." removes the folder before it, so
  // /data/old/../clips gives /data/clips, but at the root it has nothing to remove, so "/../.."
  // stays "/".
  const std::pair<const char*, const char*> cases[] = {
      {"/data/clips/report.html", "/data/clips/report.html"},
      {"/data//clips///report.html", "/data/clips/report.html"},
      {"//data/clips/report.html", "/data/clips/report.html"},
      {"/data/./clips/report.html", "/data/clips/report.html"},
      {"/data/old/../clips/report.html", "/data/clips/report.html"},
      {"/data/clips/", "/data/clips"},
      {"/data/clips/.", "/data/clips"},
      {"/data/..", "/"},
      {"/../..", "/"},
      {"/", "/"},
      {"///", "/"},
      {"", ""},
  };
  for (const auto& [given, expected] : cases) EXPECT_EQ(UniversalPath(given), expected) << given;
}

TEST(UniversalPathTest, RelativePathIsTakenFromTheCurrentFolderAndLinksAreKept) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const fs::path folder =
      fs::temp_directory_path() / ("universal-path-" + std::to_string(getpid()));
  fs::create_directories(folder / "real");
  fs::create_directory_symlink(folder / "real", folder / "link");
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  // The base is read back from the system, not taken from folder, because the temporary directory
  // may itself be reached through a link.
  const std::string base = fs::current_path().string();
  EXPECT_EQ(UniversalPath("real/a.txt"), base + "/real/a.txt");
  EXPECT_EQ(UniversalPath("./real/../real/a.txt"), base + "/real/a.txt");
  // The link is not followed: the path names the file as the user gave it.
  EXPECT_EQ(UniversalPath("link/a.txt"), base + "/link/a.txt");
  // The old current folder comes back before the removal, so that later tests do not run inside a
  // deleted one.
  fs::current_path(previous);
  fs::remove_all(folder);
}

}  // namespace
