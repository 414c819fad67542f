// The persistence manager's contract: one set per open object, creation and deletion at the next
// commit point, failures that are reported as failures.
#include "store/SaveBroker/tests/persistence_fixture.h"

namespace storetest {
namespace {

// Each test drives a manager through its COM interfaces and compares the status codes with the
// state on disk, where object files appear and vanish only at a commit. The fixture makes the
// manager after the database is in place and drops it before the base class cleans up. Most tests
// first store an object with one property, then open, change or delete it and commit again. Others
// put bad bytes in its file, make writes fail, aggregate the manager, or remove the database
// record.
constexpr GUID kObject = MakeGuid("{DDDDDDDD-0000-0000-0000-000000000001}");
constexpr GUID kProperty = MakeGuid("{DDDDDDDD-0000-0000-0000-0000000000AA}");

class PersistenceManagerTest : public PersistenceTest {
 protected:
  void SetUp() override {
    // The base makes the database first; without its record no manager can be created.
    PersistenceTest::SetUp();
    manager_ = CreateManager();
    ASSERT_TRUE(manager_);
  }
  void TearDown() override {
    // Released here because the member would otherwise live until the fixture is destroyed, after
    // the base has torn down.
    manager_.Reset();
    PersistenceTest::TearDown();
  }

  // An object with one property, closed and stored.
  void MakeObject(const GUID& id, const std::string& value) {
    Ref<IPropertySet> set;
    ASSERT_EQ(manager_->CreateObject(nullptr, id, set.Out()), S_OK);
    ASSERT_EQ(WriteProperty(set.get(), kProperty, value), S_OK);
    // Dropped before the commit, so the tests start from an object that is not already open
    // through this helper.
    set.Reset();
    ASSERT_EQ(CommitStore(), S_OK);
  }

  Ref<IPersistenceManager> manager_;
};

TEST_F(PersistenceManagerTest, AnObjectOpenTwiceIsOneSetReadOnce) {
  MakeObject(kObject, "value");
  Ref<IPropertySet> first;
  ASSERT_EQ(manager_->OpenObject(nullptr, kObject, first.Out()), S_OK);
  // The file changes on disk; the open object is not read again.
  const std::string bytes = FileBytes(ObjectPath(kObject));
  // Opening a file with such content fails, so the next open can succeed only by sharing the set
  // that is already there.
  PutFile(ObjectPath(kObject), "not a compound file");
  Ref<IPropertySet> second;
  ASSERT_EQ(manager_->OpenObject(nullptr, kObject, second.Out()), S_OK);
  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(ReadProperty(second.get(), kProperty), "value");
  // A second manager of the process shares the open objects too.
  Ref<IPersistenceManager> other = CreateManager();
  Ref<IPropertySet> third;
  ASSERT_EQ(other->OpenObject(nullptr, kObject, third.Out()), S_OK);
  EXPECT_EQ(third.get(), first.get());
  // The real bytes go back while the three references still hold the object open.
  PutFile(ObjectPath(kObject), bytes);
}

TEST_F(PersistenceManagerTest, ANewObjectGetsAGuidAndItsFileAtTheNextCommitPoint) {
  Ref<IPropertySet> set;
  // GUID_NULL asks the store to choose the id, which is then read back from the set.
  ASSERT_EQ(manager_->CreateObject(nullptr, GUID_NULL, set.Out()), S_OK);
  const GUID id = IdOf(set.get());
  ASSERT_NE(id, GUID_NULL);
  set.Reset();
  // Closing the set does not write the file; that waits for the commit.
  EXPECT_FALSE(PathFileExists(ObjectPath(id).c_str()));
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_TRUE(PathFileExists(ObjectPath(id).c_str()));
}

TEST_F(PersistenceManagerTest, AnObjectThatExistsIsNotCreatedAgain) {
  MakeObject(kObject, "value");
  Ref<IPropertySet> set;
  // Refused while the object is only a file, and again below while it is open, with the same
  // status and no set handed out.
  EXPECT_EQ(manager_->CreateObject(nullptr, kObject, set.Out()), STG_E_FILEALREADYEXISTS);
  EXPECT_FALSE(set);
  ASSERT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), S_OK);
  Ref<IPropertySet> again;
  EXPECT_EQ(manager_->CreateObject(nullptr, kObject, again.Out()), STG_E_FILEALREADYEXISTS);
  EXPECT_FALSE(again);
  EXPECT_EQ(ReadProperty(set.get(), kProperty), "value");
}

// Deleted while a client holds it, an object leaves the store at the next commit point: what the
// holder changes afterwards (its index lists at the close included) never brings the file back.
TEST_F(PersistenceManagerTest, ADeletedObjectThatIsStillHeldIsNeverWrittenBack) {
  MakeObject(kObject, "value");
  Ref<IPropertySet> set;
  ASSERT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), S_OK);
  EXPECT_EQ(manager_->DeleteObject(nullptr, kObject), S_OK);
  // The held set still takes and returns values after the deletion, both for a property it had and
  // for a new one.
  ASSERT_EQ(WriteProperty(set.get(), kProperty, "changed"), S_OK);
  ASSERT_EQ(WriteProperty(set.get(), MakeGuid("{EEEEEEEE-0000-0000-0000-0000000000BB}"), "new"),
            S_OK);
  EXPECT_EQ(ReadProperty(set.get(), kProperty), "changed");
  // Two commits are needed: this one runs with the set open, the second after its close, and
  // either could write the file again.
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kObject).c_str()));
  set.Reset();
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kObject).c_str()));
  EXPECT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), STG_E_FILENOTFOUND);
  // Deleting what is not there gives E_FAIL, not the STG_E_FILENOTFOUND that opening gives.
  EXPECT_EQ(manager_->DeleteObject(nullptr, kObject), E_FAIL);
}

TEST_F(PersistenceManagerTest, DeletingAClosedObjectDeletesItsFileAtTheNextCommitPoint) {
  MakeObject(kObject, "value");
  EXPECT_EQ(manager_->DeleteObject(nullptr, kObject), S_OK);
  Ref<IPropertySet> set;
  // The deletion counts at once for callers, although the file stays on disk until the commit.
  EXPECT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), STG_E_FILENOTFOUND);
  EXPECT_TRUE(PathFileExists(ObjectPath(kObject).c_str()));
  ASSERT_EQ(CommitStore(), S_OK);
  EXPECT_FALSE(PathFileExists(ObjectPath(kObject).c_str()));
  EXPECT_EQ(manager_->DeleteObject(nullptr, kObject), E_FAIL);
}

TEST_F(PersistenceManagerTest, ArgumentsAndTheUnprovidedListing) {
  Ref<IPropertySet> set;
  // The null GUID is refused here, while CreateObject accepts it as a request for a new id.
  EXPECT_EQ(manager_->OpenObject(nullptr, GUID_NULL, set.Out()), E_INVALIDARG);
  EXPECT_EQ(manager_->OpenObject(nullptr, kObject, nullptr), E_INVALIDARG);
  EXPECT_EQ(manager_->CreateObject(nullptr, kObject, nullptr), E_INVALIDARG);
  // The missing out pointer is reported ahead of E_NOTIMPL, which a valid call gets below.
  EXPECT_EQ(manager_->ListObjects(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(manager_->GetEmptyEnum(nullptr), E_INVALIDARG);
  EXPECT_EQ(manager_->OpenObject(nullptr, kObject, set.Out()), STG_E_FILENOTFOUND);
  Ref<IObjectEnum> objects;
  EXPECT_EQ(manager_->ListObjects(nullptr, objects.Out()), E_NOTIMPL);
}

TEST_F(PersistenceManagerTest, TheEmptyEnumeratorYieldsNothing) {
  Ref<IEmptyObjectEnum> empty;
  ASSERT_EQ(manager_->GetEmptyEnum(empty.Out()), S_OK);
  // Preset to a known id, to show that the failing GetNext and PeekAhead leave the caller's
  // variable alone.
  GUID id = kObject;
  // S_FALSE is a success code, so SUCCEEDED would be true for it; callers must compare with S_OK.
  EXPECT_EQ(empty->HasMore(), S_FALSE);
  EXPECT_EQ(empty->GetNext(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(empty->PeekAhead(&id), PEL_E_ENDOFENUM);
  EXPECT_EQ(id, kObject);
  EXPECT_EQ(empty->HasObject(kObject), S_FALSE);
  EXPECT_EQ(empty->IsFinite(), S_FALSE);
}

TEST_F(PersistenceManagerTest, AFailedCommitIsAFailure) {
  Ref<IPropertySet> set;
  ASSERT_EQ(manager_->CreateObject(nullptr, kObject, set.Out()), S_OK);
  ASSERT_EQ(WriteProperty(set.get(), kProperty, "value"), S_OK);
  Ref<IStorageCommit> commit;
  ASSERT_EQ(
      manager_->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out())),
      S_OK);
  // The hook answers true for each path, which makes the writes fail. The set stays open, so the
  // second commit below runs on the same object once the hook is gone.
  SetWriteFaultHook([](const std::string&) { return true; });
  EXPECT_EQ(commit->CommitStorages(), E_FAIL);
  EXPECT_EQ(CountLogged("Unable to commit object back to file."), 1);
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(commit->CommitStorages(), S_OK);
}

TEST_F(PersistenceManagerTest, ADamagedObjectFileIsNeitherOpenedNorReplaced) {
  // The space after \xE0 also ends the escape, which would otherwise take in any hex digits that
  // follow.
  const std::string damaged = "\xD0\xCF\x11\xE0 this is not the rest of a compound file";
  PutFile(ObjectPath(kObject), damaged);
  Ref<IPropertySet> set;
  // The exact code is left open, but creation must fail with the same one, so a damaged file is
  // not taken for a free id.
  const HRESULT opened = manager_->OpenObject(nullptr, kObject, set.Out());
  EXPECT_TRUE(FAILED(opened));
  EXPECT_FALSE(set);
  EXPECT_EQ(manager_->CreateObject(nullptr, kObject, set.Out()), opened);
  EXPECT_FALSE(set);
  EXPECT_EQ(FileBytes(ObjectPath(kObject)), damaged);
}

TEST_F(PersistenceManagerTest, AnAggregatedManagerMustBeAskedForIUnknown) {
  // A non-null start value shows that the failed call really clears the pointer.
  void* inner = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(CoCreateInstance(CLSID_PersistenceManager, manager_.get(), CLSCTX_INPROC_SERVER,
                             IID_OF(IPersistenceManager), &inner),
            E_INVALIDARG);
  EXPECT_EQ(inner, nullptr);

  // Aggregated: one identity with the outer object.
  Ref<IUnknown> innerUnknown;
  // Asked for IUnknown, the new object hands out its own unknown, which does not delegate to the
  // outer one; its other interfaces are reached through it.
  ASSERT_EQ(CoCreateInstance(CLSID_PersistenceManager, manager_.get(), CLSCTX_INPROC_SERVER,
                             IID_IUnknown, reinterpret_cast<void**>(innerUnknown.Out())),
            S_OK);
  Ref<IStorageCommit> commit;
  ASSERT_EQ(
      innerUnknown->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out())),
      S_OK);
  Ref<IUnknown> identity;
  // An interface of the inner object passes this query on to the outer one. COM compares identity
  // by IUnknown pointers, so both queries must give the same address.
  commit->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(identity.Out()));
  Ref<IUnknown> outerIdentity;
  manager_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(outerIdentity.Out()));
  EXPECT_EQ(identity.get(), outerIdentity.get());
}

// Runs on the base fixture, since the other one asserts in SetUp that a manager was made.
TEST_F(PersistenceTest, WithoutDatabaseRecordNoManagerIsMade) {
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_ALL_ACCESS);
  // Removes the record that SetUp's MakeDatabase wrote.
  user.DeleteKeyTree("Software\\Orvale\\Curator");
  HRESULT hr = S_OK;
  EXPECT_FALSE(CreateManager(&hr));
  EXPECT_EQ(hr, E_UNEXPECTED);
  // Must hold before the first box is read, hence ASSERT.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "The database hasn't been created;  please use the Create Database tool.");
}

}  // namespace
}  // namespace storetest
