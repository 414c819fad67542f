// The storage manager's boot, its object storages, the element-name rule and write-backs.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>

#include "store/Vault/tests/vault_test_support.h"

namespace storetest {
namespace {

constexpr char kNoDatabase[] =
    "The database hasn't been created;  please use the Create Database tool.";

TEST_F(VaultTest, CreationWithoutDatabaseRecordIsRefusedAndTellsTheUser) {
  HRESULT hr = S_OK;
  Ref<IStorageManager> manager = CreateManager(&hr);
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_FALSE(manager);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, kNoDatabase);

  // Nothing is remembered: the next creation asks again, and succeeds once there is a record.
  MakeDatabase();
  manager = CreateManager(&hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(Boxes().size(), 1u);
}

// The boot is the last line of defence for a folder of the user's that the record names: whoever
// asks for the store, nothing is written into it. Nothing is kept: once the folder holds a
// database, the next creation opens it. A database folder that also holds a stray file opens.
TEST_F(VaultTest, AFolderThatHoldsFilesButNoDatabaseIsNeverOpened) {
  MakeDatabase();
  ASSERT_TRUE(WriteFileAtomically(Folder() + "/letter.txt", "Dear Sir,"));
  HRESULT hr = S_OK;
  Ref<IStorageManager> manager = CreateManager(&hr);
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_FALSE(manager);
  EXPECT_EQ(CountLogged("holds no database"), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder()),
                          std::filesystem::directory_iterator()),
            1);

  // An empty file named as the journal beside it is no sign of a database; a journal is.
  ASSERT_TRUE(WriteFileAtomically(JournalPath(), ""));
  manager = CreateManager(&hr);
  EXPECT_EQ(hr, E_UNEXPECTED);
  ASSERT_TRUE(WriteFileAtomically(JournalPath(), "TSLJRNL1"));
  manager = CreateManager(&hr);
  EXPECT_EQ(hr, S_OK);
  ASSERT_TRUE(manager);
  Ref<IStorage> storage;
  EXPECT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
}

// A record that cannot be read leaves the storage manager without a database: creation goes on,
// and every call answers a failure instead of touching a database that is not there.
struct BrokenRecord {
  const char* name;
  const char* value;
  const char* boxPart;  // what the box shown at boot says
};
void PrintTo(const BrokenRecord& record, std::ostream* out) { *out << record.name; }
const BrokenRecord kBrokenRecords[] = {
    {"Desc", nullptr, "Desc"},                // a value is missing: the registry error's own box
    {"GUID", "not a GUID", "Serious Error"},  // a status thrown: the "Boot error" box
};

class VaultBrokenRecord : public VaultTest, public ::testing::WithParamInterface<BrokenRecord> {};

TEST_P(VaultBrokenRecord, CallsAfterAFailedBootAnswerFailures) {
  MakeDatabase();
  {
    RegistryKey record = PrimaryDBKey(KEY_ALL_ACCESS);
    if (GetParam().value)
      record.SetString(GetParam().name, GetParam().value);
    else
      RegDeleteValue(record, GetParam().name);
  }
  HRESULT hr = E_FAIL;
  Ref<IStorageManager> manager = CreateManager(&hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_NE(Boxes()[0].text.find(GetParam().boxPart), std::string::npos) << Boxes()[0].text;

  Ref<IStorage> storage;
  EXPECT_EQ(manager->OpenStorage(MakeGuid("{11111111-2222-3333-4444-555555555555}"), storage.Out()),
            E_FAIL);
  EXPECT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), E_FAIL);
  EXPECT_FALSE(storage);
  EXPECT_EQ(manager->DestroyStorage(MakeGuid("{11111111-2222-3333-4444-555555555555}")), E_FAIL);
  Ref<IStorageCommit> commit;
  ASSERT_EQ(manager->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out())),
            S_OK);
  EXPECT_EQ(commit->CommitStorages(), PEL_E_NOTOPEN);
}

INSTANTIATE_TEST_SUITE_P(Records, VaultBrokenRecord, ::testing::ValuesIn(kBrokenRecords),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VaultTest, BootErrorFallsBackToThePlainBoxWithTheRepairNote) {
  MakeDatabase();
  PrimaryDBKey(KEY_ALL_ACCESS).SetString("GUID", "{broken}");
  HRESULT hr = E_FAIL;
  Ref<IStorageManager> manager = CreateManager(&hr);
  ASSERT_EQ(hr, S_OK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Boot error");
  EXPECT_EQ(Boxes()[0].type, 0x10u);
  EXPECT_EQ(Boxes()[0].text.rfind("<p><b>Serious Error</b><br>A serious error has been", 0), 0u);
  EXPECT_NE(Boxes()[0].text.find("Please repair\nthe installation"), std::string::npos);
  EXPECT_EQ(CountLogged("Failed to contact Balloon for \"<p><b>Serious Error"), 1);
  EXPECT_EQ(CountLogged("A COM interface method returned 0x800401f3"), 1);
}

TEST_F(VaultTest, OpeningAnObjectWithoutFileAnswersFileNotFoundSilently) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  ASSERT_TRUE(manager);
  Ref<IStorage> storage;
  EXPECT_EQ(manager->OpenStorage(MakeGuid("{11111111-2222-3333-4444-555555555555}"), storage.Out()),
            STG_E_FILENOTFOUND);
  EXPECT_FALSE(storage);
  EXPECT_EQ(CountLogged("RootWrapper::OpenObjectFor"), 0);
}

TEST_F(VaultTest, MissingDatabaseFolderGivesPathNotFound) {
  MakeDatabase(false);
  Ref<IStorageManager> manager = CreateManager();
  ASSERT_TRUE(manager);
  Ref<IStorage> storage;
  EXPECT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), STG_E_PATHNOTFOUND);
  EXPECT_EQ(manager->DestroyStorage(MakeGuid("{11111111-2222-3333-4444-555555555555}")), S_OK);
}

// Object files are read through the folder held open; a folder made anew at the path (the old
// one deleted) is the one read from then on.
TEST_F(VaultTest, ObjectsAreReadFromAFolderMadeAnewAtThePath) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  CLSID ids[2];
  for (int i = 0; i < 2; ++i) {
    Ref<IStorage> storage;
    ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
    ids[i] = ClassOf(storage.get());
    ASSERT_EQ(PutStream(storage.get(), u"x", i == 0 ? "first" : "second"), S_OK);
  }
  ASSERT_EQ(CommitStore(), S_OK);
  {
    Ref<IStorage> storage;
    ASSERT_EQ(manager->OpenStorage(ids[0], storage.Out()), S_OK);
    EXPECT_EQ(GetStream(storage.get(), u"x"), "first");
  }
  const std::string second = FileBytes(ObjectPath(ids[1]));
  ASSERT_FALSE(second.empty());
  // The folder goes with its files; a new one holds the second object's file under the first's
  // name.
  for (const CLSID& id : ids) ASSERT_EQ(unlink(ObjectPath(id).c_str()), 0);
  unlink((Folder() + "/store.journal").c_str());
  ASSERT_EQ(rmdir(Folder().c_str()), 0);
  ASSERT_TRUE(CreateDirectories(Folder()));
  {
    FILE* file = fopen(ObjectPath(ids[0]).c_str(), "wb");
    ASSERT_TRUE(file);
    ASSERT_EQ(fwrite(second.data(), 1, second.size(), file), second.size());
    fclose(file);
  }
  Ref<IStorage> storage;
  ASSERT_EQ(manager->OpenStorage(ids[0], storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"x"), "second");
  storage.Reset();
  EXPECT_EQ(manager->OpenStorage(ids[1], storage.Out()), STG_E_FILENOTFOUND);
}

TEST_F(VaultTest, ANewObjectIsNamedByItsGuidAndWrittenAtTheNextCommitPoint) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  Ref<IStorage> storage;
  ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
  const CLSID id = ClassOf(storage.get());
  ASSERT_NE(id, GUID_NULL);
  storage.Reset();
  // Released, it waits in memory for the commit point.
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(manager->OpenStorage(id, storage.Out()), S_OK);
  EXPECT_EQ(ClassOf(storage.get()), id);
  storage.Reset();

  ASSERT_EQ(CommitStore(), S_OK);
  // The empty compound file, named by the braced upper-case GUID.
  ASSERT_TRUE(PathFileExists(ObjectPath(id).c_str()));
  EXPECT_EQ(FileBytes(ObjectPath(id)).substr(0, 8),
            std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
  ASSERT_EQ(manager->OpenStorage(id, storage.Out()), S_OK);
  EXPECT_EQ(ClassOf(storage.get()), id);
}

// While new objects are held back, only those under a GUID the store made wait for SetReached;
// one under a GUID its caller chose (a component's own set) is found by it and stored as made.
TEST_F(VaultTest, HeldBackNewObjectsAreOnlyThoseUnderAGuidTheStoreMade) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  Ref<IStorageReach> reach;
  ASSERT_EQ(manager->QueryInterface(IID_OF(IStorageReach), reinterpret_cast<void**>(reach.Out())),
            S_OK);
  ASSERT_EQ(reach->HoldNewObjects(TRUE), S_OK);
  Ref<IStorage> fresh;
  ASSERT_EQ(manager->CreateStorage(GUID_NULL, fresh.Out()), S_OK);
  const GUID freshId = ClassOf(fresh.get());
  const GUID chosen = MakeGuid("{AAAAAAAA-0000-0000-0000-000000000004}");
  Ref<IStorage> named;
  ASSERT_EQ(manager->CreateStorage(chosen, named.Out()), S_OK);
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_TRUE(PathFileExists(ObjectPath(chosen).c_str()));
  EXPECT_FALSE(PathFileExists(ObjectPath(freshId).c_str()));
  ASSERT_EQ(reach->SetReached(freshId, TRUE), S_OK);
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_TRUE(PathFileExists(ObjectPath(freshId).c_str()));
  reach->HoldNewObjects(FALSE);
}

TEST_F(VaultTest, AnOpenObjectHasOneImageAndIsReadAgainOnceItIsClosedAndStored) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  const GUID id = MakeGuid("{AAAAAAAA-0000-0000-0000-000000000001}");
  Ref<IStorage> first;
  ASSERT_EQ(manager->CreateStorage(id, first.Out()), S_OK);
  ASSERT_EQ(PutStream(first.get(), u"data", "one"), S_OK);

  Ref<IStorage> second;
  ASSERT_EQ(manager->OpenStorage(id, second.Out()), S_OK);
  EXPECT_EQ(second.get(), first.get());
  EXPECT_EQ(manager->CreateStorage(id, Ref<IStorage>().Out()), STG_E_FILEALREADYEXISTS);
  first.Reset();
  second.Reset();
  // Closed with a change not yet stored: it is not created again either.
  EXPECT_EQ(manager->CreateStorage(id, Ref<IStorage>().Out()), STG_E_FILEALREADYEXISTS);
  ASSERT_EQ(CommitStore(), S_OK);

  // Closed and stored: the next open reads the file, whatever it holds now.
  const std::string written = FileBytes(ObjectPath(id));
  Ref<IStorage> other;
  ASSERT_EQ(manager->CreateStorage(MakeGuid("{AAAAAAAA-0000-0000-0000-000000000002}"), other.Out()),
            S_OK);
  ASSERT_EQ(PutStream(other.get(), u"data", "two"), S_OK);
  other.Reset();
  ASSERT_EQ(CommitStore(), S_OK);
  PutFile(ObjectPath(id),
          FileBytes(ObjectPath(MakeGuid("{AAAAAAAA-0000-0000-0000-000000000002}"))));
  ASSERT_EQ(manager->OpenStorage(id, first.Out()), S_OK);
  EXPECT_EQ(GetStream(first.get(), u"data"), "two");
  EXPECT_NE(written, FileBytes(ObjectPath(id)));
}

TEST_F(VaultTest, RootElementNamesLoseTheirBracesAndAreCutToThirtyCharacters) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  Ref<IStorage> storage;
  ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"{9AA3A400-0ACF-11D3-BD4B-00C0F0F00001}", "first"), S_OK);
  Ref<IStorage> sub;
  ASSERT_EQ(storage->CreateStorage(u"{A23B9C40}", kCreateMode, 0, 0, sub.Out()), S_OK);
  sub.Reset();
  std::vector<std::string> names = ElementNames(storage.get());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"9AA3A400-0ACF-11D3-BD4B-00C0F0", "A23B9C40"}));

  // A name that agrees in the first 30 characters addresses the same element.
  EXPECT_EQ(GetStream(storage.get(), u"{9AA3A400-0ACF-11D3-BD4B-00C0F0FFFFFF}"), "first");
  // Inside a sub-storage names reach the compound file unchanged.
  ASSERT_EQ(storage->OpenStorage(u"A23B9C40", nullptr, kOpenMode, nullptr, 0, sub.Out()), S_OK);
  EXPECT_EQ(PutStream(sub.get(), u"{kept}", "x"), S_OK);
  EXPECT_EQ(ElementNames(sub.get()), std::vector<std::string>{"{kept}"});
}

TEST_F(VaultTest, ACommitWithoutChangeLeavesTheFileAlone) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  Ref<IStorage> storage;
  ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
  const CLSID id = ClassOf(storage.get());
  ASSERT_EQ(PutStream(storage.get(), u"data", "value"), S_OK);
  ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
  // The storage's own commit stays in memory.
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(CommitStore(), S_OK);
  const std::string bytes = FileBytes(ObjectPath(id));
  const long long stamp = ModifiedAt(ObjectPath(id));
  ASSERT_NE(stamp, 0);
  const long long journal = ModifiedAt(JournalPath());

  ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
  ASSERT_EQ(CommitStore(), S_OK);
  storage.Reset();
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_EQ(ModifiedAt(ObjectPath(id)), stamp);
  EXPECT_EQ(ModifiedAt(JournalPath()), journal);
  EXPECT_EQ(FileBytes(ObjectPath(id)), bytes);
}

TEST_F(VaultTest, DestroyingAnObjectDeletesItsFileAtTheNextCommitPoint) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  Ref<IStorage> storage;
  ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
  const CLSID id = ClassOf(storage.get());
  storage.Reset();
  ASSERT_EQ(CommitStore(), S_OK);
  ASSERT_TRUE(PathFileExists(ObjectPath(id).c_str()));

  EXPECT_EQ(manager->DestroyStorage(id), S_OK);
  EXPECT_EQ(manager->OpenStorage(id, storage.Out()), STG_E_FILENOTFOUND);
  EXPECT_TRUE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  EXPECT_EQ(CountLogged("StateManager::Destroy:  just deleted the object file \"" + ObjectPath(id)),
            1);

  EXPECT_EQ(manager->DestroyStorage(id), E_FAIL);
  EXPECT_EQ(CountLogged("StateManager::Destroy:  unable to delete file \"" + ObjectPath(id)), 1);
  const size_t logged = LogMessages().size();
  EXPECT_EQ(manager->DestroyStorage(GUID_NULL), E_FAIL);
  EXPECT_EQ(LogMessages().size(), logged);
}

// A client that still holds a deleted object goes on using it in memory, but nothing it changes
// brings the file back.
TEST_F(VaultTest, DestroyOfAnObjectAClientStillHoldsDiscardsItsImage) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  const GUID id = MakeGuid("{AAAAAAAA-0000-0000-0000-000000000003}");
  Ref<IStorage> storage;
  ASSERT_EQ(manager->CreateStorage(id, storage.Out()), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"data", "kept"), S_OK);
  ASSERT_EQ(CommitStore(), S_OK);
  ASSERT_TRUE(PathFileExists(ObjectPath(id).c_str()));

  EXPECT_EQ(manager->DestroyStorage(id), S_OK);
  ASSERT_EQ(PutStream(storage.get(), u"more", "changed after the deletion"), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "kept");
  ASSERT_EQ(storage->Commit(STGC_DEFAULT), S_OK);
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  storage.Reset();
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  EXPECT_EQ(manager->OpenStorage(id, storage.Out()), STG_E_FILENOTFOUND);
  // The GUID is free again once the last holder let go.
  ASSERT_EQ(manager->CreateStorage(id, storage.Out()), S_OK);
  EXPECT_EQ(GetStream(storage.get(), u"data"), "");
}

TEST_F(VaultTest, ReservedMethodsAreNotImplemented) {
  MakeDatabase();
  Ref<IStorageManager> manager = CreateManager();
  EXPECT_EQ(manager->Reserved(nullptr), E_NOTIMPL);
  IObjectEnum* untouched = reinterpret_cast<IObjectEnum*>(0x1);
  EXPECT_EQ(manager->ListStorages(&untouched), E_NOTIMPL);
  EXPECT_EQ(untouched, reinterpret_cast<IObjectEnum*>(0x1));
  EXPECT_EQ(manager->OpenStorage(GUID_NULL, nullptr), E_INVALIDARG);
  EXPECT_EQ(manager->CreateStorage(GUID_NULL, nullptr), E_INVALIDARG);
}

TEST_F(VaultTest, TheLibraryUnloadsWhenNothingIsHeldAndClosesTheDatabase) {
  MakeDatabase();
  const std::string library = StoreLibraries()[0];
  {
    Ref<IStorageManager> manager = CreateManager();
    Ref<IStorage> storage;
    ASSERT_EQ(manager->CreateStorage(GUID_NULL, storage.Out()), S_OK);
    manager.Reset();
    CoFreeUnusedLibraries();
    EXPECT_TRUE(tamsel::testing::IsLoaded(library));  // an object storage is alive
  }
  const std::string ended = "KivModule::ExitInstance: ending module " + library;
  const int endedBefore = CountLogged(ended);
  CoFreeUnusedLibraries();
  EXPECT_FALSE(tamsel::testing::IsLoaded(library));
  EXPECT_EQ(CountLogged(ended), endedBefore + 1);
  EXPECT_EQ(CountLogged("Failed \"NULL == m_theDB\"."), 0);
}

}  // namespace
}  // namespace storetest
