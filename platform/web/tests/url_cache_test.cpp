// The URL cache: entries made, committed, replaced and removed; files from elsewhere refused.
#include "platform/web/url_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/base/files.h"
#include "platform/base/syserror.h"
#include "testsupport/tamsel_home.h"

namespace {

class UrlCacheTest : public tamsel::testing::TamselTest {
 protected:
  void SetUp() override {
    if (UrlCacheFolder().size() + 48 >= kUrlCacheFileNameChars)
      GTEST_SKIP() << "the cache folder's path is too long for cache file names: "
                   << UrlCacheFolder();
  }

  // A new committed entry holding `text`; its file name.
  static std::string Keep(const std::string& url, const std::string& text) {
    char name[kUrlCacheFileNameChars];
    EXPECT_TRUE(CreateUrlCacheEntryA(url.c_str(), 0, "htm", name, 0));
    EXPECT_TRUE(WriteFileAtomically(name, text));
    EXPECT_TRUE(CommitUrlCacheEntryA(url.c_str(), name, FILETIME{}, FILETIME{1, 2},
                                     NORMAL_CACHE_ENTRY, nullptr, 0, "htm", nullptr));
    return name;
  }
};

TEST_F(UrlCacheTest, EntriesAreMadeReplacedAndRemoved) {
  const std::string url = "tamsel://navigate/?id={05DA78A0-2E0E-11D3-BD4B-00C0F01CA6A0}";
  EXPECT_FALSE(UrlCacheEntryFile(url));

  std::string first = Keep(url, "first");
  EXPECT_EQ(first.rfind(UrlCacheFolder() + "/", 0), 0u);
  EXPECT_EQ(first.substr(first.size() - 4), ".htm");
  EXPECT_EQ(UrlCacheEntryFile(url).value_or(""), first);

  // A second commit for the URL replaces the entry and removes the old file.
  std::string second = Keep(url, "second");
  EXPECT_NE(second, first);
  EXPECT_FALSE(PathFileExists(first.c_str()));
  EXPECT_EQ(UrlCacheEntryFile(url).value_or(""), second);

  // URLs with tabs and line ends keep their entries apart.
  const std::string odd = "tamtest://odd?a=1\tb=2\r\nc=%41";
  std::string oddFile = Keep(odd, "odd");
  EXPECT_EQ(UrlCacheEntryFile(odd).value_or(""), oddFile);
  EXPECT_EQ(UrlCacheEntryFile(url).value_or(""), second);

  EXPECT_TRUE(DeleteUrlCacheEntry(url.c_str()));
  EXPECT_FALSE(PathFileExists(second.c_str()));
  EXPECT_FALSE(UrlCacheEntryFile(url));
  EXPECT_FALSE(DeleteUrlCacheEntry(url.c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(UrlCacheEntryFile(odd).value_or(""), oddFile);
}

TEST_F(UrlCacheTest, OnlyItsOwnFilesAreCommitted) {
  char name[kUrlCacheFileNameChars];
  ASSERT_TRUE(CreateUrlCacheEntryA("tamtest://x", 0, "../etc", name, 0));
  // An extension that is no plain word is left out.
  EXPECT_EQ(std::string(name).find('.', UrlCacheFolder().size()), std::string::npos);

  const std::string outside = home() + "/outside.htm";
  ASSERT_TRUE(WriteFileAtomically(outside, "outside"));
  const std::string link = UrlCacheFolder() + "/link.htm";
  ASSERT_EQ(::symlink(outside.c_str(), link.c_str()), 0);
  const std::string sneaky = UrlCacheFolder() + "/../outside.htm";
  for (const std::string& file : {outside, link, sneaky, UrlCacheFolder() + "/missing.htm",
                                  UrlCacheFolder() + "/index.lock", UrlCacheFolder() + "/index"}) {
    EXPECT_FALSE(CommitUrlCacheEntryA("tamtest://x", file.c_str(), FILETIME{}, FILETIME{},
                                      NORMAL_CACHE_ENTRY, nullptr, 0, nullptr, nullptr))
        << file;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << file;
  }
  EXPECT_FALSE(UrlCacheEntryFile("tamtest://x"));
  EXPECT_TRUE(PathFileExists(outside.c_str()));
}

// An index line naming "index.lock" made the next commit for its URL remove the cache's lock file
// while holding it, so that two processes could then change the index at once.
TEST_F(UrlCacheTest, IndexLinesNamingTheCachesOwnFilesAreRefused) {
  Keep("tamtest://first", "first");
  const std::string folder = UrlCacheFolder();
  ASSERT_TRUE(PathFileExists((folder + "/index.lock").c_str()));
  const std::string index = ReadWholeFile(folder + "/index").value_or("");
  const std::string numbers = "\t0000000000000000\t0000000000000000\t00000001\thtm\n";
  std::string crafted = index;
  for (const char* name : {"index.lock", "index", "..", "a/b", ".index.lock"})
    crafted += std::string("tamtest://") + name + "\t" + name + numbers;
  ASSERT_TRUE(WriteFileAtomically(folder + "/index", crafted));
  for (const char* name : {"index.lock", "index", "..", "a/b", ".index.lock"}) {
    const std::string url = std::string("tamtest://") + name;
    EXPECT_FALSE(UrlCacheEntryFile(url)) << name;
    Keep(url, "replacement");
    EXPECT_FALSE(DeleteUrlCacheEntry((url + "-never-kept").c_str()));
  }
  EXPECT_TRUE(PathFileExists((folder + "/index.lock").c_str()));
  EXPECT_TRUE(PathFileExists((folder + "/index").c_str()));
  EXPECT_EQ(ReadWholeFile(UrlCacheEntryFile("tamtest://first").value_or("")).value_or(""), "first");
}

}  // namespace
