// Objects created, filled, committed, closed and opened again through the persistence manager and
// their property sets alone read back every property and subset.
#include <algorithm>
#include <map>

#include "store/SaveBroker/tests/persistence_fixture.h"

namespace storetest {
namespace {

struct Content {
  std::map<GUID, std::string, GuidLess> properties;
  std::map<GUID, Content, GuidLess> subsets;
};

GUID NumberedGuid(uint32_t n) {
  GUID id = MakeGuid("{00000000-5EB9-4220-1870-11D3BD4B00C0}");
  id.Data1 = n * 0x01010101u;
  return id;
}

// Values that live in mini sectors, on the cutoff, and in regular sectors.
Content MakeContent(unsigned seed, int depth) {
  Content content;
  const size_t sizes[] = {0, 1, 63, 64, 4095, 4096, 12345};
  for (size_t i = 0; i < std::size(sizes); ++i)
    content.properties[NumberedGuid(seed * 16 + static_cast<uint32_t>(i) + 1)] =
        Pattern(sizes[i], seed + static_cast<unsigned>(i));
  if (depth > 0)
    for (uint32_t s = 0; s < 2; ++s)
      content.subsets[NumberedGuid(0x80 + seed * 4 + s)] = MakeContent(seed * 3 + s + 1, depth - 1);
  return content;
}

void Fill(IPropertySet* set, const Content& content) {
  for (const auto& [id, value] : content.properties) {
    Ref<IProperty> property;
    ASSERT_EQ(set->CreateProperty(id, property.Out()), S_OK);
    ULONG written = 0;
    ASSERT_EQ(property->Write(value.data(), static_cast<ULONG>(value.size()), &written), S_OK);
    ASSERT_EQ(written, value.size());
  }
  for (const auto& [id, child] : content.subsets) {
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->CreateSubSet(id, subset.Out()), S_OK);
    Fill(subset.get(), child);
  }
}

// An index stream as an object file's bytes hold it: in the root storage, or in the sub-storage
// named storage.
std::string StoredIndex(const std::string& file, const std::string& storage,
                        const GUID& index = PropID_PropertyIndex) {
  return StoredStream(file,
                      storage.empty() ? StoredNameOf(index) : storage + "/" + StoredNameOf(index));
}

void Check(IPropertySet* set, const Content& content) {
  std::vector<GUID> expected;
  for (const auto& [id, value] : content.properties) {
    expected.push_back(id);
    HRESULT status = E_FAIL;
    EXPECT_EQ(ReadProperty(set, id, &status), value) << GuidToString(id);
    EXPECT_EQ(status, S_OK);
  }
  expected.push_back(PropID_PropertyIndex);
  std::sort(expected.begin(), expected.end(), GuidLess());
  EXPECT_EQ(PropertiesOf(set), expected);

  std::vector<GUID> subsets;
  for (const auto& [id, child] : content.subsets) {
    subsets.push_back(id);
    Ref<IPropertySet> subset;
    ASSERT_EQ(set->OpenSubSet(id, subset.Out()), S_OK);
    Check(subset.get(), child);
  }
  EXPECT_EQ(SubsetsOf(set), subsets);
}

TEST_F(PersistenceTest, ObjectsReadBackEveryPropertyAndSubsetAfterTheyWereClosed) {
  std::vector<std::pair<GUID, Content>> objects;
  {
    Ref<IPersistenceManager> manager = CreateManager();
    ASSERT_TRUE(manager);
    std::vector<Ref<IPropertySet>> open;
    for (unsigned n = 0; n < 3; ++n) {
      Ref<IPropertySet> set;
      // One object with a GUID of the caller's, the others with GUIDs the store makes.
      const GUID wanted = n == 0 ? MakeGuid("{C0C0C0C0-1111-2222-3333-444444444444}") : GUID_NULL;
      ASSERT_EQ(manager->CreateObject(nullptr, wanted, set.Out()), S_OK);
      const GUID id = IdOf(set.get());
      ASSERT_NE(id, GUID_NULL);
      if (n == 0) {
        EXPECT_EQ(id, wanted);
      }
      objects.emplace_back(id, MakeContent(n + 1, n));
      Fill(set.get(), objects.back().second);
      open.push_back(std::move(set));
    }
    Ref<IStorageCommit> commit;
    ASSERT_EQ(
        manager->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out())),
        S_OK);
    EXPECT_EQ(commit->CommitStorages(), S_OK);
  }
  UnloadUnused();
  for (const std::string& library : StoreLibraries())
    EXPECT_FALSE(tamsel::testing::IsLoaded(library)) << library;

  Ref<IPersistenceManager> manager = CreateManager();
  ASSERT_TRUE(manager);
  for (const auto& [id, content] : objects) {
    SCOPED_TRACE(GuidToString(id));
    EXPECT_TRUE(PathFileExists(ObjectPath(id).c_str()));
    Ref<IPropertySet> set;
    ASSERT_EQ(manager->OpenObject(nullptr, id, set.Out()), S_OK);
    EXPECT_EQ(IdOf(set.get()), id);
    Check(set.get(), content);
  }
}

// A commit point stores objects that stay open as they are now: every property value as written
// so far, and the index lists of the set and its subsets, so that a crash right after it leaves no
// property or subset unlisted.
TEST_F(PersistenceTest, CommitStoragesWritesThePropertiesAndIndexListsOfOpenSets) {
  Ref<IPersistenceManager> manager = CreateManager();
  Ref<IPropertySet> set;
  ASSERT_EQ(manager->CreateObject(nullptr, GUID_NULL, set.Out()), S_OK);
  const GUID id = IdOf(set.get());
  ASSERT_EQ(WriteProperty(set.get(), NumberedGuid(1), "before"), S_OK);
  Ref<IPropertySet> subset;
  ASSERT_EQ(set->CreateSubSet(NumberedGuid(9), subset.Out()), S_OK);
  ASSERT_EQ(WriteProperty(subset.get(), NumberedGuid(2), "inside"), S_OK);
  Ref<IStorageCommit> commit;
  manager->QueryInterface(IID_OF(IStorageCommit), reinterpret_cast<void**>(commit.Out()));
  ASSERT_EQ(commit->CommitStorages(), S_OK);
  const std::string committed = FileBytes(ObjectPath(id));
  EXPECT_EQ(StoredIndex(committed, ""), IndexBytes({NumberedGuid(1), PropID_PropertyIndex}));
  EXPECT_EQ(StoredIndex(committed, "", PropID_SubSetIndex), IndexBytes({NumberedGuid(9)}));
  EXPECT_EQ(StoredIndex(committed, StoredNameOf(NumberedGuid(9))),
            IndexBytes({NumberedGuid(2), PropID_PropertyIndex}));

  ASSERT_EQ(WriteProperty(set.get(), NumberedGuid(1), "after!"), S_OK);
  ASSERT_EQ(WriteProperty(set.get(), NumberedGuid(3), "third"), S_OK);
  EXPECT_EQ(FileBytes(ObjectPath(id)), committed);
  ASSERT_EQ(commit->CommitStorages(), S_OK);
  const std::string again = FileBytes(ObjectPath(id));
  EXPECT_NE(again.find("after!"), std::string::npos);
  EXPECT_EQ(StoredIndex(again, ""),
            IndexBytes({NumberedGuid(1), NumberedGuid(3), PropID_PropertyIndex}));
}

}  // namespace
}  // namespace storetest
