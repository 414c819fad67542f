// RegistryKey, its error texts, and the database record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "Common/PrimaryDB.h"
#include "Common/RegistryKey.h"
#include "Common/tests/report_fixture.h"
#include "platform/base/environment.h"

namespace {

using commontest::ReportTest;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Checks the registry wrapper, the wording of its errors and the functions for the database record
// against the registry of the test process. The first fixture makes a fresh working key for its
// tests, which write through the wrapper or store raw bytes beside it, then read back. Failures
// are caught and turned into text, so a test can match the action, code and place they name. The
// record's tests use a second fixture that starts without a record and build it up step by step:
// key, path value, then the folder itself.
class RegistryKeys : public ReportTest {
 protected:
  // The base SetUp has to run first, because it sets the log path that Configure then writes into
  // the settings.
  void SetUp() override {
    ReportTest::SetUp();
    // Mask 0 shows no message boxes and mask 8 logs failure reports, which DeletingKeys later
    // counts in the log.
    Configure(0, 8);
    key.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Test", KEY_ALL_ACCESS);
  }
  // Stores exactly the bytes given, adding no terminator, so a test can create values that
  // SetString would not write. The ASSERT leaves only this helper on failure; the calling test
  // goes on.
  void SetRaw(const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(RegSetValueEx(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                            static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // Only RegKeyError is caught, so another exception type still fails the test. The text "no
  // error" matches none of the expected fragments, so a call that wrongly succeeds fails its check
  // too.
  template <class F>
  std::string ErrorOf(F f) {
    try {
      f();
    } catch (const RegKeyError& e) {
      return e.Message();
    }
    return "no error";
  }
  RegistryKey key;
};

TEST_F(RegistryKeys, StringsRoundTripAndExpand) {
  key.SetString("Plain", "some text");
  EXPECT_EQ(key.GetString("Plain"), "some text");
  std::string stored;
  DWORD size = 0, type = 0;
  // With no data buffer the call reports just type and size: "some text" has 9 characters, plus
  // the terminator makes 10. "yes" below gives 3 + 1 = 4 in the same way.
  RegQueryValueEx(key, "Plain", nullptr, &type, nullptr, &size);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 10u) << "stored with its terminator";
  key.SetString("Default Visible", "yes");
  RegQueryValueEx(key, "Default Visible", nullptr, &type, nullptr, &size);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 4u);

  setenv("HOME", home().c_str(), 1);
  // The explicit length 17 keeps the terminator in the string: 13 characters for %USERPROFILE%, 3
  // for \db and 1 for the zero. HOME is set beforehand because the expansion on reading is
  // expected to give that folder.
  SetRaw("Expand", REG_EXPAND_SZ, std::string("%USERPROFILE%\\db\0", 17));
  EXPECT_EQ(key.GetString("Expand"), home() + "\\db");

  // Stored without a terminator: read by the stored size, never past it.
  SetRaw("Bare", REG_SZ, "abc");
  EXPECT_EQ(key.GetString("Bare"), "abc");
  // Zero stored bytes are a valid, empty string and must not be mistaken for a missing value,
  // which throws.
  SetRaw("Empty", REG_SZ, "");
  EXPECT_EQ(key.GetString("Empty"), "");
}

TEST_F(RegistryKeys, MissingValueNamesActionValueErrorAndSite) {
  const std::string message = ErrorOf([&] { key.GetString("Path"); });
  EXPECT_THAT(message, MatchesRegex("Accessing the registry failed while retrieving the value "
                                    "\"Path\" \\(error=\"" +
                                    FormatSystemMessage(ERROR_FILE_NOT_FOUND) +
                                    "\", at \".*RegistryKey\\.cpp\":[0-9]+\\)"));
  // The match above already proved that this call throws, since "no error" would not fit the
  // pattern, so the block needs no branch for a missing exception.
  try {
    key.GetString("Path");
  } catch (const RegKeyError& e) {
    EXPECT_EQ(e.Code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(e.IsSystemCode());
    EXPECT_EQ(e.Action(), "retrieving the value \"Path\"");
    // The message is longer than the buffer: 39 characters and the terminator fit, and the cut
    // text still counts as success.
    char text[40];
    EXPECT_TRUE(e.GetErrorMessage(text, sizeof text));
    EXPECT_EQ(std::string(text), message.substr(0, 39));
  }
}

TEST_F(RegistryKeys, OpenAndCreateKeepTheOldKeyOnFailure) {
  RegistryKey sub;
  sub.Open(nullptr, "anything", KEY_READ);  // no parent: nothing happens
  EXPECT_EQ(sub.Handle(), nullptr);
  sub.Create(key, "Child", KEY_ALL_ACCESS);
  // The raw handle is remembered so that the failed Open below can be shown to leave the very same
  // handle in place.
  HKEY child = sub.Handle();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(sub.Access(), KEY_ALL_ACCESS);
  EXPECT_THAT(ErrorOf([&] { sub.Open(key, "Missing", KEY_READ); }),
              HasSubstr("while opening the subkey \"Missing\" (error="));
  EXPECT_EQ(sub.Handle(), child);
  // Writing shows that the kept handle still works with its old access, not just that its number
  // is unchanged.
  sub.SetString("v", "1");
  // A null subkey name opens the parent itself, and this success does replace the handle: "Child"
  // is now visible as a subkey.
  sub.Open(key, nullptr, KEY_READ);  // a second handle to the parent
  EXPECT_TRUE(sub.KeyExists("Child"));
  EXPECT_FALSE(sub.KeyExists("Missing"));
  sub.Close();
  EXPECT_EQ(sub.Handle(), nullptr);
  EXPECT_EQ(sub.Access(), 0u);
}

TEST_F(RegistryKeys, KeyPathExistsWalksEveryComponent) {
  RegistryKey a;
  a.Create(key, "A\\B", KEY_ALL_ACCESS);
  // The rows miss at the last component (A\C) and at the first (X\B). An empty path names no key,
  // and case is ignored, so a\b finds A\B.
  struct Case {
    const char* path;
    bool exists;
  } cases[] = {{"A", true},     {"A\\B", true}, {"A\\C", false},
               {"X\\B", false}, {"", false},    {"a\\b", true}};
  for (const Case& c : cases) EXPECT_EQ(key.KeyPathExists(c.path), c.exists) << c.path;
}

TEST_F(RegistryKeys, RegistryPathsNameARootAndAKey) {
  const std::pair<const char*, HKEY> roots[] = {
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"xxxx_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKEY_CURRENT_USERS", HKEY_CURRENT_USER},
      {"HKEY_current_user", nullptr},
      {"HKEY_USERS", nullptr},
      {"HKEY_", nullptr},
      {"", nullptr},
  };
  // As the rows show, the letters before the underscore need not be HKEY and a trailing extra
  // letter is tolerated, but lower case is not. An unknown or empty name gives null instead of
  // throwing.
  for (const auto& [name, root] : roots) EXPECT_EQ(RegistryKey::RootFromName(name), root) << name;

  // ReadPathValue takes what follows the last backslash as the value name, so spaces are fine
  // there, and a path ending in a backslash reads the key's default value, stored here under the
  // empty name.
  key.SetString("StockDescription docs", "/usr/share/doc");
  key.SetString("", "default");
  EXPECT_EQ(
      RegistryKey::ReadPathValue("HKEY_CURRENT_USER:Software\\Orvale\\Test\\StockDescription docs"),
      "/usr/share/doc");
  EXPECT_EQ(RegistryKey::ReadPathValue("HKEY_CURRENT_USER:Software\\Orvale\\Test\\"), "default");
  RegistryKey opened;
  opened.OpenPath("HKEY_CURRENT_USER:Software\\Orvale\\Test", KEY_READ);
  EXPECT_EQ(opened.GetString(""), "default");
  RegistryKey made;
  made.CreatePath("HKEY_CURRENT_USER:Software\\Orvale\\Test\\Made", KEY_ALL_ACCESS);
  EXPECT_TRUE(key.KeyExists("Made"));

  // In turn: no root at all, an unsupported root, an empty root, and a root name that does not
  // stand at the start.
  for (const char* bad :
       {"Software\\Orvale", "HKEY_USERS:Software", ":Software", "Software\\HKEY_CURRENT_USER:x"}) {
    EXPECT_THAT(ErrorOf([&] { opened.OpenPath(bad, KEY_READ); }), HasSubstr("opening the subkey"))
        << bad;
  }
  EXPECT_EQ(opened.GetString(""), "default") << "a failed open keeps the key";
  // The missing key is reported by the opening step; the value "v" is never looked up.
  EXPECT_THAT(ErrorOf([] { RegistryKey::ReadPathValue("HKEY_CURRENT_USER:Software\\None\\v"); }),
              HasSubstr("opening the subkey"));
}

TEST_F(RegistryKeys, BinaryValues) {
  // The zero in the middle shows that the length comes from the blob and not from a terminator.
  key.SetBinary("Blob", FacePtr<RegistryBlob>(new RegistryBlob({1, 0, 2, 0xFF})));
  FacePtr<RegistryBlob> blob = key.GetBinary("Blob");
  EXPECT_EQ(blob->data, (std::vector<BYTE>{1, 0, 2, 0xFF}));

  key.SetBinary("Blob", FacePtr<RegistryBlob>(new RegistryBlob()));  // empty: deletes
  EXPECT_FALSE(key.HasValue("Blob"));
  key.SetBinary("Blob", FacePtr<RegistryBlob>());  // no blob, no value: still succeeds
  EXPECT_FALSE(key.HasValue("Blob"));

  key.SetString("Text", "x");
  // The value exists but has the wrong type, so there is no system error to describe and the error
  // text stays empty.
  EXPECT_THAT(ErrorOf([&] { key.GetBinary("Text"); }),
              HasSubstr("while looking up the binary value \"Text\" (error=\"\", at \""));
}

TEST_F(RegistryKeys, DeletingKeys) {
  RegistryKey tree;
  tree.Create(key, "Tree\\Leaf", KEY_ALL_ACCESS);
  tree.Close();
  // Tree still holds Leaf, and DeleteSubKey refuses a key that has subkeys; the leaf has to go
  // first.
  EXPECT_THAT(ErrorOf([&] { key.DeleteSubKey("Tree"); }),
              HasSubstr("while deleting the subkey \"Tree\""));
  EXPECT_EQ(key.DeleteSubKey("Tree\\Leaf"), 0);
  // A subkey that is not there is an error naming it.
  try {
    key.DeleteSubKey("Enum");
    ADD_FAILURE() << "no error for a missing subkey";
  } catch (const RegKeyError& e) {
    EXPECT_THAT(e.Action(), HasSubstr("deleting the subkey \"Enum\""));
  }
  key.DeleteKeyTree("Tree");
  EXPECT_FALSE(key.KeyExists("Tree"));
  // Successful deletions log nothing, so the single line expected below can only come from the
  // second DeleteKeyTree.
  EXPECT_TRUE(LogLines().empty());

  key.DeleteKeyTree("Tree");  // gone: reported, not thrown
  ASSERT_EQ(LogLines().size(), 1u);
  // Field 2 of a log line is the category and field 7 the message.
  EXPECT_EQ(Fields(LogLines()[0])[2], "General failure");
  EXPECT_THAT(Fields(LogLines()[0])[7],
              MatchesRegex("RegistryKey::DeleteKeyTree:  deletion of subkey \"Tree\" failed "
                           "\\(returned 0x[0-9a-f]{8}\\)\\."));
}

TEST(RegKeyErrorTexts, SystemAndInternalCodes) {
  // The flag selects the set of texts: code 0 is empty as a system code but "Failed to close key"
  // as an internal one. Codes 1009 to 1021 have fixed texts, code 5 gets the system's message, and
  // an unknown internal code gets a general one.
  struct Case {
    DWORD code;
    BOOL system;
    std::string text;
  } cases[] = {
      {0, TRUE, ""},
      {1009, TRUE, "The configuration registry database is corrupt"},
      {1010, TRUE, "The configuration registry key is invalid."},
      {1011, TRUE, "The configuration registry key could not be opened."},
      {1012, TRUE, "The configuration registry key could not be read."},
      {1013, TRUE, "The configuration registry key could not be written."},
      {1014, TRUE,
       "One of the files in the Registry database had to be recovered\nby use of a log or "
       "alternate copy.  The recovery was successful."},
      {1015, TRUE, "The Registry is corrupt"},
      {1016, TRUE,
       "An I/O operation initiated by the Registry failed unrecoverably.\nThe Registry could not "
       "read in, or write out, or flush, one of the files\nthat contain the system's image of the "
       "Registry."},
      {1017, TRUE,
       "The system has attempted to load or restore a file into the Registry,\nbut the specified "
       "file is not in a Registry file format."},
      {1018, TRUE,
       "Illegal operation attempted on a Registry key\nwhich has been marked for deletion."},
      {1019, TRUE, "System could not allocate the required space in a Registry log."},
      {1020, TRUE,
       "Cannot create a symbolic link in a Registry key that already\nhas subkeys or values."},
      {1021, TRUE, "Cannot create a stable subkey under a volatile parent key."},
      {5, TRUE, FormatSystemMessage(5)},
      {0, FALSE, "Failed to close key"},
      {7, FALSE, "Unknown registry error internal to Tovey"},
  };
  for (const Case& c : cases) EXPECT_EQ(RegKeyError::ErrorText(c.code, c.system), c.text) << c.code;
  EXPECT_EQ(RegKeyError("closing a key", 0, FALSE, "RegistryKey.cpp", 12).Message(),
            "Accessing the registry failed while closing a key (error=\"Failed to close key\", at "
            "\"RegistryKey.cpp\":12)");
}

class DatabaseRecord : public ReportTest {
 protected:
  // The type is a parameter so that plain and expandable paths can both be stored; the size
  // includes the terminator. PrimaryDBKey creates the record's key if it is not there yet.
  void SetPath(DWORD type, const std::string& path) {
    RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
    RegSetValueEx(record, "Path", 0, type, reinterpret_cast<const BYTE*>(path.c_str()),
                  static_cast<DWORD>(path.size() + 1));
  }
};

TEST_F(DatabaseRecord, ExistsOnlyWhenPathNamesSomethingThatIsThere) {
  EXPECT_FALSE(PrimaryDBRegExists());
  EXPECT_FALSE(PrimaryDBExists());
  try {
    OpenPrimaryDBKey(KEY_READ);
    FAIL() << "nothing thrown";
  } catch (const RegKeyError& e) {
    EXPECT_EQ(e.Code(), 0x80040152u);
    // This error carries no source position: the pattern closes right after the error text,
    // without the "at" part seen in the other messages.
    EXPECT_THAT(e.Message(), MatchesRegex("Accessing the registry failed while retrieving the "
                                          "database Registry key \\(error=\"[^\"]*\"\\)"));
  }

  PrimaryDBKey(KEY_ALL_ACCESS);  // the key alone
  EXPECT_TRUE(PrimaryDBRegExists());
  EXPECT_FALSE(PrimaryDBPathRegExists());
  EXPECT_FALSE(PrimaryDBExists());

  // The value is there but its folder is not, which separates the check of the registry from the
  // check of the disk.
  SetPath(REG_SZ, home() + "/gone");
  EXPECT_TRUE(PrimaryDBPathRegExists());
  EXPECT_FALSE(PrimaryDBExists());

  CreateDirectories(home() + "/db");
  // The expandable path resolves through HOME, so it must point to the test's home before the path
  // is read.
  setenv("HOME", home().c_str(), 1);
  SetPath(REG_EXPAND_SZ, "%USERPROFILE%/db");
  EXPECT_EQ(GetPrimaryDBPath().text, home() + "/db");
  EXPECT_TRUE(PrimaryDBExists());
}

}  // namespace
