// The UI-categories handler's subtrees (ICacheSubtree) with a server object in this process: each
// entry as the cache's entry answers it, breadth first and each once, the ids the cache holds no
// entry for, and the calls it refuses.
#include <gtest/gtest.h>

#include <algorithm>

#include "Common/COM/CoTaskString.h"
#include "client/CacheSubtree.h"
#include "userarks/tests/user_arks_fixture.h"

namespace userarkstest {
namespace {

class SubtreeTest : public UserArksTest {
 protected:
  // What the cache's own entry of the id answers, in the record's form.
  static SubtreeEntry Answers(IUIArks* handler, const GUID& id) {
    SubtreeEntry read;
    Face<ICacheEntry> entry;
    EXPECT_EQ(handler->GetCacheEntry(id, &entry.p), S_OK);
    if (!entry.p) return read;
    entry->GetID(&read.id);
    CoTaskString name;
    if (SUCCEEDED(entry->GetName(&name.taskMem))) name.AdoptTaskMem();
    read.name = name.text;
    read.hasObjects = entry->HasObjects() == S_OK;
    read.rightsAnswer = entry->GetRights(&read.rights);
    entry->GetIcon(&read.icon);
    read.objectsRead = true;
    Face<IGuidList> objects;
    read.objectsAnswer = entry->ListObjects(&objects.p);
    LONG count = 0;
    if (objects.p) objects->GetLength(&count);
    for (LONG i = 0; i < count; ++i) {
      GUID object = GUID_NULL;
      objects->GetAt(i, &object);
      read.objects.push_back(object);
    }
    return read;
  }
  static CacheSubtree Read(ICacheSubtree* subtrees, std::vector<GUID> roots, LONG parts) {
    CoTaskString record;
    CacheSubtree subtree;
    EXPECT_EQ(subtrees->ReadSubtree(static_cast<ULONG>(roots.size()), roots.data(), parts,
                                    &record.taskMem),
              S_OK);
    record.AdoptTaskMem();
    EXPECT_TRUE(DecodeCacheSubtree(record.text, &subtree));
    return subtree;
  }
};

TEST_F(SubtreeTest, EachEntryComesOnceBreadthFirstAsTheCacheAnswersIt) {
  const auto [work, shared, object] = MakeSharedTree();
  Face<IUIArks> handler = Handler();
  Face<ICacheSubtree> subtrees = HandlerAs<ICacheSubtree>();
  ASSERT_NE(subtrees.p, nullptr);

  const CacheSubtree subtree = Read(subtrees.p, {ArkID_CategoryTree}, kSubtreeObjects);
  std::vector<GUID> ids;
  for (const SubtreeEntry& entry : subtree.entries) {
    ids.push_back(entry.id);
    SubtreeEntry expected = Answers(handler.p, entry.id);
    // The subcategories in the set's order; those with entries as the entry's walk gives them.
    expected.subcats = entry.subcats;
    EXPECT_EQ(entry, expected) << entry.name;
    Face<ICacheEntry> own;
    ASSERT_EQ(handler->GetCacheEntry(entry.id, &own.p), S_OK);
    ICacheEntryEnum* walk = nullptr;
    ASSERT_EQ(own->ListSubcats(&walk), S_OK);
    const Walked walked = EntryIds(walk);
    EXPECT_EQ(walked.ids.size() + static_cast<size_t>(walked.outside), entry.subcats.size());
    for (const GUID& subcat : walked.ids)
      EXPECT_NE(std::find(entry.subcats.begin(), entry.subcats.end(), subcat),
                entry.subcats.end());
  }
  // The root first, each entry once (Shared under two parents too), a parent before its children.
  ASSERT_FALSE(ids.empty());
  EXPECT_EQ(ids.front(), ArkID_CategoryTree);
  EXPECT_EQ(std::count(ids.begin(), ids.end(), shared), 1);
  auto at = [&](const GUID& id) { return std::find(ids.begin(), ids.end(), id) - ids.begin(); };
  EXPECT_LT(at(ArkID_Favorites), at(work));
  EXPECT_LT(at(work), at(shared));
  EXPECT_EQ(ids.size(), 6u);  // the bound category, the stock three, Work and Shared
  EXPECT_TRUE(subtree.absent.empty());
  const auto sharedEntry = subtree.entries[static_cast<size_t>(at(shared))];
  EXPECT_EQ(sharedEntry.objects, std::vector<GUID>{object});

  // Without objects, and from a root the cache holds no entry for.
  const GUID unknown = MakeGuid("{5B7EE000-0000-4000-8000-0000000000AA}");
  const CacheSubtree basics = Read(subtrees.p, {unknown, shared}, kSubtreeBasics);
  ASSERT_EQ(basics.entries.size(), 1u);
  EXPECT_FALSE(basics.entries[0].objectsRead);
  EXPECT_TRUE(basics.entries[0].objects.empty());
  EXPECT_TRUE(basics.entries[0].hasObjects);
  EXPECT_EQ(basics.absent, std::vector<GUID>{unknown});
}

TEST_F(SubtreeTest, CallsWithoutAnOutPointerOrWithTooManyRootsAreRefused) {
  Face<ICacheSubtree> subtrees = HandlerAs<ICacheSubtree>();
  ASSERT_NE(subtrees.p, nullptr);
  char* record = nullptr;
  const GUID root = ArkID_CategoryTree;
  EXPECT_EQ(subtrees->ReadSubtree(1, &root, 0, nullptr), E_INVALIDARG);
  EXPECT_EQ(subtrees->ReadSubtree(1, nullptr, 0, &record), E_INVALIDARG);
  std::vector<GUID> tooMany(kMaxSubtreeRoots + 1, root);
  EXPECT_EQ(subtrees->ReadSubtree(static_cast<ULONG>(tooMany.size()), tooMany.data(), 0, &record),
            E_INVALIDARG);
  EXPECT_EQ(record, nullptr);
  ASSERT_EQ(subtrees->ReadSubtree(0, nullptr, 0, &record), S_OK);
  CacheSubtree none;
  EXPECT_TRUE(DecodeCacheSubtree(record, &none));
  EXPECT_TRUE(none.entries.empty() && none.absent.empty());
  CoTaskMemFree(record);
}

}  // namespace
}  // namespace userarkstest
