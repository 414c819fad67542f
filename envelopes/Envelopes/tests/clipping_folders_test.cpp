// The disk side of clipping folders without a server: claiming folder names, replacing a
// folder's contents, copying single files, the file a path shows, and the files inside a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "Common/files/DOSPathString.h"
#include "Common/files/FileErrors.h"
#include "envelopes/Envelopes/ClippingFolders.h"
#include "envelopes/Envelopes/ResolveFileTarget.h"
#include "envelopes/Envelopes/tests/envelope_files.h"
#include "platform/base/files.h"
#include "testsupport/tamsel_home.h"

namespace {

using envelopetest::Listing;
using envelopetest::Put;
using envelopetest::Read;

class ClippingFoldersTest : public tamsel::testing::TamselTest {
 protected:
  std::string Path(const std::string& relative) const { return home() + "/" + relative; }
};

// ClaimFolder returns the first free name and takes it in the same step: a repeated call with
// "News" gives a further number each time.
TEST_F(ClippingFoldersTest, ClaimedNamesAreNeverShared) {
  const std::string root = Path("Clips");
  EXPECT_EQ(ClippingFolders::ClaimFolder(root, "News"), "News");
  Put(root + "/News-1", "a file takes the name too");
  // "News" is a folder and "News-1" a plain file, so the first free number is 2.
  EXPECT_EQ(ClippingFolders::ClaimFolder(root, "News"), "News-2");
  EXPECT_EQ(ClippingFolders::ClaimFolder(root, "News"), "News-3");

  // Eight threads claiming the same name at once get eight folders.
  std::vector<std::string> names(8);
  // Each thread writes its own element of names; the vector has its full size beforehand, so the
  // references stay valid.
  std::vector<std::thread> threads;
  for (std::string& name : names)
    threads.emplace_back([&] { name = ClippingFolders::ClaimFolder(root, "Same"); });
  for (std::thread& t : threads) t.join();
  // Sorting comes first because std::unique finds only neighbouring duplicates; when it returns
  // the end, all eight names differ.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

// The old contents go only once the new copy is complete, and a failed copy leaves the folder as
// it was with nothing beside it.
TEST_F(ClippingFoldersTest, ContentsAreReplacedByACompleteCopyOnly) {
  const std::string folder = Path("Clips/Page");
  Put(folder + "/old.htm", "old");
  Put(Path("Source/index.htm"), "new");
  Put(Path("Source/img/a.gif"), "gif");
  // An empty folder must be copied as well, which a copy made file by file would miss.
  ASSERT_TRUE(CreateDirectories(Path("Source/empty")));
  ClippingFolders::ReplaceContents(folder, Path("Source"));
  EXPECT_EQ(Listing(folder),
            (std::vector<std::string>{"empty/", "img/", "img/a.gif", "index.htm"}));
  EXPECT_EQ(Read(folder + "/img/a.gif"), "gif");
  // Lists the parent too, where a temporary copy left beside the folder would show up.
  EXPECT_EQ(Listing(Path("Clips")), (std::vector<std::string>{"Page/", "Page/empty/", "Page/img/",
                                                              "Page/img/a.gif", "Page/index.htm"}));

  // A source that is no folder: nothing changes.
  Put(Path("NotAFolder"), "x");
  // The folder holds the contents from the first replacement; the comparison after this proves
  // that they survive the failure.
  EXPECT_THROW(ClippingFolders::ReplaceContents(folder, Path("NotAFolder")), DirectoryCopyError);
  EXPECT_EQ(Listing(Path("Clips")), (std::vector<std::string>{"Page/", "Page/empty/", "Page/img/",
                                                              "Page/img/a.gif", "Page/index.htm"}));
}

// CopyNewFile returns the number of bytes copied, or -1 when it refuses.
TEST_F(ClippingFoldersTest, SingleFilesAreCopiedNewAndBounded) {
  Put(Path("a.txt"), "0123456789");
  EXPECT_EQ(ClippingFolders::CopyNewFile(Path("a.txt"), Path("b.txt"), 100), 10);
  EXPECT_EQ(Read(Path("b.txt")), "0123456789");
  // Never over an entry that exists, nor more than allowed, nor through a link.
  EXPECT_EQ(ClippingFolders::CopyNewFile(Path("a.txt"), Path("b.txt"), 100), -1);
  // Ten bytes against a limit of nine: refused as a whole, and the next check shows that no
  // shortened file remains.
  EXPECT_EQ(ClippingFolders::CopyNewFile(Path("a.txt"), Path("c.txt"), 9), -1);
  EXPECT_FALSE(PathFileExists(Path("c.txt").c_str()));
  ASSERT_EQ(symlink(Path("a.txt").c_str(), Path("link").c_str()), 0);
  // A link is refused as the source here and as the target in the next call; both would lead to
  // a.txt, whose text is checked last.
  EXPECT_EQ(ClippingFolders::CopyNewFile(Path("link"), Path("d.txt"), 100), -1);
  EXPECT_EQ(ClippingFolders::CopyNewFile(Path("a.txt"), Path("link"), 100), -1);
  EXPECT_EQ(Read(Path("a.txt")), "0123456789");
}

// The order of choice is the file itself, then index.htm, then index.html in its folder.
TEST_F(ClippingFoldersTest, TheFileAPathShows) {
  Put(Path("html/index.html"), "x");
  Put(Path("both/index.htm"), "x");
  Put(Path("both/index.html"), "x");
  Put(Path("both/page.htm"), "x");
  EXPECT_EQ(ResolveFileTarget(Path("html")), Path("html/index.html"));
  EXPECT_EQ(ResolveFileTarget(Path("both")), Path("both/index.htm"));
  EXPECT_EQ(ResolveFileTarget(Path("both/page.htm")), Path("both/page.htm"));
  // A missing file in an existing folder falls back to that folder's index.
  EXPECT_EQ(ResolveFileTarget(Path("both/missing.htm")), Path("both/index.htm"));
  ASSERT_TRUE(CreateDirectories(Path("bare")));
  // Without an index to fall back to, the path comes back unchanged; only a missing folder gives
  // the empty text.
  EXPECT_EQ(ResolveFileTarget(Path("bare/missing.htm")), Path("bare/missing.htm"));
  EXPECT_EQ(ResolveFileTarget(Path("gone/page.htm")), "");
}

TEST_F(ClippingFoldersTest, WithinIsDecidedOnCanonicalPaths) {
  ASSERT_TRUE(CreateDirectories(Path("a/b")));
  ASSERT_EQ(symlink(Path("a/b").c_str(), Path("l").c_str()), 0);
  // The link l stands beside a, but leads to a/b, and the place it leads to decides.
  EXPECT_TRUE(DOSPathString(Path("l")).LiesWithin(Path("a")));
  // A folder counts as lying within itself, which SyncFromLocalFolder relies on to refuse a source
  // that is the copy.
  EXPECT_TRUE(DOSPathString(Path("a/b/../b")).LiesWithin(Path("a/b")));
  EXPECT_FALSE(DOSPathString(Path("a")).LiesWithin(Path("a/b")));
  ASSERT_TRUE(CreateDirectories(Path("ab")));
  // Compared by whole path components: "ab" begins with the text "a" but is a sibling.
  EXPECT_FALSE(DOSPathString(Path("ab")).LiesWithin(Path("a")));
  EXPECT_FALSE(DOSPathString(Path("missing")).LiesWithin(Path("a")));
}

// FileInside gives the path relative to the folder, or the empty text for anything that is not a
// file reached without links.
TEST_F(ClippingFoldersTest, AFileInsideAFolderIsFoundOnlyWithoutLinksOnTheWay) {
  const std::string folder = Path("clip");
  Put(folder + "/a.png", "A");
  Put(folder + "/parts/b.png", "B");
  // The name begins like the folder's own, so a plain prefix comparison would wrongly accept files
  // from here.
  Put(Path("clip2/c.png"), "C");
  Put(Path("outside.png"), "O");
  // One link is the file itself, the other a folder on the way to it; both paths begin inside the
  // folder but must be refused.
  ASSERT_EQ(symlink(Path("outside.png").c_str(), (folder + "/linked.png").c_str()), 0);
  ASSERT_EQ(symlink(Path("clip2").c_str(), (folder + "/linkeddir").c_str()), 0);
  // A ".." is allowed as long as the path ends inside: parts/../a.png gives "a.png", while
  // ../outside.png gives nothing. The folder itself and its subfolder are no files and give
  // nothing either.
  struct Case {
    std::string path, inside;
  } cases[] = {
      {folder + "/a.png", "a.png"},
      {folder + "/parts/b.png", "parts/b.png"},
      {folder + "/parts/../a.png", "a.png"},
      {folder + "/parts", ""},
      {folder, ""},
      {folder + "/missing.png", ""},
      {folder + "/../outside.png", ""},
      {Path("clip2/c.png"), ""},
      {folder + "/linked.png", ""},
      {folder + "/linkeddir/c.png", ""},
      {"", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClippingFolders::FileInside(folder, c.path), c.inside) << c.path;
}

}  // namespace
