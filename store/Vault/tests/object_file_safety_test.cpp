// Object files are never torn, never silently lost and never replaced by an empty object.
#include <dirent.h>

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

  static void FailWrites(bool fail) {
    SetWriteFaultHook(fail ? [](const std::string&) { return true; } : WriteFaultHook());
  }

  Ref<IStorageManager> manager_;
  Ref<IStorageCommit> commit_;
};

const GUID kObject = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000001}");

TEST_F(ObjectFileSafety, AFailedWriteBackIsAFailureAndLeavesTheOldFile) {
  MakeObject(kObject, "old");
  const std::string old = FileBytes(ObjectPath(kObject));

  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"data", "new"), S_OK);  // its own write-back succeeds
  ASSERT_EQ(PutStream(storage.get(), u"more", "x"), S_OK);
  Ref<IStream> stream;
  ASSERT_EQ(storage->OpenStream(u"data", nullptr, kOpenMode, 0, stream.Out()), S_OK);
  ASSERT_EQ(stream->Write("changed", 7, nullptr), S_OK);
  stream.Reset();
  const std::string beforeFailure = FileBytes(ObjectPath(kObject));

  FailWrites(true);
  EXPECT_EQ(storage->Commit(STGC_DEFAULT), E_FAIL);
  EXPECT_EQ(commit_->CommitStorages(), E_FAIL);
  EXPECT_EQ(CountLogged("StateManager HGlobalToFile Unknown for file: " + ObjectPath(kObject)), 2);
  EXPECT_EQ(CountLogged("Unable to commit object back to file."), 2);
  // The file is the last one written whole, and no temporary file is left behind.
  EXPECT_EQ(FileBytes(ObjectPath(kObject)), beforeFailure);
  EXPECT_NE(FileBytes(ObjectPath(kObject)), old);
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{GuidToString(kObject) + ".lin"});
}

TEST_F(ObjectFileSafety, AnObjectThatCannotBeWrittenStaysOpenUntilACommitSucceeds) {
  MakeObject(kObject, "old");
  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  IStorage* image = storage.get();
  Ref<IStream> stream;
  ASSERT_EQ(storage->OpenStream(u"data", nullptr, kOpenMode, 0, stream.Out()), S_OK);
  ASSERT_EQ(stream->Write("new", 3, nullptr), S_OK);
  stream.Reset();

  FailWrites(true);
  storage.Reset();  // the last client goes, the write-back fails: the change stays in memory
  EXPECT_EQ(CountLogged("stays open until it can be written"), 1);
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(storage.get(), image);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "new");
  storage.Reset();

  FailWrites(false);
  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  // Written, and closed: the next open reads the file again.
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "new");
}

TEST_F(ObjectFileSafety, DestroyingAnUnwrittenObjectDropsItsImage) {
  MakeObject(kObject, "old");
  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"more", "x"), S_OK);
  FailWrites(true);
  ASSERT_EQ(PutStream(storage.get(), u"again", "y"), S_OK);
  storage.Reset();
  EXPECT_EQ(manager_->DestroyStorage(kObject), S_OK);
  FailWrites(false);
  EXPECT_EQ(commit_->CommitStorages(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kObject).c_str()));
}

TEST_F(ObjectFileSafety, StrayTemporaryFilesAreIgnoredAndCleanedAtBoot) {
  MakeObject(kObject, "whole");
  const std::string lin = GuidToString(kObject) + ".lin";
  // What an interrupted write leaves: a temporary beside the object file, and one of an object
  // whose first write never finished. Other files are not the store's to remove.
  PutFile(Folder() + "/" + lin + ".tmp~4242.0", "torn");
  const GUID unfinished = MakeGuid("{BBBBBBBB-0000-0000-0000-000000000002}");
  PutFile(Folder() + "/" + GuidToString(unfinished) + ".lin.tmp~4242.1", "torn");
  PutFile(Folder() + "/notes.tmp~1", "kept");

  Ref<IStorage> storage;
  ASSERT_EQ(manager_->OpenStorage(kObject, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "whole");
  storage.Reset();
  EXPECT_EQ(manager_->OpenStorage(unfinished, storage.Out()), STG_E_FILENOTFOUND);

  // Boot again: the library is unloaded with its database, then made anew.
  commit_.Reset();
  manager_.Reset();
  CoFreeUnusedLibraries();
  ASSERT_FALSE(tamsel::testing::IsLoaded(StoreLibraries()[0]));
  manager_ = CreateManager();
  ASSERT_TRUE(manager_);
  EXPECT_EQ(FolderEntries(Folder()), (std::vector<std::string>{"notes.tmp~1", lin}));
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
