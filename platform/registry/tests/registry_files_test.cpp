/*
 * Checks the registry where it meets the file system and other processes: what lands in the hive
 * files, who sees it and when, and what happens when a file is damaged, cannot be written or moves
 * with the home folder. The tests change a hive by one route, such as a forked child, a truncated
 * file or a moved variable, then look at it through handles or RegistryChangeCount in the parent.
 * A child reports by its exit status, since a failed expectation there would not reach the
 * parent's result. Several tests keep a handle open across the change, so that a stale cached copy
 * would show.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/userdirs.h"
#include "platform/registry/registry.h"
#include "platform/registry/tests/registry_test_util.h"
#include "testsupport/tamsel_home.h"

namespace {

using namespace regtest;

class RegistryFiles : public tamsel::testing::TamselTest {
 protected:
  std::string UserHive() const { return home() + "/config/registry/user.reg"; }
};

// Runs `body` in a child process; true when it exited with status 0.
bool RunInChild(const std::function<bool()>& body) {
  // _exit leaves at once, without running the exit handlers or flushing the stdio buffers that the
  // child copied from the parent, which would otherwise happen twice.
  pid_t pid = fork();
  if (pid == 0) _exit(body() ? 0 : 1);
  int status = 0;
  // A failed fork gives -1, and waitpid(-1) would wait for any child, so pid is tested first. A
  // child killed by a signal fails WIFEXITED and gives false.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// One value to store and expect back. The bytes carry an explicit length where they hold zeros,
// because a plain literal would stop at the first one.
struct TypedValue {
  const char* name;
  DWORD type;
  std::string bytes;
};

const std::vector<TypedValue>& EveryKindOfValue() {
  // The lengths count embedded and final zeros: "plain text" is 10 characters and one zero, 11.
  // The dword bytes 2a 00 00 80 are 0x8000002a, with the top bit set. Type 11 has no constant in
  // registry.h and must still come back as 11.
  static const std::vector<TypedValue> values = {
      {"text", REG_SZ, std::string("plain text\0", 11)},
      {"unterminated", REG_SZ, "no terminator"},
      {"awkward text", REG_SZ, std::string("q\"uote\\ back\nline\r\t\x01\x7f\xc3\xa9\0mid\0", 28)},
      {"", REG_SZ, std::string("default\0", 8)},
      {"expand", REG_EXPAND_SZ, std::string("%HOME%\\db\0", 10)},
      {"multi", REG_MULTI_SZ, std::string("one\0two\0\0", 9)},
      {"dword", REG_DWORD, std::string("\x2a\0\0\x80", 4)},
      {"binary", REG_BINARY, std::string("\0\xff\0\"\\\n", 6)},
      {"empty binary", REG_BINARY, ""},
      {"none", REG_NONE, std::string("\0", 1)},
      {"qword", 11, std::string("\1\2\3\4\5\6\7\x08", 8)},
      {"na\"me\\ with\nodd bytes", REG_SZ, "x"},
  };
  return values;
}

TEST_F(RegistryFiles, ValuesOfEveryTypeComeBackFromTheFileInAnotherProcess) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Types");  // this process caches the hive now
  ASSERT_TRUE(key);
  // The child writes through the handle it inherited by fork. The parent's cached hive is then
  // older than the file, so the reads below succeed only if the parent notices and loads it again.
  ASSERT_TRUE(RunInChild([&] {
    for (const TypedValue& v : EveryKindOfValue())
      if (Set(key, v.name, v.type, v.bytes) != ERROR_SUCCESS) return false;
    return true;
  }));
  for (const TypedValue& v : EveryKindOfValue()) {
    DWORD type = 99;
    EXPECT_EQ(Get(key, v.name, &type), v.bytes) << v.name;
    EXPECT_EQ(type, v.type) << v.name;
  }
  // A string stored without its terminator reads back by its stored size.
  char buffer[32];
  DWORD size = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(key, "unterminated", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                            &size),
            ERROR_SUCCESS);
  EXPECT_EQ(size, 13u);
  RegCloseKey(key);
}

TEST_F(RegistryFiles, ConcurrentWritersInSeveralProcessesLoseNothing) {
  const int kProcesses = 6, kValues = 25;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      // A write replaces the whole hive file, so processes that read, change and write it without
      // taking turns would drop one another's values. Both a key of its own and the shared key are
      // written in every round, which gives the writers many chances to collide.
      for (int i = 0; i < kValues; ++i) {
        std::string path = "Software\\Shared\\P" + std::to_string(p);
        HKEY key = Create(HKEY_CURRENT_USER, path.c_str());
        std::string name = "v" + std::to_string(i);
        ok = ok && key && SetText(key, name.c_str(), path + name) == ERROR_SUCCESS;
        HKEY shared = Create(HKEY_CURRENT_USER, "Software\\Shared");
        ok = ok && SetText(shared, (std::to_string(p) + "-" + name).c_str(), "x") == ERROR_SUCCESS;
        RegCloseKey(key);
        RegCloseKey(shared);
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY shared = nullptr;
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Shared", &shared), ERROR_SUCCESS);
  EXPECT_EQ(SubkeyNames(shared).size(), static_cast<size_t>(kProcesses));
  // 6 processes times 25 values make 150; the process number keeps the names apart, as in 3-v7.
  EXPECT_EQ(ValueNames(shared).size(), static_cast<size_t>(kProcesses * kValues));
  for (int p = 0; p < kProcesses; ++p) {
    std::string path = "Software\\Shared\\P" + std::to_string(p);
    HKEY key = nullptr;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, path.c_str(), &key), ERROR_SUCCESS);
    for (int i = 0; i < kValues; ++i) {
      std::string name = "v" + std::to_string(i);
      std::string text = path + name;
      // SetText stores the terminating zero, so the expected bytes are one longer than the text.
      EXPECT_EQ(Get(key, name.c_str()), std::string(text.c_str(), text.size() + 1));
    }
    RegCloseKey(key);
  }
  RegCloseKey(shared);
}

TEST_F(RegistryFiles, AChangeMadeByAnotherProcessIsSeen) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Seen");
  ASSERT_EQ(SetText(key, "v", "mine"), ERROR_SUCCESS);
  ASSERT_TRUE(RunInChild([] {
    HKEY other = Create(HKEY_CURRENT_USER, "Software\\Seen");
    return SetText(other, "v", "theirs") == ERROR_SUCCESS &&
           SHDeleteKey(HKEY_CURRENT_USER, "Software\\Seen") == ERROR_SUCCESS;
  }));
  // The old handle must not bring the key back: the write is refused and the key stays missing.
  EXPECT_EQ(SetText(key, "v", "again"), ERROR_KEY_DELETED);
  HKEY out = nullptr;
  EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Seen", &out), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

// Readers keep what they read while the count stays the same; it moves with every write through
// the registry, whichever process made it, and with a change by other means once it was read.
TEST_F(RegistryFiles, TheChangeCountMovesWithEveryChangeOfAHiveAndOnlyThen) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Counted");
  ASSERT_EQ(SetText(key, "v", "one"), ERROR_SUCCESS);
  uint64_t count = RegistryChangeCount();
  // Reading must not move the count, or callers would throw away what they keep after every look.
  EXPECT_EQ(Get(key, "v"), std::string("one", 4));
  EXPECT_EQ(RegistryChangeCount(), count);

  ASSERT_EQ(SetText(key, "v", "two"), ERROR_SUCCESS);
  EXPECT_NE(RegistryChangeCount(), count);
  count = RegistryChangeCount();
  ASSERT_TRUE(RunInChild([] {
    // The machine hive this time: one count covers both hives.
    HKEY other = Create(HKEY_LOCAL_MACHINE, "Software\\Counted");
    return SetText(other, "v", "machine") == ERROR_SUCCESS;
  }));
  EXPECT_NE(RegistryChangeCount(), count);
  count = RegistryChangeCount();

  // Edited in place by other means: noticed at the next read, and counted then.
  const std::string whole = ReadWholeFile(UserHive()).value_or("");
  // Half a file has no end marker, so the read gives 1009, ERROR_BADDB. The count is compared only
  // after that read, because a change made outside the registry is noticed by reading.
  ASSERT_EQ(truncate(UserHive().c_str(), static_cast<off_t>(whole.size() / 2)), 0);
  EXPECT_EQ(Get(key, "v"), "<error 1009>");
  EXPECT_NE(RegistryChangeCount(), count);
  ASSERT_TRUE(WriteFileAtomically(UserHive(), whole));
  EXPECT_EQ(Get(key, "v"), std::string("two", 4));
  RegCloseKey(key);
}

// A flush writes the key's hive again as it is: counted as a change here and in another process,
// the file replaced whole, every value as it was.
TEST_F(RegistryFiles, AFlushWritesTheHiveAgainAndCountsAsAChange) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Flushed");
  ASSERT_EQ(SetText(key, "v", "kept"), ERROR_SUCCESS);
  const std::string before = ReadWholeFile(UserHive()).value_or("");
  struct stat written {};
  ASSERT_EQ(stat(UserHive().c_str(), &written), 0);
  uint64_t count = RegistryChangeCount();
  ASSERT_EQ(SetText(key, "v", "kept"), ERROR_SUCCESS);  // the same value: no write
  EXPECT_EQ(RegistryChangeCount(), count);

  ASSERT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  EXPECT_NE(RegistryChangeCount(), count);
  struct stat flushed {};
  ASSERT_EQ(stat(UserHive().c_str(), &flushed), 0);
  // A new inode number shows that a new file took the old one's place. Writing in place would keep
  // the number and could show a reader half a file.
  EXPECT_NE(flushed.st_ino, written.st_ino);
  EXPECT_EQ(ReadWholeFile(UserHive()).value_or(""), before);
  EXPECT_EQ(Get(key, "v"), std::string("kept", 5));
  count = RegistryChangeCount();
  ASSERT_TRUE(RunInChild([] {
    HKEY other = Create(HKEY_CURRENT_USER, "Software\\Flushed");
    return RegFlushKey(other) == ERROR_SUCCESS;
  }));
  EXPECT_NE(RegistryChangeCount(), count);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Flushed"), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_KEY_DELETED);
  RegCloseKey(key);
}

// The folder of the hives is not built again while its variables stay as they were; a home moved
// within the process, by whichever variable, still moves the count.
TEST_F(RegistryFiles, TheChangeCountMovesWhenTheHomeMovesWhicheverVariableMovedIt) {
  const char* names[] = {"TAMSEL_HOME", "XDG_CONFIG_HOME", "HOME"};
  // nullopt stands for a variable that was unset, which differs from one set to nothing. The text
  // is copied because setenv may invalidate what getenv returned.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  struct Move {
    const char* name;
    const char* folder;  // under the test's home; null unsets the variable
    bool movesHome;
  };
  // The rows build on one another, so their order matters. While TAMSEL_HOME is set the other two
  // variables do not count, hence no move in the first two rows. Once it is unset the folder comes
  // from HOME, then from XDG_CONFIG_HOME while that is set, then from HOME again.
  const Move moves[] = {{"XDG_CONFIG_HOME", nullptr, false}, {"HOME", "user", false},
                        {"TAMSEL_HOME", "moved", true},      {"TAMSEL_HOME", nullptr, true},
                        {"XDG_CONFIG_HOME", "xdg", true},    {"XDG_CONFIG_HOME", "xdg2", true},
                        {"XDG_CONFIG_HOME", nullptr, true},  {"HOME", "user2", true}};
  for (const Move& move : moves) {
    SCOPED_TRACE(std::string(move.name) + " " + (move.folder ? move.folder : "unset"));
    const uint64_t count = RegistryChangeCount();
    // Read twice before the move, so that a count that drifts by itself is not taken for a move.
    EXPECT_EQ(RegistryChangeCount(), count);
    if (move.folder) {
      const std::string folder = home() + "/" + move.folder;
      ASSERT_TRUE(CreateDirectories(folder, 0700));
      setenv(move.name, folder.c_str(), 1);
    } else {
      unsetenv(move.name);
    }
    EXPECT_EQ(RegistryChangeCount() != count, move.movesHome);
  }
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

// Regression: the count was the sum of its sources, so a move to a home whose counter was lower by
// exactly the one move left it unchanged.
TEST_F(RegistryFiles, TheChangeCountMovesWhenTheNewHomeHasFewerChanges) {
  const char* saved = getenv("TAMSEL_HOME");
  const std::string kept = saved ? saved : "";
  // The clash needs one exact difference between the two counters, so three sizes of gap are
  // tried. In a plain sum, a move that adds 1 while the new home's counter is 1 lower gives the
  // same total.
  for (int writes = 1; writes <= 3; ++writes) {
    SCOPED_TRACE(writes);
    const std::string from = home() + "/from" + std::to_string(writes);
    const std::string to = home() + "/to" + std::to_string(writes);
    ASSERT_TRUE(CreateDirectories(from, 0700));
    ASSERT_TRUE(CreateDirectories(to, 0700));
    setenv("TAMSEL_HOME", from.c_str(), 1);
    RegistryChangeCount();
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\Counted");
    for (int i = 0; i < writes; ++i) SetText(key, ("v" + std::to_string(i)).c_str(), "value");
    RegCloseKey(key);
    const uint64_t count = RegistryChangeCount();
    setenv("TAMSEL_HOME", to.c_str(), 1);
    EXPECT_NE(RegistryChangeCount(), count);
  }
  if (saved)
    setenv("TAMSEL_HOME", kept.c_str(), 1);
  else
    unsetenv("TAMSEL_HOME");
}

TEST_F(RegistryFiles, ADamagedHiveIsRefusedAndLeftForRepair) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Kept");
  for (int i = 0; i < 20; ++i) SetText(key, ("v" + std::to_string(i)).c_str(), "value");
  RegCloseKey(key);
  ASSERT_EQ(SetText(Create(HKEY_LOCAL_MACHINE, "Software"), "m", "machine"), ERROR_SUCCESS);
  const std::string whole = ReadWholeFile(UserHive()).value_or("");
  ASSERT_FALSE(whole.empty());

  // Three cuts: half the file, the last line end alone, and the whole end marker with the lines
  // before it intact. The last two leave every key readable and must be refused all the same.
  for (size_t cut : {whole.size() / 2, whole.size() - 1, whole.rfind("End of")}) {
    // As a crash in the middle of writing the file in place would leave it.
    ASSERT_EQ(truncate(UserHive().c_str(), static_cast<off_t>(cut)), 0);
    const std::string damaged = ReadWholeFile(UserHive()).value_or("");
    HKEY out = nullptr;
    DWORD size = 0;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Kept", &out), ERROR_BADDB) << cut;
    EXPECT_EQ(RegQueryValueEx(HKEY_CURRENT_USER, "x", nullptr, nullptr, nullptr, &size),
              ERROR_BADDB);
    // Writes are refused too: taking the damaged hive for an empty one would replace the file and
    // lose what could still be repaired.
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "x", "y"), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out,
                             nullptr),
              ERROR_BADDB);
    EXPECT_EQ(SHDeleteKey(HKEY_CURRENT_USER, "Software"), ERROR_BADDB);
    // The per-user classes lie in the damaged hive, so the merged view fails as a whole instead of
    // showing the machine classes alone.
    EXPECT_EQ(Open(HKEY_CLASSES_ROOT, "CLSID", &out), ERROR_BADDB);
    EXPECT_EQ(ReadWholeFile(UserHive()).value_or(""), damaged) << "the damaged file was written";
    // The other hive is not affected.
    EXPECT_EQ(Get(HKEY_LOCAL_MACHINE, "x"), "<error 2>");
    ASSERT_TRUE(WriteFileAtomically(UserHive(), whole));
  }
  // Repaired, the hive is used again.
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Kept", &key), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "v19"), std::string("value", 6));
  RegCloseKey(key);
}

TEST_F(RegistryFiles, AFailedWriteKeepsTheFileAndTheCacheAsTheyWere) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Disk");
  ASSERT_EQ(SetText(key, "v", "old"), ERROR_SUCCESS);
  const std::string before = ReadWholeFile(UserHive()).value_or("");
  auto previous = SetWriteFaultHook([](const std::string&) { return true; });
  HKEY out = nullptr;
  EXPECT_EQ(SetText(key, "v", "new"), ERROR_DISK_FULL);
  EXPECT_NE(RegCreateKeyEx(key, "Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &out, nullptr),
            ERROR_SUCCESS);
  EXPECT_NE(RegDeleteValue(key, "v"), ERROR_SUCCESS);
  SetWriteFaultHook(previous);

  EXPECT_EQ(ReadWholeFile(UserHive()).value_or(""), before);
  EXPECT_EQ(Get(key, "v"), std::string("old", 4));
  EXPECT_EQ(SubkeyNames(key), std::vector<std::string>{});
  // A write puts out the whole hive, so had the failed "new" stayed in the cache, this successful
  // write of w would carry it to the file.
  ASSERT_EQ(SetText(key, "w", "next"), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "v"), std::string("old", 4));
  RegCloseKey(key);
}

TEST_F(RegistryFiles, HivesFollowTamselHome) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Here");
  ASSERT_EQ(SetText(key, "v", "first home"), ERROR_SUCCESS);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Machine"));
  EXPECT_TRUE(PathFileExists(UserHive().c_str()));
  EXPECT_TRUE(PathFileExists((home() + "/config/registry/machine.reg").c_str()));
  {
    // Points the process at another, empty home until the block ends; after it the first home and
    // its values must be back.
    tamsel::testing::ScopedTamselHome other;
    HKEY out = nullptr;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Here", &out), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, "Software\\Machine", &out), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(SubkeyNames(HKEY_CLASSES_ROOT), std::vector<std::string>{});
  }
  ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Here", &key), ERROR_SUCCESS);
  EXPECT_EQ(Get(key, "v"), std::string("first home", 11));
  RegCloseKey(key);
}

// Hives were written 0644 in folders made 0755: other users could read the user's registry.
TEST_F(RegistryFiles, HivesAreTheUsersAlone) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Private");
  ASSERT_EQ(SetText(key, "v", "secret"), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(Create(HKEY_LOCAL_MACHINE, "Software\\Machine"));
  auto mode = [](const std::string& path) {
    struct stat st {};
    // A file that cannot be examined gives 0, so a missing one fails the comparison. The mask
    // keeps the permission bits and drops the file type.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0u;
  };
  const std::string registry = home() + "/config/registry";
  EXPECT_EQ(mode(home() + "/config"), 0700u);
  EXPECT_EQ(mode(registry), 0700u);
  for (const char* file : {"/user.reg", "/machine.reg", "/user.reg.lock"})
    EXPECT_EQ(mode(registry + file), 0600u) << file;
}

}  // namespace
