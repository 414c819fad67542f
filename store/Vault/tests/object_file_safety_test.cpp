// Object files are never torn, never silently lost and never replaced by an empty object; a commit
// point that cannot be stored is reported and stored at the next one.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>

#include "store/Vault/tests/vault_test_support.h"

namespace storetest {
namespace {

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ObjectFileSafety : public VaultTest {
 protected:
  void SetUp() override {
    VaultTest::SetUp();
    MakeDatabase();
    manager_ = CreateManager();
    ASSERT_TRUE(manager_);
    ASSERT_EQ(
        manager_->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit_.Out())),
        S_OK);
  }
  void TearDown() override {
    commit_.Reset();
    manager_.Reset();
    VaultTest::TearDown();
  }

  // An object with one stream, written and closed.
  void MakeObject(const GUID& id, const std::string& data) {
    Ref<IStorage> storage;
    ASSERT_EQ(manager_->CreateStorage(id, storage.Out()), S_OK);
    ASSERT_EQ(PutStream(storage.get(), u"data", data), S_OK);
  }

  Ref<IStorageManager> manager_;
  Ref<IStorageCommit> commit_;
};

const GUID kObject = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000001}");
const GUID kOther = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000003}");

bool IsObjectFile(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".lin") == 0;
}

// A commit point whose journal cannot be written stores nothing: the files stay those of the
// commit point before, and the next commit point stores everything.
struct JournalFault {
  const char* name;
  bool fileSizeLimit;  // the file system refuses to grow the journal; else the write-fault hook
};
void PrintTo(const JournalFault& fault, std::ostream* out) { *out << fault.name; }

class JournalFaults : public ObjectFileSafety, public ::testing::WithParamInterface<JournalFault> {
 protected:
  void Fail(bool fail) {
    if (!GetParam().fileSizeLimit) {
      const std::string journal = JournalPath();
      SetWriteFaultHook(fail ? [journal](const std::string& path) { return path == journal; }
                             : WriteFaultHook());
      return;
    }
    // Writing past the limit fails with EFBIG, as a full disk fails with ENOSPC.
    if (fail) {
      getrlimit(RLIMIT_FSIZE, &saved_);
      signal(SIGXFSZ, SIG_IGN);
      rlimit limit = saved_;
      limit.rlim_cur = 256 * 1024;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    } else {
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved_), 0);
      signal(SIGXFSZ, SIG_DFL);
    }
  }
  rlimit saved_{};
};

const JournalFault kJournalFaults[] = {{"WriteFault", false}, {"FileSizeLimit", true}};

TEST_P(JournalFaults, AFailedJournalWriteLeavesThePreviousCommitPointAndIsRetried) {
  MakeObject(kObject, "old");
  MakeObject(kOther, "gone soon");
  ASSERT_EQ(commit_->CommitStorages(), S_OK);
  const std::string old = FileBytes(ObjectPath(kObject));
  const std::string journal = FileBytes(JournalPath());

  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"data", std::string(512 * 1024, 'n')), S_OK);
  storage.Reset();
  ASSERT_EQ(manager_->DestroyStorage(kOther), S_OK);
  Fail(true);
  EXPECT_EQ(commit_->CommitStorages(), E_FAIL);
  Fail(false);
  EXPECT_EQ(CountLogged("the journal \"" + JournalPath() + "\" could not be written"), 1);
  EXPECT_EQ(CountLogged("Unable to commit object back to file."), 1);
  // Nothing of the failed commit point counts: the files and the journal are as they were.
  EXPECT_EQ(FileBytes(ObjectPath(kObject)), old);
  EXPECT_TRUE(PathFileExists(ObjectPath(kOther).c_str()));
  EXPECT_EQ(FileBytes(JournalPath()), journal);

  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kOther).c_str()));
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data").size(), 512u * 1024);
  EXPECT_NE(FileBytes(ObjectPath(kObject)), old);
}

INSTANTIATE_TEST_SUITE_P(Faults, JournalFaults, ::testing::ValuesIn(kJournalFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// An object file that cannot be written after the journal holds the commit point: the failure is
// reported, the journal keeps the transaction (a crash now would carry it out at the next boot),
// and the object is written whole at the next commit point.
TEST_F(ObjectFileSafety, AFailedObjectFileWriteIsReportedAndWrittenAgainAtTheNextCommitPoint) {
  MakeObject(kObject, "old");
  ASSERT_EQ(commit_->CommitStorages(), S_OK);
  const std::string old = FileBytes(ObjectPath(kObject));

  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"data", "new"), S_OK);
  const uint64_t journalBefore = FileBytes(JournalPath()).size();
  SetWriteFaultHook(IsObjectFile);
  EXPECT_EQ(commit_->CommitStorages(), E_FAIL);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(CountLogged("StateManager HGlobalToFile Unknown for file: " + ObjectPath(kObject)), 1);
  EXPECT_EQ(CountLogged("Unable to commit object back to file."), 1);
  EXPECT_EQ(FileBytes(ObjectPath(kObject)), old);
  EXPECT_GT(FileBytes(JournalPath()).size(), journalBefore);

  storage.Reset();  // still not stored: kept in memory
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "new");
  storage.Reset();
  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  EXPECT_NE(FileBytes(ObjectPath(kObject)), old);
  // Stored and closed: the next open reads the file.
  PutFile(ObjectPath(kOther), FileBytes(ObjectPath(kObject)));
  ASSERT_EQ(manager_->OpenStorage(kOther, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "new");
}

TEST_F(ObjectFileSafety, DestroyingAnUnstoredObjectDropsItsImage) {
  MakeObject(kObject, "old");
  ASSERT_EQ(commit_->CommitStorages(), S_OK);
  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"more", "x"), S_OK);
  SetWriteFaultHook(IsObjectFile);
  EXPECT_EQ(commit_->CommitStorages(), E_FAIL);
  storage.Reset();
  EXPECT_EQ(manager_->DestroyStorage(kObject), S_OK);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kObject).c_str()));
  EXPECT_EQ(manager_->OpenStorage(kObject, storage.Out()), STG_E_FILENOTFOUND);
}

// A database that earlier versions of the store wrote (it has no journal yet) may hold temporary
// files of whole-file writes that a crash interrupted: never read, and removed at its first boot.
TEST_F(ObjectFileSafety, StrayTemporaryFilesAreIgnoredAndCleanedAtTheFirstBoot) {
  MakeObject(kObject, "whole");
  ASSERT_EQ(commit_->CommitStorages(), S_OK);
  commit_.Reset();
  manager_.Reset();
  CoFreeUnusedLibraries();
  ASSERT_FALSE(tamsel::testing::IsLoaded(StoreLibraries()[0]));
  ASSERT_EQ(::remove(JournalPath().c_str()), 0);
  const std::string lin = GuidToString(kObject) + ".lin";
  // What an interrupted whole-file write left: a temporary beside the object file, torn after
  // its first bytes, and one of an object whose first write never got that far. Other files,
  // one of the user's named as a temporary among them, are not the store's to remove.
  PutFile(Folder() + "/" + lin + ".tmp~4242.0",
          std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "torn");
  const GUID unfinished = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000002}");
  PutFile(Folder() + "/" + GuidToString(unfinished) + ".lin.tmp~4242.1", "");
  PutFile(Folder() + "/notes.tmp~1", "kept");
  const std::string users = "{CCCCCCCC-0000-0000-0000-000000000003}.lin.tmp~1.2";
  PutFile(Folder() + "/" + users, "the user's");

  manager_ = CreateManager();
  ASSERT_TRUE(manager_);
  EXPECT_EQ(FolderEntries(Folder()), (std::vector<std::string>{"notes.tmp~1", lin, users}));
  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "whole");
  storage.Reset();
  EXPECT_EQ(manager_->OpenStorage(unfinished, storage.Out()), STG_E_FILENOTFOUND);
}

// A file that exists but cannot be opened keeps its bytes: creating the object again is refused.
struct Unopenable {
  const char* name;
  std::string bytes;  // empty: a folder stands where the file should be
  HRESULT open;       // 0: any failure
};
void PrintTo(const Unopenable& file, std::ostream* out) { *out << file.name; }
const Unopenable kUnopenable[] = {
    {"NotACompoundFile", "plain text, not a compound file", STG_E_INVALIDHEADER},
    {"Truncated", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), 0},
    {"Unreadable", "", E_FAIL},
};

class UnopenableObject : public ObjectFileSafety,
                         public ::testing::WithParamInterface<Unopenable> {};

TEST_P(UnopenableObject, IsNeverReplacedByAnEmptyObject) {
  const std::string path = ObjectPath(kObject);
  if (GetParam().bytes.empty()) {
    ASSERT_TRUE(CreateDirectories(path));
  } else {
    PutFile(path, GetParam().bytes);
  }

  Ref<IStorage> storage;
  HRESULT opened = manager_->OpenStorage(kObject, storage.Out());
  EXPECT_TRUE(FAILED(opened));
  if (GetParam().open) {
    EXPECT_EQ(opened, GetParam().open);
  }
  EXPECT_FALSE(storage);
  EXPECT_EQ(CountLogged("RootWrapper::OpenObjectFor: Open(\"" + GuidToString(kObject) + ".lin\")"),
            1);

  EXPECT_EQ(manager_->CreateStorage(kObject, storage.Out()), opened);
  EXPECT_FALSE(storage);
  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  if (!GetParam().bytes.empty()) {
    EXPECT_EQ(FileBytes(path), GetParam().bytes);
  }
  EXPECT_TRUE(PathFileExists(path.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Files, UnopenableObject, ::testing::ValuesIn(kUnopenable),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace storetest
