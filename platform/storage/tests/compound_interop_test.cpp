// Files this layer writes, read by independent readers of the format (python3-olefile and the
// gsf tool of libgsf-bin), and a file written by gsf, read and changed by this layer. Each test
// skips when its tool is missing.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/base/files.h"
#include "platform/base/guid.h"
#include "platform/base/unicode.h"
#include "platform/storage/tests/storage_test_util.h"
#include "testsupport/interop_tools.h"
#include "testsupport/tamsel_home.h"

namespace tamsel::storage::testing {
namespace {

// The root and one folder get different non-null ids, so a class id stored on the wrong storage,
// or dropped, shows up in the listing.
constexpr CLSID kRootClass = MakeGuid("{9C211AD0-2104-11D2-A2E3-000000000000}");
constexpr CLSID kFolderClass = MakeGuid("{83924740-0AB0-11D3-BD4B-00C0F01CA6A0}");

using tamsel::testing::HaveGsf;
using tamsel::testing::HaveOlefile;
using tamsel::testing::Quote;
using tamsel::testing::RunCommand;

// A class id as olefile prints it: without braces, empty for none.
std::string ClassText(const CLSID& clsid) {
  if (clsid == GUID_NULL) return "";
  std::string text = GuidToString(clsid);
  // Skips the opening brace and takes the 36 characters of the id itself, which leaves the closing
  // brace behind.
  return text.substr(1, 36);
}

// streams_ and storages_ hold the expected content of the file under test. WriteSample fills them
// while it builds the file, the gsf test assigns them by hand after its changes, and the checks
// compare a tool's output with them. A stream or storage added to a file has to be recorded here
// too, or the olefile listing no longer matches.
class CompoundInterop : public tamsel::testing::TamselTest {
 protected:
  std::string PathOf(const std::string& name) { return home() + "/" + name; }

  // Builds a file with the kinds of content the store writes and records what it holds.
  void WriteSample(const std::string& path) {
    Ref<ILockBytes> bytes;
    Ref<IStorage> root;
    ASSERT_EQ(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.Out()), S_OK);
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.get(), kCreate, 0, root.Out()), S_OK);
    ASSERT_EQ(root->SetClass(kRootClass), S_OK);
    // The sizes lie around the format's 4096-byte cutoff: shorter streams are packed into the mini
    // stream, while those of 4096 bytes or more get sectors of their own. So 4095 and 4096 differ
    // by one byte but are stored in different ways.
    Put(root.get(), "", "empty", 0);
    Put(root.get(), "", "tiny", 10);
    Put(root.get(), "", "edge", 4095);
    Put(root.get(), "", "cutoff", 4096);
    Put(root.get(), "", "big", 70000);
    // With 512-byte sectors, 9 MiB is 18432 sectors. A FAT sector maps 128 of them, which makes
    // 144 FAT sectors, and the header has room to list only 109.
    Put(root.get(), "", "huge", 9 << 20);  // needs DIFAT sectors
    {
      // The block ends the life of these child references before root is released below.
      Ref<IStorage> folder, deeper, many;
      ASSERT_EQ(root->CreateStorage(u"folder", kCreate, 0, 0, folder.Out()), S_OK);
      ASSERT_EQ(folder->SetClass(kFolderClass), S_OK);
      storages_["folder"] = ClassText(kFolderClass);
      Put(folder.get(), "folder/", "inside", 5000);
      ASSERT_EQ(folder->CreateStorage(u"deeper", kCreate, 0, 0, deeper.Out()), S_OK);
      storages_["folder/deeper"] = ClassText(GUID_NULL);
      Put(deeper.get(), "folder/deeper/", "leaf", 64);
      ASSERT_EQ(root->CreateStorage(u"many", kCreate, 0, 0, many.Out()), S_OK);
      storages_["many"] = ClassText(GUID_NULL);
      for (int i = 0; i < 200; ++i) {
        char name[8];
        // 37 and 200 share no factor, so i * 37 % 200 gives each number from 0 to 199 once, but
        // out of order: n000, n037, n074 and so on. This inserts directory entries in unsorted
        // order. The size follows i and not the name: n007 comes at i = 11, since 407 % 200 = 7,
        // and holds 21 bytes.
        snprintf(name, sizeof name, "n%03d", (i * 37) % 200);
        Put(many.get(), "many/", name, 10 + i);
      }
    }
    // Commit is not called here, so the root is released before the image is taken from the lock
    // bytes.
    root.Reset();
    std::vector<uint8_t> image = ImageOf(bytes.get());
    ASSERT_TRUE(WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())));
  }

  // The seed is the number of streams recorded so far plus one, so contents differ from stream to
  // stream and swapped data is noticed. A failed ASSERT leaves only Put, not WriteSample, and the
  // stream then stays unrecorded.
  void Put(IStorage* storage, const std::string& prefix, const std::string& name, size_t size) {
    std::string data = Pattern(size, static_cast<uint32_t>(streams_.size() + 1));
    ASSERT_EQ(PutStream(storage, Utf8ToUtf16(name).c_str(), data), S_OK);
    streams_[prefix + name] = data;
  }

  // What olefile should print for the recorded content.
  std::string ExpectedListing(const std::string& rootClass) {
    // Gives one sorted text, so the order of the maps does not matter. For the sample it has lines
    // such as "stream edge 4095". A storage without a class id keeps the space after its name, and
    // that space counts in the comparison.
    std::vector<std::string> lines = {"root " + rootClass};
    for (const auto& [name, data] : streams_)
      lines.push_back("stream " + name + " " + std::to_string(data.size()));
    for (const auto& [name, clsid] : storages_) lines.push_back("storage " + name + " " + clsid);
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }

  // Reads the file with olefile and compares listing and stream bytes with what was recorded.
  void CheckWithOlefile(const std::string& path, const std::string& rootClass) {
    std::string out = PathOf("olefile-out");
    std::string listing;
    ASSERT_TRUE(tamsel::testing::ListWithOlefile(path, PathOf("lister.py"), out, &listing))
        << listing;
    EXPECT_EQ(listing, ExpectedListing(rootClass));
    for (const auto& [name, data] : streams_) {
      // The fallback text keeps a missing output file apart from a stream of zero bytes, which
      // would otherwise both read as an empty string.
      EXPECT_EQ(ReadWholeFile(tamsel::testing::OlefileStreamFile(out, name)).value_or("<missing>"),
                data)
          << name;
    }
  }

  std::map<std::string, std::string> streams_;   // path → bytes
  std::map<std::string, std::string> storages_;  // path → class id text
};

TEST_F(CompoundInterop, OlefileReadsWhatWeWrite) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  std::string path = PathOf("sample.cfb");
  // An ASSERT inside a helper returns from that helper only. This wrapper stops the test as well,
  // so no tool is run on a half-built file.
  ASSERT_NO_FATAL_FAILURE(WriteSample(path));
  CheckWithOlefile(path, ClassText(kRootClass));
}

TEST_F(CompoundInterop, GsfListsAndDumpsWhatWeWrite) {
  if (!HaveGsf()) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  std::string path = PathOf("sample.cfb");
  ASSERT_NO_FATAL_FAILURE(WriteSample(path));
  std::string listing;
  ASSERT_TRUE(RunCommand("gsf list " + Quote(path) + " 2>&1", &listing)) << listing;
  // Lines: "f <date> <time> <size> <path>" for streams, "d <size> <path>" for storages.
  std::map<std::string, std::string> seen;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Counting from the end skips the date and time, which only stream lines have. A line "d 0
    // many" becomes seen["many"] = "d0", and the line for tiny gives "f10". This works because no
    // name in the sample contains a space.
    if (w.size() >= 3 && (w[0] == "f" || w[0] == "d")) seen[w.back()] = w[0] + w[w.size() - 2];
  }
  // A path that gsf did not list yields an empty string from the map, which matches neither form.
  for (const auto& [name, data] : streams_)
    EXPECT_EQ(seen[name], "f" + std::to_string(data.size()));
  for (const auto& [name, clsid] : storages_) EXPECT_EQ(seen[name], "d0") << name;
  for (const char* name : {"folder/inside", "big", "many/n007"}) {
    std::string bytes;
    // Error output is not merged in here, since the bytes are compared exactly. The three names
    // cover a nested stream, a large one, and a 21-byte one among 200 siblings.
    ASSERT_TRUE(RunCommand("gsf cat " + Quote(path) + " " + name, &bytes));
    EXPECT_EQ(bytes, streams_[name]) << name;
  }
  std::string dump;
  ASSERT_TRUE(RunCommand("gsf dump " + Quote(path) + " tiny", &dump));
  EXPECT_FALSE(dump.empty());
}

// A file made by another writer: read it, change it, and have olefile check the result.
TEST_F(CompoundInterop, WeReadAndChangeAFileGsfWrote) {
  if (!HaveGsf()) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  std::string source = PathOf("source");
  ASSERT_TRUE(CreateDirectories(source + "/sub/deep"));
  const std::map<std::string, std::string> files = {
      {"a.txt", Pattern(10, 1)},
      {"mid", Pattern(5000, 2)},
      {"sub/big", Pattern(100000, 3)},
      {"sub/deep/x", Pattern(1, 4)},
  };
  for (const auto& [name, data] : files)
    ASSERT_TRUE(WriteFileAtomically(source + "/" + name, data));
  std::string path = PathOf("foreign.ole");
  std::string output;
  // Running gsf from inside the source directory keeps the names in the file relative, such as
  // sub/big.
  ASSERT_TRUE(RunCommand(
      "cd " + Quote(source) + " && gsf createole " + Quote(path) + " a.txt mid sub 2>&1", &output))
      << output;
  std::optional<std::string> file = ReadWholeFile(path);
  ASSERT_TRUE(file.has_value());
  Ref<ILockBytes> bytes = LockBytesWith(std::vector<uint8_t>(file->begin(), file->end()));
  {
    // These references must be gone before ImageOf reads the bytes below, because the changes are
    // not committed explicitly.
    Ref<IStorage> root, sub, deep;
    ASSERT_EQ(StgOpenStorageOnILockBytes(bytes.get(), nullptr, kOpen, nullptr, 0, root.Out()),
              S_OK);
    EXPECT_EQ(GetStream(root.get(), u"a.txt"), files.at("a.txt"));
    EXPECT_EQ(GetStream(root.get(), u"mid"), files.at("mid"));
    ASSERT_EQ(root->OpenStorage(u"sub", nullptr, kOpen, nullptr, 0, sub.Out()), S_OK);
    EXPECT_EQ(GetStream(sub.get(), u"big"), files.at("sub/big"));
    ASSERT_EQ(sub->OpenStorage(u"deep", nullptr, kOpen, nullptr, 0, deep.Out()), S_OK);
    EXPECT_EQ(GetStream(deep.get(), u"x"), files.at("sub/deep/x"));
    // Change it: grow one stream across the cutoff, add one, remove one.
    std::string grown = files.at("a.txt") + Pattern(6000, 5);
    // PutStream creates the stream again under its existing name and writes all 6010 bytes, so
    // a.txt goes from 10 bytes to above the 4096 cutoff.
    ASSERT_EQ(PutStream(root.get(), u"a.txt", grown), S_OK);
    ASSERT_EQ(PutStream(deep.get(), u"added", Pattern(300, 6)), S_OK);
    ASSERT_EQ(sub->DestroyElement(u"big"), S_OK);
    // sub/big is left out on purpose: if it survived the removal, the olefile listing would have
    // one line too many.
    streams_ = {{"a.txt", grown},
                {"mid", files.at("mid")},
                {"sub/deep/x", files.at("sub/deep/x")},
                {"sub/deep/added", Pattern(300, 6)}};
    storages_ = {{"sub", ClassText(GUID_NULL)}, {"sub/deep", ClassText(GUID_NULL)}};
  }
  std::vector<uint8_t> image = ImageOf(bytes.get());
  std::string changed = PathOf("changed.ole");
  ASSERT_TRUE(WriteFileAtomically(
      changed, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())));
  // olefile is optional in this test. Without it, the gsf listing below is still checked.
  if (HaveOlefile()) CheckWithOlefile(changed, ClassText(GUID_NULL));
  std::string listing;
  ASSERT_TRUE(RunCommand("gsf list " + Quote(changed) + " 2>&1", &listing)) << listing;
  EXPECT_NE(listing.find("sub/deep/added"), std::string::npos) << listing;
}

}  // namespace
}  // namespace tamsel::storage::testing
