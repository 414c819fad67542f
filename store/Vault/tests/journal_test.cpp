// The journal of commit points: what a crash leaves of it is carried out at the next boot when it
// is complete and ignored when it is not. A crash is played by copying the database folder at the
// moment in question and putting the copy back before the next boot.
#include <dirent.h>

#include <map>

#include "store/Vault/tests/vault_test_support.h"

namespace storetest {
namespace {

const GUID kKept = MakeGuid("{CCCCCCCC-0000-0000-0000-000000000001}");
const GUID kChanged = MakeGuid("{CCCCCCCC-0000-0000-0000-000000000002}");
const GUID kDeleted = MakeGuid("{CCCCCCCC-0000-0000-0000-000000000003}");
const GUID kAdded = MakeGuid("{CCCCCCCC-0000-0000-0000-000000000004}");

using Snapshot = std::map<std::string, std::string>;

// CRC-32C (Castagnoli, reflected), bit by bit: the sum the journal's format names.
uint32_t ReferenceCrc32c(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0x82F63B78u : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

bool IsObjectFile(const std::string& path) {
  return path.size() > 4 && path.compare(path.size() - 4, 4, ".lin") == 0;
}

class JournalTest : public VaultTest {
 protected:
  void SetUp() override {
    VaultTest::SetUp();
    MakeDatabase();
    Boot();
  }
  void TearDown() override {
    manager_.Reset();
    VaultTest::TearDown();
  }

  void Boot() {
    manager_ = CreateManager();
    ASSERT_TRUE(manager_);
  }
  // The database closes with the library (its last commit point), as at the end of a process.
  void Shutdown() {
    manager_.Reset();
    CoFreeUnusedLibraries();
    ASSERT_FALSE(tamsel::testing::IsLoaded(StoreLibraries()[0]));
  }

  Snapshot Take() const {
    Snapshot files;
    if (DIR* dir = opendir(Folder().c_str())) {
      while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
          files[entry->d_name] = FileBytes(Folder() + "/" + entry->d_name);
      closedir(dir);
    }
    return files;
  }
  // The folder as it was: what a crash at the moment of the snapshot leaves on disk.
  void Restore(const Snapshot& files) {
    for (const auto& [name, bytes] : Take()) ::remove((Folder() + "/" + name).c_str());
    for (const auto& [name, bytes] : files) PutFile(Folder() + "/" + name, bytes);
  }

  void Put(const GUID& id, const std::string& value) {
    Ref<IStorage> storage;
    HRESULT hr = manager_->OpenStorage(id, storage.Out());
    if (hr == STG_E_FILENOTFOUND) hr = manager_->CreateStorage(id, storage.Out());
    ASSERT_EQ(hr, S_OK);
    ASSERT_EQ(PutStream(storage.get(), u"value", value), S_OK);
  }
  // The stored value, read from a fresh boot's view of the object; "<none>" without an object.
  std::string Get(const GUID& id) {
    Ref<IStorage> storage;
    if (manager_->OpenStorage(id, storage.Out()) != S_OK) return "<none>";
    return GetStream(storage.get(), u"value");
  }

  // The first commit point: kKept, kChanged and kDeleted stored. The second, which the tests cut
  // short or carry out: kChanged changed (a large value, so that some sectors change and others
  // not), kDeleted deleted, kAdded new.
  void FirstCommitPoint() {
    Put(kKept, "kept");
    Put(kChanged, std::string(6000, 'a'));
    Put(kDeleted, "deleted");
    ASSERT_EQ(CommitStore(), S_OK);
  }
  void SecondChanges() {
    std::string changed(6000, 'a');
    changed.replace(5000, 5, "BBBBB");
    Put(kChanged, changed);
    ASSERT_EQ(manager_->DestroyStorage(kDeleted), S_OK);
    Put(kAdded, "added");
  }
  void ExpectFirst() {
    EXPECT_EQ(Get(kKept), "kept");
    EXPECT_EQ(Get(kChanged), std::string(6000, 'a'));
    EXPECT_EQ(Get(kDeleted), "deleted");
    EXPECT_EQ(Get(kAdded), "<none>");
  }
  void ExpectSecond() {
    EXPECT_EQ(Get(kKept), "kept");
    EXPECT_EQ(Get(kChanged).substr(4998, 9), "aaBBBBBaa");
    EXPECT_EQ(Get(kDeleted), "<none>");
    EXPECT_EQ(Get(kAdded), "added");
  }

  // The folder right after the second commit point reached the journal, before any object file.
  Snapshot CrashAfterTheJournal() {
    SecondChanges();
    SetWriteFaultHook(IsObjectFile);
    EXPECT_EQ(CommitStore(), E_FAIL);
    SetWriteFaultHook(nullptr);
    return Take();
  }

  Ref<IStorageManager> manager_;
};

TEST_F(JournalTest, ACommitPointIsOneTransactionAndTheJournalIsEmptiedAtClose) {
  FirstCommitPoint();
  const std::string journal = FileBytes(JournalPath());
  // One transaction: its header, three objects, its commit record.
  EXPECT_EQ(journal.substr(0, 8), "TSLJRNL1");
  EXPECT_EQ(journal.substr(journal.size() - 8), "TSLCMMT1");
  EXPECT_EQ(journal.find("TSLJRNL1", 1), std::string::npos);
  EXPECT_EQ((static_cast<unsigned char>(journal[24])), 3);
  // The commit record's checksum is the CRC-32C of the header and the changes.
  ASSERT_EQ(ReferenceCrc32c("123456789"), 0xE3069283u);
  ASSERT_GT(journal.size(), 16u);
  uint32_t stored = 0;
  for (int i = 3; i >= 0; --i)
    stored = stored << 8 | static_cast<unsigned char>(journal[journal.size() - 16 + i]);
  EXPECT_EQ(stored, ReferenceCrc32c(std::string_view(journal).substr(0, journal.size() - 16)));

  // The second stores only the sectors that changed.
  SecondChanges();
  ASSERT_EQ(CommitStore(), S_OK);
  const size_t second = FileBytes(JournalPath()).size() - journal.size();
  EXPECT_LT(second, FileBytes(ObjectPath(kChanged)).size());

  Shutdown();
  EXPECT_EQ(FileBytes(JournalPath()), "");
  Boot();
  ExpectSecond();
}

// Past its limit the journal is emptied at the commit point, once the object files written since
// are flushed (many files at once: their file system).
TEST_F(JournalTest, AJournalPastItsLimitIsEmptiedAtTheCommitPoint) {
  const std::string large(1 << 20, 'x');
  std::vector<GUID> ids;
  for (uint32_t i = 0; i < 20; ++i) {
    GUID id = kAdded;
    id.Data1 = 0xDDDD0000u + i;
    ids.push_back(id);
    Put(id, large);
  }
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_EQ(FileBytes(JournalPath()), "");
  for (const GUID& id : ids) EXPECT_EQ(FileBytes(ObjectPath(id)).size() > large.size(), true);
  Shutdown();
  Boot();
  EXPECT_EQ(Get(ids.back()), large);
}

TEST_F(JournalTest, CommittedChangesThatDidNotReachTheFilesAreCarriedOutAtTheNextBoot) {
  FirstCommitPoint();
  const Snapshot crash = CrashAfterTheJournal();
  Shutdown();
  Restore(crash);
  EXPECT_NE(FileBytes(JournalPath()), "");

  Boot();
  ExpectSecond();
  EXPECT_EQ(FileBytes(JournalPath()), "");
  EXPECT_EQ(CountLogged("were carried out"), 1);
  // Carried out again from the start: nothing is applied twice in a harmful way.
  Shutdown();
  Boot();
  ExpectSecond();
}

// The crash came while the second transaction was being written: whatever part of it reached the
// disk, the store opens as the first commit point left it.
TEST_F(JournalTest, ATransactionCutShortOrDamagedIsIgnoredAtTheNextBoot) {
  FirstCommitPoint();
  const size_t firstEnd = FileBytes(JournalPath()).size();
  const Snapshot crash = CrashAfterTheJournal();
  const std::string whole = crash.at("store.journal");
  ASSERT_GT(whole.size(), firstEnd + 100);
  Shutdown();

  struct Damage {
    const char* name;
    std::string journal;
  };
  std::string flipped = whole;
  flipped[firstEnd + (whole.size() - firstEnd) / 2] ^= 0x10;
  const std::vector<Damage> damages = {
      {"in the header", whole.substr(0, firstEnd + 20)},
      {"in the changes", whole.substr(0, firstEnd + (whole.size() - firstEnd) / 2)},
      {"before the commit record", whole.substr(0, whole.size() - 16)},
      {"in the commit record", whole.substr(0, whole.size() - 1)},
      {"a byte changed", flipped},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    Snapshot files = crash;
    files["store.journal"] = damage.journal;
    Restore(files);
    Boot();
    ExpectFirst();
    EXPECT_EQ(FileBytes(JournalPath()), "");
    Shutdown();
  }
}

// A journal whose transactions cannot be carried out keeps the database closed (an older state is
// never shown) until a later boot manages it.
TEST_F(JournalTest, AJournalThatCannotBeCarriedOutKeepsTheDatabaseClosed) {
  FirstCommitPoint();
  const Snapshot crash = CrashAfterTheJournal();
  Shutdown();
  Restore(crash);

  SetWriteFaultHook(IsObjectFile);
  Boot();
  Ref<IStorage> storage;
  EXPECT_EQ(manager_->OpenStorage(kKept, storage.Out()), E_FAIL);
  EXPECT_EQ(CountLogged("stays closed: the committed changes in its journal cannot be"), 1);
  SetWriteFaultHook(nullptr);
  Shutdown();
  EXPECT_EQ(FileBytes(JournalPath()), crash.at("store.journal"));

  Boot();
  ExpectSecond();
}

}  // namespace
}  // namespace storetest
