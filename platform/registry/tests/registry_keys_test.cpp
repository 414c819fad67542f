/*
 * Checks the registry calls within one process: the sizes and error codes they answer with, name
 * order and case, the merged classes view, handles that outlive their key, and tree deletion. The
 * tests make keys and values through the regtest helpers, then look at them through other handles,
 * other spellings or another hive. Get gives a value's bytes, or a text with the error number when
 * the query fails, so both outcomes are compared the same way. Text stored by SetText is expected
 * with its terminating zero, one byte longer than it looks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/registry/tests/registry_test_util.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace regtest;
using Names = std::vector<std::string>;

// The tests count on starting with an empty registry: some compare whole lists of names, and one
// takes the key at index 0 of HKEY_CURRENT_USER.
class RegistryKeys : public tamsel::testing::TamselTest {};

TEST_F(RegistryKeys, ShortBuffersReportTheSizeNeeded) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Sizes");
  ASSERT_TRUE(key);
  const std::string data("0123456789", 10);
  ASSERT_EQ(Set(key, "LongValueName", REG_BINARY, data), ERROR_SUCCESS);

  BYTE buffer[16] = {};
  // Room for 4 bytes where 10 are stored: the call fails, but size becomes 10 and the type is
  // answered, so a caller can allocate and ask again.
  DWORD type = 0, size = 4;
  EXPECT_EQ(RegQueryValueEx(key, "LongValueName", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(type, REG_BINARY);
  // An exact fit is enough. The name is given in another case and still matches.
  size = 10;
  EXPECT_EQ(RegQueryValueEx(key, "longvaluename", nullptr, nullptr, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), data);

  char name[32];
  DWORD cch = 13;  // no room for the terminator
  // LongValueName has 13 characters, so 14 are needed with the terminator.
  EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  EXPECT_EQ(cch, 14u);
  // Now the name fits and the data does not: size goes from 3 to 10. Both sizes are set again
  // before the next call, because a call overwrites them with its answer.
  cch = sizeof name, size = 3;
  EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 10u);
  cch = sizeof name, size = sizeof buffer;
  EXPECT_EQ(RegEnumValue(key, 0, name, &cch, nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(name, cch), "LongValueName");
  EXPECT_EQ(size, 10u);

  cch = 5;
  EXPECT_EQ(RegEnumKeyEx(HKEY_CURRENT_USER, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  EXPECT_EQ(cch, 9u);  // "Software" and its terminator
  RegCloseKey(key);
}

TEST_F(RegistryKeys, FailuresGiveTheUsualCodes) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Codes\\Child");
  HKEY parent = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Codes", &parent), ERROR_SUCCESS);
  // Kept after closing, so that the rows below can show that a stale handle is recognised both on
  // use and on a second close.
  HKEY closed = Create(HKEY_CURRENT_USER, "Software\\Closed");
  ASSERT_EQ(RegCloseKey(closed), ERROR_SUCCESS);
  HKEY out = nullptr;
  DWORD size = 0;
  BYTE byte = 0;
  const DWORD three = 3;
  // The calls run while the table is built, in row order; the loop below only compares their
  // results. Rows share key, parent and out, so a new row that changes these would break the
  // checks after the loop.
  const struct {
    const char* what;
    LONG got;
    LONG expected;
  } cases[] = {
      {"open a missing key", Open(HKEY_CURRENT_USER, "Software\\Nothing", &out),
       ERROR_FILE_NOT_FOUND},
      {"open below a missing key", Open(HKEY_LOCAL_MACHINE, "No\\Such\\Key", &out),
       ERROR_FILE_NOT_FOUND},
      {"query a missing value", RegQueryValueEx(key, "none", nullptr, nullptr, nullptr, &size),
       ERROR_FILE_NOT_FOUND},
      {"query an unset default value",
       RegQueryValueEx(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND},
      {"delete a missing value", RegDeleteValue(key, "none"), ERROR_FILE_NOT_FOUND},
      {"delete a missing key", RegDeleteKey(parent, "none"), ERROR_FILE_NOT_FOUND},
      {"delete a key with subkeys", RegDeleteKey(HKEY_CURRENT_USER, "Software\\Codes"),
       ERROR_ACCESS_DENIED},
      {"delete with no subkey name", RegDeleteKey(parent, ""), ERROR_INVALID_PARAMETER},
      {"a closed handle", RegQueryValueEx(closed, "x", nullptr, nullptr, nullptr, &size),
       ERROR_INVALID_HANDLE},
      {"a made-up handle", RegCloseKey(reinterpret_cast<HKEY>(uintptr_t{0x1234567})),
       ERROR_INVALID_HANDLE},
      {"a closed handle closed again", RegCloseKey(closed), ERROR_INVALID_HANDLE},
      {"a dword of 3 bytes", RegSetValueEx(key, "n", 0, REG_DWORD, &byte, 3),
       ERROR_INVALID_PARAMETER},
      {"data without a size", RegQueryValueEx(key, "n", nullptr, nullptr, &byte, nullptr),
       ERROR_INVALID_PARAMETER},
      {"no data but a size", RegSetValueEx(key, "n", 0, REG_BINARY, nullptr, three),
       ERROR_INVALID_PARAMETER},
      {"a key name with a control character",
       RegCreateKeyEx(key, "bad\nname", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
       ERROR_INVALID_PARAMETER},
      {"enumerate past the end",
       RegEnumKeyEx(key, 0, reinterpret_cast<char*>(&byte), &size, nullptr, nullptr, nullptr,
                    nullptr),
       ERROR_NO_MORE_ITEMS},
      {"predefined keys need no closing", RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
  EXPECT_EQ(out, nullptr);
  // A failed call leaves the key as it was.
  EXPECT_EQ(ValueNames(key), Names{});
  EXPECT_EQ(SubkeyNames(parent), Names{"Child"});
  RegCloseKey(key);
  RegCloseKey(parent);
}

TEST_F(RegistryKeys, EnumerationIsInNameOrderAndKeepsTheCaseGiven) {
  HKEY key = Create(HKEY_LOCAL_MACHINE, "Software\\Order");
  // alpha\Inner makes no second key: it finds the Alpha made before it and puts Inner below, and
  // the spelling Alpha stays.
  for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "alpha\\Inner"})
    RegCloseKey(Create(key, name));
  for (const char* name : {"Zeta", "", "eta", "Delta"}) SetText(key, name, name);
  // Names compare without regard to case: these find the keys and values made above.
  HKEY alpha = nullptr;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\order\\aLPHA", &alpha), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(alpha), Names{"Inner"});
  EXPECT_EQ(Get(key, "ZETA"), std::string("Zeta", 5));
  ASSERT_EQ(SetText(key, "ETA", "changed"), ERROR_SUCCESS);

  // The order ignores case. By plain bytes ALPHA2 would come before Alpha, as L is less than l,
  // and Zeta before eta.
  EXPECT_EQ(SubkeyNames(key), (Names{"Alpha", "ALPHA2", "beta", "gamma"}));
  EXPECT_EQ(ValueNames(key), (Names{"", "Delta", "eta", "Zeta"}));
  EXPECT_EQ(Get(key, "eta"), std::string("changed", 8));
  char name[16];
  DWORD cch = sizeof name;
  EXPECT_EQ(RegEnumValue(key, 4, name, &cch, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);

  // Longest names are counted in characters without the terminator, longest data in bytes as
  // stored, so with the zero that SetText adds.
  DWORD subkeys = 0, maxSubkey = 0, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subkeys, &maxSubkey, nullptr, &values,
                            &maxName, &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 4u);
  EXPECT_EQ(maxSubkey, 6u);  // ALPHA2
  EXPECT_EQ(values, 4u);
  EXPECT_EQ(maxName, 5u);  // Delta
  EXPECT_EQ(maxData, 8u);  // "changed" and its terminator

  DWORD disposition = 0;
  HKEY again = nullptr;
  // The path is spelled otherwise than when it was made. The call must open beta and say so, not
  // add BETA beside it.
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "software\\ORDER\\BETA", 0, nullptr, 0, KEY_READ,
                           nullptr, &again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  EXPECT_EQ(SubkeyNames(key), (Names{"Alpha", "ALPHA2", "beta", "gamma"}));
  for (HKEY h : {key, alpha, again}) RegCloseKey(h);
}

TEST_F(RegistryKeys, ClassesRootReadsPerUserOverMachineAndWritesPerUser) {
  // Both hives hold this key, in different spellings. The user side sets only the default value,
  // so Extra can come only from the machine side.
  HKEY machine = Create(HKEY_LOCAL_MACHINE, "Software\\Classes\\.cat");
  SetText(machine, nullptr, "machine");
  SetText(machine, "Extra", "from machine");
  HKEY user = Create(HKEY_CURRENT_USER, "Software\\Classes\\.CAT");
  SetText(user, nullptr, "user");
  // {c} is in both hives, as {C} in the user's; {a} is only in the machine's and {b} only in the
  // user's.
  for (const char* path : {"Software\\Classes\\CLSID\\{a}", "Software\\Classes\\CLSID\\{c}"})
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, path));
  for (const char* path : {"Software\\Classes\\CLSID\\{b}", "Software\\Classes\\CLSID\\{C}"})
    RegCloseKey(Create(HKEY_CURRENT_USER, path));
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Classes\\MachineOnly"));

  HKEY merged = nullptr;
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, ".cat", &merged), ERROR_SUCCESS);
  EXPECT_EQ(Get(merged, ""), std::string("user", 5));
  EXPECT_EQ(Get(merged, "extra"), std::string("from machine", 13));
  EXPECT_EQ(ValueNames(merged), (Names{"", "Extra"}));
  HKEY clsid = nullptr;
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, "CLSID", &clsid), ERROR_SUCCESS);
  // Three names, not four: {c} and {C} are one key in the view, shown in the per-user spelling.
  EXPECT_EQ(SubkeyNames(clsid), (Names{"{a}", "{b}", "{C}"}));
  EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), (Names{".CAT", "CLSID", "MachineOnly"}));

  // Writes through the merged view land in the per-user classes.
  EXPECT_EQ(SetText(merged, "Extra", "mine"), ERROR_SUCCESS);
  // Extra existed only on the machine side. The write made a per-user value that hides it in the
  // view, and the machine value stays.
  EXPECT_EQ(Get(user, "Extra"), std::string("mine", 5));
  EXPECT_EQ(Get(machine, "Extra"), std::string("from machine", 13));
  HKEY made = Create(HKEY_CLASSES_ROOT, "CLSID\\{d}\\InprocServer32");
  ASSERT_TRUE(made);
  HKEY probe = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Classes\\CLSID\\{d}\\InprocServer32", &probe),
            ERROR_SUCCESS);
  RegCloseKey(probe);
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Classes\\CLSID\\{d}", &probe),
            ERROR_FILE_NOT_FOUND);
  HKEY machineOnly = nullptr;
  ASSERT_EQ(Open(HKEY_CLASSES_ROOT, "MachineOnly", &machineOnly), ERROR_SUCCESS);
  // The key was only in the machine hive when the handle was opened, so this write has to make the
  // per-user key as well as the value.
  EXPECT_EQ(SetText(machineOnly, "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Classes\\MachineOnly", &probe), ERROR_SUCCESS);
  RegCloseKey(probe);

  // Deleting through the view removes the key from both hives, so it is gone from the view.
  EXPECT_EQ(SHDeleteKey(HKEY_CLASSES_ROOT, "CLSID\\{c}"), ERROR_SUCCESS);
  // With only the per-user {C} deleted, the machine's {c} would show again. clsid was opened
  // before these changes and still sees them, {d} included.
  EXPECT_EQ(SubkeyNames(clsid), (Names{"{a}", "{b}", "{d}"}));
  EXPECT_EQ(RegDeleteValue(merged, "Extra"), ERROR_SUCCESS);
  EXPECT_EQ(Get(merged, "Extra"), "<error 2>");
  for (HKEY h : {machine, user, merged, clsid, made, machineOnly}) RegCloseKey(h);
}

TEST_F(RegistryKeys, HandleOfADeletedKeyFails) {
  HKEY parent = Create(HKEY_CURRENT_USER, "Software\\Doomed");
  HKEY child = Create(parent, "Child");
  ASSERT_EQ(SetText(child, "v", "x"), ERROR_SUCCESS);
  ASSERT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software\\Doomed"), ERROR_SUCCESS);

  HKEY out = nullptr;
  char name[16];
  DWORD cch = sizeof name, size = 0;
  // The child's handle is stale too, although the deletion named only its parent.
  for (HKEY h : {parent, child}) {
    EXPECT_EQ(RegQueryValueEx(h, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(SetText(h, "v", "y"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValue(h, "v"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyEx(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValue(h, 0, name, &cch, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKey(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    // A null name asks for a second handle to the same key, which a deleted key must refuse. The
    // create after it would otherwise bring the whole path back.
    EXPECT_EQ(Open(h, nullptr, &out), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyEx(h, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(h), ERROR_SUCCESS);
  }
  // Nothing came back to life through the stale handles.
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Doomed", &out), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeys, TreeDeletionTakesTheWholeTreeAndNothingBeside) {
  // The neighbours share the prefix Tree. Space, 2 and [ sort below the backslash, so in a sorted
  // list of whole paths they fall between Tree and Tree\a, where a deletion that takes a run of
  // entries could hit them.
  for (const char* path :
       {"Tree\\a\\b\\c", "Tree\\a\\d", "Tree\\e", "Tree2\\x", "Tree[\\y", "Tree a", "Treehouse"}) {
    HKEY key = Create(HKEY_CURRENT_USER, path);
    SetText(key, "v", path);
    RegCloseKey(key);
  }
  HKEY tree = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Tree", &tree), ERROR_SUCCESS);
  // a still has b and d below it, so the plain delete refuses and SHDeleteKey is needed.
  EXPECT_EQ(RegDeleteKey(tree, "a"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(tree, "E"), ERROR_SUCCESS);
  EXPECT_EQ(SHDeleteKey(tree, "a"), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(tree), Names{});
  EXPECT_EQ(SHDeleteKey(tree, "a"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(tree);
  EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "tree"), ERROR_SUCCESS);
  // [ comes before h because letters compare as lower case: [ is 0x5b and h is 0x68, while H,
  // 0x48, would come first.
  EXPECT_EQ(SubkeyNames(HKEY_CURRENT_USER), (Names{"Tree a", "Tree2", "Tree[", "Treehouse"}));
  HKEY deep = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Tree2\\X", &deep), ERROR_SUCCESS);
  EXPECT_EQ(Get(deep, "v"), std::string("Tree2\\x", 8));
  RegCloseKey(deep);
}

TEST_F(RegistryKeys, ThreadsOfOneProcessLoseNothing) {
  const int kThreads = 4, kValues = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Every round opens, writes, reads back and closes a handle of its own, so opening and
      // closing overlap between threads as well as writing. A thread must see its own write at
      // once.
      for (int i = 0; i < kValues; ++i) {
        HKEY key = Create(HKEY_CURRENT_USER, "Software\\Threads");
        std::string name = std::to_string(t) + "-" + std::to_string(i);
        EXPECT_EQ(SetText(key, name.c_str(), name), ERROR_SUCCESS);
        EXPECT_EQ(Get(key, name.c_str()), std::string(name.c_str(), name.size() + 1));
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
      }
    });
  for (std::thread& thread : threads) thread.join();
  HKEY key = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Threads", &key), ERROR_SUCCESS);
  // 4 threads times 40 names make 160; a lost update would leave fewer.
  EXPECT_EQ(ValueNames(key).size(), static_cast<size_t>(kThreads * kValues));
  RegCloseKey(key);
}

}  // namespace
