// Object files of the store read by python3-olefile, and object files written by gsf (libgsf-bin)
// read and changed through the store. Each test skips when its tool is missing.
#include <algorithm>
#include <map>
#include <sstream>

#include "store/SaveBroker/tests/persistence_fixture.h"
#include "testsupport/interop_tools.h"

namespace storetest {
namespace {

// Compound files are exchanged with two outside tools, one in each direction. For the first, an
// object with a subset is built through the manager and committed, then the listing and stream
// bytes olefile finds are compared with what was written. For the second, a directory tree named
// by stored names is packed by gsf, opened through the manager, given one more property, committed
// and read again. The fixture turns a listing into a map from stream path to bytes, refilled at
// each call.
constexpr GUID kObject = MakeGuid("{EEEEEEEE-1234-5678-9ABC-DEF012345678}");
constexpr GUID kSmall = MakeGuid("{11111111-0000-0000-0000-000000000001}");
constexpr GUID kLarge = MakeGuid("{22222222-0000-0000-0000-000000000002}");
constexpr GUID kSubset = MakeGuid("{33333333-0000-0000-0000-000000000003}");
constexpr GUID kInside = MakeGuid("{44444444-0000-0000-0000-000000000004}");

using tamsel::testing::HaveGsf;
using tamsel::testing::HaveOlefile;
using tamsel::testing::Quote;
using tamsel::testing::RunCommand;

class StoreInterop : public PersistenceTest {
 protected:
  std::string PathOf(const std::string& name) const { return home() + "/" + name; }

  // Lists the file with olefile; streams_ receives each stream's bytes by path.
  std::string ListWithOlefile(const std::string& path) {
    const std::string out = PathOf("olefile-out");
    std::string listing;
    // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. The listing
    // doubles as the failure message.
    EXPECT_TRUE(tamsel::testing::ListWithOlefile(path, PathOf("lister.py"), out, &listing))
        << listing;
    // Without this, a stream left from an earlier listing could satisfy a later check.
    streams_.clear();
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("stream ", 0) != 0) continue;
      // The name runs from after "stream " (7 characters) to the last space: in "stream abc 100"
      // that space is at 10, so 3 characters are taken, "abc". Streams of a subset keep their
      // "storage/name" path.
      std::string name = line.substr(7, line.rfind(' ') - 7);
      // A stream that is listed but has no readable file gets a text no pattern matches, so the
      // comparison fails instead of reading an empty optional.
      streams_[name] =
          ReadWholeFile(tamsel::testing::OlefileStreamFile(out, name)).value_or("<missing>");
    }
    return listing;
  }

  std::map<std::string, std::string> streams_;
};

TEST_F(StoreInterop, OlefileReadsTheObjectFilesOfTheStore) {
  if (!HaveOlefile()) GTEST_SKIP() << "python3-olefile is not installed";
  const std::string small = Pattern(100, 1);
  const std::string large = Pattern(20000, 2);
  // Exactly on the compound file cutoff: 4096 bytes go to regular sectors, as the 20000 do, while
  // the 100 bytes live in mini sectors.
  const std::string inside = Pattern(4096, 3);
  {
    Ref<IPersistenceManager> manager = CreateManager();
    Ref<IPropertySet> set;
    ASSERT_EQ(manager->CreateObject(nullptr, kObject, set.Out()), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kSmall, small), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kLarge, large), S_OK);
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(kSubset, subset.Out()), S_OK);
    ASSERT_EQ(WriteProperty(subset.get(), kInside, inside), S_OK);
    // Stored while the sets are open: their index lists are part of the commit point.
    ASSERT_EQ(CommitStore(), S_OK);
  }
  const std::string listing = ListWithOlefile(ObjectPath(kObject));
  const std::string s = StoredNameOf(kSubset) + "/";
  // An index stream is 8 bytes plus 16 for each GUID. The property index lists itself, so the root
  // holds 3 entries (56 bytes) and the subset 2 (40 bytes); the subset index has one entry, 24
  // bytes. The subset has no subset index, as nothing was created below it. substr(1, 36) drops
  // the braces of the GUID.
  std::vector<std::string> expected = {
      "root " + GuidToString(kObject).substr(1, 36),
      "stream " + StoredNameOf(kSmall) + " 100",
      "stream " + StoredNameOf(kLarge) + " 20000",
      "stream " + StoredNameOf(PropID_PropertyIndex) + " " + std::to_string(8 + 3 * 16),
      "stream " + StoredNameOf(PropID_SubSetIndex) + " 24",
      "storage " + StoredNameOf(kSubset) + " ",
      "stream " + s + StoredNameOf(kInside) + " 4096",
      "stream " + s + StoredNameOf(PropID_PropertyIndex) + " " + std::to_string(8 + 2 * 16),
  };
  // The listing is compared as one text, so the order must match: whole lines sorted, which puts
  // root before storage before stream. An extra stream in the file fails the comparison too.
  std::sort(expected.begin(), expected.end());
  std::string text;
  for (const std::string& line : expected) text += line + "\n";
  EXPECT_EQ(listing, text);

  EXPECT_EQ(streams_[StoredNameOf(kSmall)], small);
  EXPECT_EQ(streams_[StoredNameOf(kLarge)], large);
  EXPECT_EQ(streams_[s + StoredNameOf(kInside)], inside);
  EXPECT_EQ(streams_[StoredNameOf(PropID_PropertyIndex)],
            IndexBytes({kSmall, kLarge, PropID_PropertyIndex}));
  EXPECT_EQ(streams_[StoredNameOf(PropID_SubSetIndex)], IndexBytes({kSubset}));
  EXPECT_EQ(streams_[s + StoredNameOf(PropID_PropertyIndex)],
            IndexBytes({kInside, PropID_PropertyIndex}));
}

TEST_F(StoreInterop, TheStoreReadsAndChangesAnObjectFileGsfWrote) {
  if (!HaveGsf()) GTEST_SKIP() << "gsf (libgsf-bin) is not installed";
  const std::string source = PathOf("source");
  const std::string sub = source + "/" + StoredNameOf(kSubset);
  ASSERT_TRUE(CreateDirectories(sub));
  // The tree has a subset index but no property index, neither at the top nor in the subset, so
  // the store has to find the properties without one.
  const std::map<std::string, std::string> files = {
      {StoredNameOf(kSmall), Pattern(10, 4)},
      {StoredNameOf(kLarge), Pattern(70000, 5)},
      {StoredNameOf(PropID_SubSetIndex), IndexBytes({kSubset})},
      {StoredNameOf(kSubset) + "/" + StoredNameOf(kInside), Pattern(5000, 6)},
  };
  // The sub directory must exist by now, since one of the files goes into it.
  for (const auto& [name, data] : files)
    ASSERT_TRUE(WriteFileAtomically(source + "/" + name, data));
  std::string output;
  // Run from inside the source directory, so that the stored names themselves become the top
  // entries of the file. Error output is joined in for the failure message.
  ASSERT_TRUE(RunCommand("cd " + Quote(source) + " && gsf createole " + Quote(ObjectPath(kObject)) +
                             " " + StoredNameOf(kSmall) + " " + StoredNameOf(kLarge) + " " +
                             StoredNameOf(PropID_SubSetIndex) + " " + StoredNameOf(kSubset) +
                             " 2>&1",
                         &output))
      << output;

  constexpr GUID kAdded = MakeGuid("{55555555-0000-0000-0000-000000000005}");
  {
    Ref<IPersistenceManager> manager = CreateManager();
    Ref<IPropertySet> set;
    ASSERT_EQ(manager->OpenObject(nullptr, kObject, set.Out()), S_OK);
    EXPECT_EQ(ReadProperty(set.get(), kSmall), files.at(StoredNameOf(kSmall)));
    EXPECT_EQ(ReadProperty(set.get(), kLarge), files.at(StoredNameOf(kLarge)));
    EXPECT_EQ(SubsetsOf(set.get()), std::vector<GUID>{kSubset});
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->OpenSubSet(kSubset, subset.Out()), S_OK);
    EXPECT_EQ(ReadProperty(subset.get(), kInside),
              files.at(StoredNameOf(kSubset) + "/" + StoredNameOf(kInside)));
    ASSERT_EQ(WriteProperty(set.get(), kAdded, "added"), S_OK);
  }
  // The set and subset were released at the end of the block, so this commit stores an object
  // already closed, unlike the first test, which commits with its sets open.
  ASSERT_EQ(CommitStore(), S_OK);

  // Changed by the store, the file still reads whole, in olefile and in the store.
  if (HaveOlefile()) {
    // Only streams_ is needed here. Without olefile just this block is left out, and the checks
    // through the store still run.
    ListWithOlefile(ObjectPath(kObject));
    EXPECT_EQ(streams_[StoredNameOf(kLarge)], files.at(StoredNameOf(kLarge)));
    EXPECT_EQ(streams_[StoredNameOf(kAdded)], "added");
    // The index now names kSmall and kLarge as well, though the file gsf wrote had no such list;
    // kInside is absent because it belongs to the subset.
    EXPECT_EQ(streams_[StoredNameOf(PropID_PropertyIndex)],
              IndexBytes({kSmall, kLarge, kAdded, PropID_PropertyIndex}));
  }
  Ref<IPersistenceManager> manager = CreateManager();
  Ref<IPropertySet> set;
  ASSERT_EQ(manager->OpenObject(nullptr, kObject, set.Out()), S_OK);
  EXPECT_EQ(PropertiesOf(set.get()),
            (std::vector<GUID>{kSmall, kLarge, kAdded, PropID_PropertyIndex}));
  EXPECT_EQ(ReadProperty(set.get(), kAdded), "added");
}

}  // namespace
}  // namespace storetest
