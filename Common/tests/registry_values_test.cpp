// The value enumeration of RegistryKey, the removal of empty key paths, and the accessors of the
// database record's other values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Common/PrimaryDB.h"
#include "Common/RegistryKey.h"
#include "Common/tests/report_fixture.h"

namespace {

using commontest::ReportTest;
using ::testing::HasSubstr;

// Checks how the registry wrapper lists, copies and deletes values, how it prunes empty key paths,
// and how the database record's other values are read and written. The tests build small key trees
// under the current user, act through one key object, and look at the result through the same or a
// newly opened key. Scoped key objects close their handles before a tree is pruned. Reports go to
// the log only, and expected failures are compared by their message text.
class RegistryValues : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Configure(0, 8);
  }
  // Opens its own read-only handle to the root on each call, so the answer does not depend on the
  // key object under test.
  static bool Exists(const char* path) {
    RegistryKey user;
    user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
    return user.KeyPathExists(path);
  }
  template <class F>
  static std::string ErrorOf(F f) {
    try {
      f();
    } catch (const RegKeyError& e) {
      return e.Message();
    }
    return "no error";
  }
};

TEST_F(RegistryValues, EnumeratesAndDeletesValues) {
  RegistryKey key;
  key.Create(HKEY_CURRENT_USER, "Software\\Orvale\\AppInstall", KEY_ALL_ACCESS);
  EXPECT_EQ(key.NumValues(), 0u);
  key.SetString("Main Programs", "/opt/tamsel/lib");
  key.SetString("StockDescription docs", "/opt/tamsel/docs");
  ASSERT_EQ(key.NumValues(), 2u);
  std::vector<std::pair<std::string, std::string>> values;
  // Name and data are fetched by separate calls with the same index, so both must use the same
  // order. That order itself is not promised, hence the unordered comparison.
  for (DWORD i = 0; i < key.NumValues(); ++i)
    values.push_back({key.ValueName(i, 260), key.ValueDataAt(i)});
  EXPECT_THAT(values, ::testing::UnorderedElementsAre(
                          std::pair<std::string, std::string>{"Main Programs", "/opt/tamsel/lib"},
                          std::pair<std::string, std::string>{"StockDescription docs",
                                                              "/opt/tamsel/docs"}));
  // A buffer shorter than the name, an index past the end.
  EXPECT_THAT(ErrorOf([&] { key.ValueName(0, 4); }), HasSubstr("getting a value name"));
  // Two values exist, so valid indexes are 0 and 1; an index past them throws instead of returning
  // an empty string.
  EXPECT_THAT(ErrorOf([&] { key.ValueDataAt(7); }), HasSubstr("enumerating a key"));

  key.DeleteValue("Main Programs");
  key.DeleteValue("Main Programs");  // gone already: no failure
  EXPECT_EQ(key.NumValues(), 1u);
  EXPECT_FALSE(key.HasValue("Main Programs"));
}

TEST_F(RegistryValues, DeleteEmptyKeysWalksUpWhileKeysAreEmpty) {
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_ALL_ACCESS);
  {
    // The inner scope closes this handle before the deletion starts.
    RegistryKey made;
    made.Create(HKEY_CURRENT_USER, "A\\B", KEY_ALL_ACCESS);
  }
  // C is missing: the walk starts at B, removes it and then the empty A.
  user.DeleteEmptyKeys("A\\B\\C");
  EXPECT_FALSE(Exists("A"));

  {
    RegistryKey made;
    made.Create(HKEY_CURRENT_USER, "A\\B\\C", KEY_ALL_ACCESS);
    // A value in A is what must stop the walk: C and B are empty and go, A stays although it has
    // no subkeys left.
    RegistryKey a;
    a.Open(HKEY_CURRENT_USER, "A", KEY_ALL_ACCESS);
    a.SetString("kept", "1");
  }
  user.DeleteEmptyKeys("HKEY_CURRENT_USER:A\\B\\C");  // the root prefix is dropped
  EXPECT_FALSE(Exists("A\\B"));
  EXPECT_TRUE(Exists("A"));  // it holds a value

  {
    // A is left over from the step above; only D is new. D is empty, so without the leading
    // backslash below it would be removed.
    RegistryKey made;
    made.Create(HKEY_CURRENT_USER, "A\\D", KEY_ALL_ACCESS);
  }
  user.DeleteEmptyKeys("\\A\\D");  // rooted: nothing
  EXPECT_TRUE(Exists("A\\D"));
}

TEST_F(RegistryValues, TheRecordsOtherValues) {
  EXPECT_FALSE(LastBackupExists());
  EXPECT_FALSE(WebClippingsRegExists());
  EXPECT_FALSE(PrimaryDBPathExists());
  // With no record written yet, the openers throw and do not create the missing key.
  EXPECT_THAT(ErrorOf([] { OpenObjectStoresKey(); }),
              HasSubstr("retrieving the ObjectStores Registry key"));
  EXPECT_THAT(ErrorOf([] { WebClippingsPath(); }),
              HasSubstr("retrieving the Web clippings Registry key"));

  const GUID id = MakeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
  WritePrimaryDBRecord(id, "Mine", home());
  // The name stays "Primary" whatever is passed; the text "Mine" given to WritePrimaryDBRecord
  // comes back as the description.
  EXPECT_EQ(PrimaryDBName(), "Primary");
  EXPECT_EQ(PrimaryDBDesc(), "Mine");
  EXPECT_EQ(PrimaryDBGuid(), id);
  EXPECT_EQ(PrimaryDBPath().Text(), home());
  EXPECT_TRUE(PrimaryDBPathExists());
  EXPECT_FALSE(LastBackupExists());  // a value of ObjectStores, which exists now

  RegistryKey stores;
  stores.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores", KEY_ALL_ACCESS);
  stores.SetString("Last backup", "/backups/one");
  EXPECT_TRUE(LastBackupExists());
  EXPECT_EQ(LastBackupPath(), "/backups/one");

  // No clippings key exists before this call, so the setter has to create it as well as store the
  // path.
  SetWebClippingsPath("/clips/ArkClippings");
  EXPECT_TRUE(WebClippingsRegExists());
  EXPECT_EQ(WebClippingsPath(), "/clips/ArkClippings");
}

}  // namespace

namespace {

TEST_F(RegistryValues, EnumeratesSubkeysAndCopiesValues) {
  RegistryKey old;
  old.Create(HKEY_CURRENT_USER, "Software\\Greyfen\\Curator\\ObjectStores", KEY_ALL_ACCESS);
  EXPECT_EQ(old.NumSubkeys(), 0u);
  for (const char* name : {"Primary", "Web clippings"}) {
    RegistryKey sub;
    sub.Create(old, name, KEY_ALL_ACCESS);
  }
  ASSERT_EQ(old.NumSubkeys(), 2u);
  std::vector<std::string> names{old.SubkeyName(0), old.SubkeyName(1)};
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("Primary", "Web clippings"));
  // A negative index gives an empty name, while an index past the end throws: with two subkeys, 2
  // is the first one too far.
  EXPECT_EQ(old.SubkeyName(-1), "");
  EXPECT_THAT(ErrorOf([&] { old.SubkeyName(2); }), HasSubstr("enumerating a key"));

  old.SetString("Last backup", "/backups/Monday");
  old.SetString("Only here", "kept");
  RegistryKey target;
  target.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores", KEY_ALL_ACCESS);
  // One name exists on both sides and one only in the target: the copy overwrites the first and
  // leaves the second. With "Only here" added, the target ends with 3 values.
  target.SetString("Last backup", "/backups/older");
  target.SetString("Own", "stays");
  old.CopyValuesTo(target);
  EXPECT_EQ(target.GetString("Last backup"), "/backups/Monday");
  EXPECT_EQ(target.GetString("Only here"), "kept");
  EXPECT_EQ(target.GetString("Own"), "stays");
  EXPECT_EQ(target.NumValues(), 3u);
  // The source has two subkeys at this point, so zero here shows that the copy does not descend.
  EXPECT_EQ(target.NumSubkeys(), 0u);  // values only
}

}  // namespace
