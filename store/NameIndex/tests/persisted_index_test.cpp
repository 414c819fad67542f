// The index bound to a stored object of the real store (persistence manager, property sets,
// object files): what it maps survives a close and reopen of the store, and a damaged stored
// index stays as it is on disk.
#include <gtest/gtest.h>

#include "store/NameIndex/tests/name_index_fixture.h"
#include "store/interfaces/PersistenceManager.h"
#include "store/testing/property_set_helpers.h"

namespace {

using nameindextest::A;
using nameindextest::B;
using nameindextest::Dump;
using nameindextest::G;
using nameindextest::IdsOf;
using storetest::Ref;

// Serves both as the stored object's ID and as the ID of the index's property inside its set.
const GUID kHolder = MakeGuid("{B7650880-5684-11D3-BD4B-00C0F01CA6A0}");

class PersistedIndexTest : public storetest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    MakeDatabase();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(nameindextest::LibraryPath(), "DllRegisterServer"),
              S_OK);
  }

  static Ref<IPersistenceManager> Manager() {
    Ref<IPersistenceManager> manager;
    EXPECT_EQ(
        CoCreateInstance(CLSID_PersistenceManager, nullptr, CLSCTX_INPROC_SERVER,
                         IID_OF(IPersistenceManager), reinterpret_cast<void**>(manager.Out())),
        S_OK);
    return manager;
  }

  // The holder's property set, created when create is set.
  static Ref<IPropertySet> Holder(IPersistenceManager* manager, bool create) {
    Ref<IPropertySet> set;
    EXPECT_EQ(create ? manager->CreateObject(nullptr, kHolder, set.Out())
                     : manager->OpenObject(nullptr, kHolder, set.Out()),
              S_OK);
    return set;
  }

  // An index bound to the set; *bound receives SetObject's answer.
  static IStringToGuidMap* BoundIndex(IPropertySet* set, HRESULT* bound) {
    IStringToGuidMap* index = tamsel::testing::Create<IStringToGuidMap>(CLSID_StringToGuidMap);
    IPelPersist* persist = nullptr;
    index->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist));
    *bound = persist->SetObject(set, kHolder);
    persist->Release();
    return index;
  }

  static HRESULT Commit(IStringToGuidMap* index) {
    IPelPersist* persist = nullptr;
    index->QueryInterface(IID_OF(IPelPersist), reinterpret_cast<void**>(&persist));
    HRESULT hr = persist->Commit();
    persist->Release();
    return hr;
  }

  // Releases everything the store holds: the database is closed and the files are written.
  static void CloseStore() { CoFreeUnusedLibraries(); }
};

// Three sessions on one store: the first saves by Commit, the second by releasing the index, and
// the third reads what both left. Each of the first two runs in its own block, so that its
// references are gone before CloseStore; libraries with live objects would not be unloaded.
TEST_F(PersistedIndexTest, MapsNamesAcrossACloseAndReopenOfTheStore) {
  std::string saved;
  {
    Ref<IPersistenceManager> manager = Manager();
    Ref<IPropertySet> set = Holder(manager.get(), true);
    HRESULT bound = E_FAIL;
    IStringToGuidMap* index = BoundIndex(set.get(), &bound);
    EXPECT_EQ(bound, S_OK);
    for (uint32_t i = 0; i < 300; ++i) {
      // The 300 paths are spread over GUIDs 1 to 40, so each object bears seven or eight of them.
      // A is G(10) and therefore has paths besides "Report".
      const std::string path = "/home/user/clips/" + std::to_string(i) + ".html";
      index->Map(path.c_str(), G(i % 40 + 1));
    }
    index->Map("Report", A);
    EXPECT_EQ(Commit(index), S_OK);
    saved = Dump(index);
    index->Release();
  }
  CloseStore();
  ASSERT_FALSE(FileBytes(ObjectPath(kHolder)).empty());

  {
    Ref<IPersistenceManager> manager = Manager();
    Ref<IPropertySet> set = Holder(manager.get(), false);
    HRESULT bound = E_FAIL;
    IStringToGuidMap* index = BoundIndex(set.get(), &bound);
    EXPECT_EQ(bound, S_OK);
    // Dump sorts its lines, so equal text means equal mappings and equal order within each name
    // and object.
    EXPECT_EQ(Dump(index), saved);
    // Renaming moves the entry; the release of the index saves it.
    EXPECT_EQ(index->Rename("Report", "Final report", A), S_OK);
    index->Release();
  }
  CloseStore();

  Ref<IPersistenceManager> manager = Manager();
  Ref<IPropertySet> set = Holder(manager.get(), false);
  HRESULT bound = E_FAIL;
  IStringToGuidMap* index = BoundIndex(set.get(), &bound);
  EXPECT_EQ(bound, S_OK);
  EXPECT_EQ(IdsOf(index, "Report"), "E_INVALIDARG");
  EXPECT_EQ(IdsOf(index, "Final report"), "A");
  // Path 41 was mapped to G(41 % 40 + 1), which is G(2) and is labelled "2".
  EXPECT_EQ(IdsOf(index, "/home/user/clips/41.html"), "2");
  index->Release();
}

TEST_F(PersistedIndexTest, DamagedStoredIndexStaysAsItIsOnDisk) {
  // The explicit length 6 keeps the zero bytes; without it the text would end before the first of
  // them. With the 20 letters the property holds 26 bytes.
  const std::string damaged = std::string("\x03\x00\x01\x00\x00\x00", 6) + std::string(20, 'x');
  {
    Ref<IPersistenceManager> manager = Manager();
    Ref<IPropertySet> set = Holder(manager.get(), true);
    // Stored under the holder's own GUID, since that is the property the index looks for when
    // bound.
    ASSERT_EQ(storetest::WriteProperty(set.get(), kHolder, damaged), S_OK);
  }
  CloseStore();

  {
    Ref<IPersistenceManager> manager = Manager();
    Ref<IPropertySet> set = Holder(manager.get(), false);
    HRESULT bound = S_OK;
    IStringToGuidMap* index = BoundIndex(set.get(), &bound);
    EXPECT_EQ(bound, STG_E_DOCFILECORRUPT);
    // The index still takes changes in memory after the failed load; it is the save that refuses,
    // so changed_ stays set and Commit answers E_FAIL.
    index->Map("n", B);
    EXPECT_EQ(Commit(index), E_FAIL);
    // The destructor tries to save once more and is refused for the same reason.
    index->Release();
  }
  CloseStore();

  Ref<IPersistenceManager> manager = Manager();
  Ref<IPropertySet> set = Holder(manager.get(), false);
  // Read back after a close and reopen, so the comparison covers what is on disk, not what the
  // earlier session held in memory.
  EXPECT_EQ(storetest::ReadProperty(set.get(), kHolder), damaged);
}

}  // namespace
