// The picker tree's loading from the category cache, without a window: order, the root shown or
// not, categories with several parents, stale cycles, images, the "Connecting to category
// manager." notice and its retries, categories waiting for their cache entry, and rebuilds
// while a dialog is open.
#include <QImage>

#include "picker/tests/tree_fixture.h"

namespace pickertest {
namespace {

using TreeLoadTest = TreeTest;

// Both orders are made to differ from a plain sort: by character code "C" would precede "a", and
// without the split by kind the object "a" would stand before the category "b".
TEST_F(TreeLoadTest, CategoriesComeBeforeObjectsAndNamesSortWithoutCase) {
  const GUID folder = Cat(kRoot, "Folder");
  Cat(folder, "b");
  Cat(folder, "A");
  Obj(folder, "a");
  Obj(folder, "C");
  Load(false, true);
  EXPECT_EQ(Outline(), "Folder\n  A\n  b\n  a\n  C\n");
  // One reset shows the whole load; nothing is inserted item by item.
  listener = CountingListener();
  core->Rebuild();
  EXPECT_EQ(listener.resets, 1);
  EXPECT_EQ(listener.inserts, 0);
}

TEST_F(TreeLoadTest, TheRootIsOneTopLevelItemOnlyWhenShown) {
  Cat(kRoot, "One");
  Cat(kRoot, "Two");
  for (bool showRoot : {false, true}) {
    Load(showRoot);
    EXPECT_EQ(Outline(), showRoot ? "Root\n  One\n  Two\n" : "One\nTwo\n") << showRoot;
    // The root's information is available through a null item whether or not the root is shown.
    EXPECT_EQ(core->InfoOf(nullptr).id, kRoot);
  }
}

TEST_F(TreeLoadTest, ACategoryWithTwoParentsAppearsUnderEachWithItsOwnKeyAndIsWalkedOncePerParent) {
  const GUID a = Cat(kRoot, "A");
  const GUID b = Cat(kRoot, "B");
  const GUID shared = Cat(a, "Shared");
  data->categories[b].subcats.push_back(shared);
  Cat(shared, "Leaf");
  Load();
  EXPECT_EQ(Outline(), "A\n  Shared\n    Leaf\nB\n  Shared\n    Leaf\n");
  const std::vector<ArkNode*>& both = core->Items().NodesOf(shared);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_NE(both[0]->key, both[1]->key);
  // Each occurrence lists the subcategories for itself, so two parents mean exactly two listings.
  EXPECT_EQ(data->subcatListings[shared], 2);
}

// An id is left out when it is already on the path down from the root, as A and B are below B.
// Merely having been seen elsewhere doesn't count, or a category with two parents would lose its
// second item.
TEST_F(TreeLoadTest, ACycleInStaleCacheDataEnds) {
  const GUID a = Cat(kRoot, "A");
  const GUID b = Cat(a, "B");
  data->categories[b].subcats.push_back(a);  // B lists its own ancestor
  data->categories[b].subcats.push_back(b);  // and itself
  Load();
  EXPECT_EQ(Outline(), "A\n  B\n");
  EXPECT_EQ(data->subcatListings[a], 1);
  EXPECT_EQ(data->subcatListings[b], 1);
}

// Regression: the walks over a category's subcategories and objects went on as long as the
// cache's enumerators, served by another process, answered; one that never ended held the tree's
// thread for good.
TEST_F(TreeLoadTest, WalksOverEnumeratorsThatNeverEndStopAtTheirBound) {
  const GUID folder = Cat(kRoot, "Folder");
  Cat(folder, "Inner");
  Obj(folder, "a");
  Obj(folder, "b");
  // A walk without a bound would keep Load() from returning, so a failure here shows as a hang.
  // The outline also proves that the bound leaves each real child in place once.
  data->endlessWalks = true;
  Load(false, true);
  EXPECT_EQ(Outline(), "Folder\n  Inner\n  a\n  b\n");
}

TEST_F(TreeLoadTest, ANamelessChildEntryNeverStays) {
  Cat(kRoot, "Real");
  data->categories[kRoot].subcats.push_back(GUID_NULL);
  // The null id gets a record with a name, so the entry is dropped for its id and not because
  // nothing is known about it.
  data->categories[GUID_NULL].name = "Nameless";
  Load();
  EXPECT_EQ(Outline(), "Real\n");
}

TEST_F(TreeLoadTest, ImagesFollowKindAndTypeAndOwnIconsAreAddedOnce) {
  const GUID folder = Cat(kRoot, "Folder");
  data->categories[Cat(kRoot, "Iconic")].icon = kIconA;
  data->categories[Cat(kRoot, "Iconic too")].icon = kIconA;
  data->categories[Cat(kRoot, "Without picture")].icon = kIconB;
  // Objects take their image from the type alone, and the same index serves for the selected
  // state; categories have a separate open image.
  struct Case {
    const char* name;
    LONG type;
    int image;
  } cases[] = {{"clipping", kTypeWebClipping, 3}, {"no file", kTypeNoFile, 4},
               {"picture", kTypeImageFile, 5},    {"document", kTypeOtherFile, 6},
               {"styles", kTypeXmlFile, 7},       {"unknown", kTypeUnknown, 0}};
  for (const Case& c : cases) Obj(folder, c.name, c.type);
  const std::string iconFile = home() + "/icon.png";
  {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(iconFile)));
  }
  int lookups = 0;
  // The lambda holds references to locals of this test, while the core that owns the cache lives
  // until TearDown(), so no icon may be looked up after the test body ends.
  auto icons = std::make_unique<IconCache>([&](const GUID& id) {
    ++lookups;
    ResourceProperty::Location location;
    location.succeeded = true;
    // For the second icon the lookup succeeds but names a file that holds no picture, which makes
    // the category fall back to the ordinary folder image.
    location.location = id == kIconA ? iconFile + ",0" : "/bin/sh,0";
    return location;
  });
  Load(false, true, false, std::move(icons));
  for (const Case& c : cases) {
    ASSERT_NE(Node(c.name), nullptr) << c.name;
    EXPECT_EQ(Node(c.name)->normalImage, c.image) << c.name;
    EXPECT_EQ(Node(c.name)->selectedImage, c.image) << c.name;
  }
  EXPECT_EQ(Node("Folder")->normalImage, kImageCategory);
  EXPECT_EQ(Node("Folder")->selectedImage, kImageCategoryOpen);
  // The built-in images take indices 0 to 7, so the first icon of a category's own becomes 8. Both
  // categories with that icon id share it, and the list ends with 9 images.
  EXPECT_EQ(Node("Iconic")->normalImage, 8);
  EXPECT_EQ(Node("Iconic too")->normalImage, 8);
  EXPECT_EQ(Node("Without picture")->normalImage, kImageCategory);
  EXPECT_EQ(ImageList_GetImageCount(core->Images().Normal()), 9);
  // Three categories name two different icon ids, and each id is looked up once, the one without a
  // picture included.
  EXPECT_EQ(lookups, 2);
}

TEST_F(TreeLoadTest, WithoutARootEntryTheTreeSaysItIsConnectingAndTriesEveryInterval) {
  Cat(kRoot, "Later");
  // An uncached root leaves nothing to list, so the notice stands as the only item until a timer
  // tick finds the entry.
  data->uncached.insert(kRoot);
  Load();
  EXPECT_EQ(Outline(), std::string(kConnectingText) + "\n");
  EXPECT_EQ(timers.armed[kTimerReconnect], kReconnectMs);
  EXPECT_EQ(Logged("The cached root category is NULL."), 1);
  core->OnTimer(kTimerReconnect);
  EXPECT_EQ(Outline(), std::string(kConnectingText) + "\n");
  // A failed try must leave the timer armed, or the tree would stay on the notice for good.
  EXPECT_TRUE(timers.IsArmed(kTimerReconnect));

  data->uncached.clear();
  core->OnTimer(kTimerReconnect);
  EXPECT_EQ(Outline(), "Later\n");
  EXPECT_FALSE(timers.IsArmed(kTimerReconnect));
}

TEST_F(TreeLoadTest, ACategoryAddedBeforeItsEntryIsCachedGetsItsSubcategoriesOnARetry) {
  Load();
  const GUID fresh = Cat(kRoot, "Fresh");
  Cat(fresh, "Inner");
  data->uncached.insert(fresh);
  core->OnCategoryAdd(kRoot, fresh);
  // The item appears at once; only its subcategories wait for the cache entry.
  EXPECT_EQ(Outline(), "Fresh\n");
  EXPECT_EQ(timers.armed[kTimerRetryPending], kRetryPendingMs);
  core->OnTimer(kTimerRetryPending);
  EXPECT_TRUE(timers.IsArmed(kTimerRetryPending));

  data->uncached.clear();
  // The tick that finds the entry fills in Inner and, with nothing else pending, stops the timer.
  core->OnTimer(kTimerRetryPending);
  EXPECT_EQ(Outline(), "Fresh\n  Inner\n");
  EXPECT_FALSE(timers.IsArmed(kTimerRetryPending));
}

TEST_F(TreeLoadTest, APendingCategoryStaysWithoutSubcategoriesAfterSixteenRetries) {
  Load();
  const GUID fresh = Cat(kRoot, "Fresh");
  Cat(fresh, "Inner");
  data->uncached.insert(fresh);
  core->OnCategoryAdd(kRoot, fresh);
  int ticks = 0;
  // The limit of 100 ends the loop even if the timer is never disarmed, so that case fails at the
  // count below instead of hanging.
  while (timers.IsArmed(kTimerRetryPending) && ticks < 100) {
    core->OnTimer(kTimerRetryPending);
    ++ticks;
  }
  // The timer is still armed after kMaxPendingRetries ticks; one further tick gives up and disarms
  // it.
  EXPECT_EQ(ticks, kMaxPendingRetries + 1);
  data->uncached.clear();
  // Once given up, the category isn't filled by a later tick, even though its entry is now cached.
  core->OnTimer(kTimerRetryPending);
  EXPECT_EQ(Outline(), "Fresh\n");
}

TEST_F(TreeLoadTest, ARebuildAskedForWhileADialogIsBusyIsDeferredNotDropped) {
  Load();
  Cat(kRoot, "Made meanwhile");
  core->SetDialogBusy(true);
  core->Rebuild();
  EXPECT_EQ(Outline(), "");
  // Ending the busy state runs the postponed rebuild by itself; no second Rebuild() is needed.
  core->SetDialogBusy(false);
  EXPECT_EQ(Outline(), "Made meanwhile\n");
}

TEST_F(TreeLoadTest, ANewRootDetachesTheSinksAndAttachesThemAtTheNewRoot) {
  const GUID other = Cat(kRoot, "Other");
  Cat(other, "Below other");
  Load();
  EXPECT_EQ(data->attaches, 1);
  // Setting the root it already has returns false and must not attach again; the totals below
  // would show it.
  EXPECT_FALSE(core->SetRoot(kRoot, false));
  EXPECT_TRUE(core->SetRoot(other, false));
  // One detach against two attaches leaves a single attachment, the one at the new root.
  EXPECT_EQ(data->detaches, 1);
  EXPECT_EQ(data->attaches, 2);
  EXPECT_EQ(Outline(), "Below other\n");
  EXPECT_EQ(core->InfoOf(nullptr).name, "Other");
}

}  // namespace
}  // namespace pickertest
