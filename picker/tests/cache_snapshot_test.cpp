// The tree loaded from subtrees of the category cache read in a few calls (ICacheSubtree), over a
// stand-in cache that answers a few entries per call: the same tree, names, rights, icons and
// objects as loaded entry by entry; and a cache whose answers cannot be used is read entry by
// entry.
#include "client/CacheSubtree.h"
#include "picker/tests/tree_fixture.h"

namespace pickertest {
namespace {

// The stand-in cache's subtrees: breadth first from the roots, at most `perCall` entries a call,
// each as its stand-in entry answers; or, when told, an answer that cannot be used.
class FakeSubtrees final : public ComObject<ICacheSubtree> {
 public:
  enum class Answer { kWhole, kDamaged, kNothing, kFailure };

  FakeSubtrees(std::shared_ptr<FakeData> data, size_t perCall)
      : data_(std::move(data)), perCall_(perCall) {}

  HRESULT ReadSubtree(ULONG count, const GUID* roots, LONG parts, char** record) override {
    ++calls;
    *record = nullptr;
    if (answer == Answer::kFailure) return RPC_E_DISCONNECTED;
    CacheSubtree subtree;
    std::vector<GUID> waiting(roots, roots + count);
    std::set<GUID, GuidLess> reached;
    for (size_t at = 0; at < waiting.size() && subtree.entries.size() < perCall_; ++at) {
      const GUID id = waiting[at];
      if (!reached.insert(id).second) continue;
      if (!data_->Cached(id)) {
        subtree.absent.push_back(id);
        continue;
      }
      const FakeCategory& category = data_->categories.at(id);
      SubtreeEntry entry;
      entry.id = id;
      entry.name = category.name;
      entry.hasObjects = !category.objects.empty();
      entry.rightsAnswer = category.hasRights ? S_OK : S_FALSE;
      entry.rights = category.rights;
      entry.icon = category.icon;
      entry.subcats = category.subcats;
      entry.objectsRead = (parts & kSubtreeObjects) != 0;
      entry.objectsAnswer = S_OK;
      if (entry.objectsRead) entry.objects = category.objects;
      subtree.entries.push_back(std::move(entry));
      waiting.insert(waiting.end(), category.subcats.begin(), category.subcats.end());
    }
    std::string text = EncodeCacheSubtree(answer == Answer::kNothing ? CacheSubtree() : subtree);
    if (answer == Answer::kDamaged) text.insert(text.size() / 2, "x");
    *record = CoTaskString(text).CopyToTaskMem();
    return S_OK;
  }

  Answer answer = Answer::kWhole;
  int calls = 0;

 private:
  std::shared_ptr<FakeData> data_;
  size_t perCall_;
};

class CacheSnapshotTest : public TreeTest {
 protected:
  // A tree with a category under two parents, one the cache does not hold, rights, an icon and
  // objects.
  void MakeTree() {
    const GUID a = Cat(kRoot, "A");
    const GUID b = Cat(kRoot, "B");
    const GUID shared = Cat(a, "Shared");
    data->categories[b].subcats.push_back(shared);
    Cat(shared, "Leaf");
    data->uncached.insert(Cat(b, "Not cached yet"));
    data->categories[b].hasRights = true;
    data->categories[b].rights = SuggestedRights{kIconB, 0x20};
    data->categories[shared].icon = kIconA;
    Obj(a, "First");
    Obj(shared, "Second", kTypeImageFile);
    for (int i = 0; i < 5; ++i) Cat(Cat(kRoot, "Many " + std::to_string(i)), "Below");
  }
  // Every item with what the tree keeps of it.
  std::string Described() {
    std::string text;
    ArkTreeItems::Walk(&core->RootPosition(), [&](ArkNode* node) {
      const ItemInfo& info = node->info;
      text += info.name + " kind " + std::to_string(info.kind) + " type " +
              std::to_string(info.type) + (info.hasChildren ? " holds" : "") +
              (info.rightsKnown ? " rights " + std::to_string(info.rights.rights) +
                                      GuidToString(info.rights.ownerID)
                                : "") +
              " icon " + GuidToString(info.iconId) + "\n";
      return true;
    });
    return text;
  }
  FakeSubtrees* UseSubtrees(size_t perCall) {
    auto* subtrees = new FakeSubtrees(data, perCall);
    data->subtrees = Face<ICacheSubtree>(subtrees);
    return subtrees;
  }
};

TEST_F(CacheSnapshotTest, ASubtreeReadInAFewCallsBuildsTheTreeTheEntriesBuildOneByOne) {
  MakeTree();
  for (bool objects : {false, true}) {
    data->subtrees.Release();
    Load(false, objects);
    const std::string outline = Outline();
    const std::string described = Described();
    ASSERT_NE(outline.find("Leaf"), std::string::npos);

    FakeSubtrees* subtrees = UseSubtrees(3);
    data->entriesAsked = 0;
    data->subcatListings.clear();
    Load(false, objects);
    EXPECT_EQ(Outline(), outline) << objects;
    EXPECT_EQ(Described(), described) << objects;
    EXPECT_GT(subtrees->calls, 3) << "three entries a call";
    EXPECT_EQ(data->entriesAsked, 0) << "no entry read on its own";
    EXPECT_TRUE(data->subcatListings.empty());
  }
}

TEST_F(CacheSnapshotTest, ACacheWhoseSubtreeCannotBeUsedIsReadEntryByEntry) {
  MakeTree();
  Load(false, true);
  const std::string described = Described();
  for (FakeSubtrees::Answer answer :
       {FakeSubtrees::Answer::kDamaged, FakeSubtrees::Answer::kNothing,
        FakeSubtrees::Answer::kFailure}) {
    FakeSubtrees* subtrees = UseSubtrees(100);
    subtrees->answer = answer;
    data->entriesAsked = 0;
    Load(false, true);
    EXPECT_EQ(Described(), described) << static_cast<int>(answer);
    EXPECT_GT(data->entriesAsked, 0) << static_cast<int>(answer);
  }
  EXPECT_EQ(Logged("The subtree the category cache read does not parse."), 1);
  EXPECT_EQ(Logged("The category cache read nothing of the subtree asked for."), 1);
  EXPECT_EQ(Logged("0x80010108"), 1);
  // A root the cache does not hold gives no snapshot (and no report): the tree says it connects.
  data->uncached.insert(kRoot);
  EXPECT_EQ(CacheSnapshot::Read(UseSubtrees(100), kRoot, false), nullptr);
}

}  // namespace
}  // namespace pickertest
