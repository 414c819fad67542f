// The repair of the database's derived structures against the real server: the category cache
// rebuilt, dead entries of the file-path and URI indexes dropped while the entries of live objects
// and of objects that cannot be checked stay, and every reachable object's name written once.
#include "Tools/shared/CategoryWalk.h"
#include "Tools/shared/DatabaseRepair.h"
#include "Tools/tests/database_fixture.h"
#include "envelopes/interfaces/Envelopes.h"

namespace dbtoolstest {
namespace {

using ::testing::ElementsAre;

// The distinct objects that a walk from the category meets.
std::set<GUID, GuidLess> ObjectsUnder(ICategory* start) {
  std::set<GUID, GuidLess> objects;
  CategoryWalk walk;
  walk.onObject = [&](const GUID& id) { objects.insert(id); };
  walk.Walk(start);
  return objects;
}

class RepairTest : public DatabaseTest {};

TEST_F(RepairTest, DropsDeadEntriesKeepsTheRestAndWritesEachNameOnce) {
  const GUID alive = NewObject("alive.txt", {ArkID_MyNewClips});
  const GUID dead = NewObject("dead.txt", {ArkID_MyNewClips});
  const GUID damaged = NewObject("damaged.txt", {ArkID_Favorites});
  const GUID twice = NewObject("twice.txt", {ArkID_MyNewClips, ArkID_Favorites});
  ASSERT_NE(twice, GUID_NULL);
  Map(ArkID_URIToObjMap, "http://example.com/alive", alive);
  Map(ArkID_URIToObjMap, "http://example.com/dead", dead);
  Map(ArkID_NamedObjects, "an old name", alive);
  Map(ArkID_NamedObjects, "another old name", twice);
  ASSERT_TRUE(Listed(ArkID_UNCToObjMap, dead));
  StopServer();
  DeleteStoredObject(dead);
  DamageStoredObject(damaged);

  CategoryWalk walk;
  const RepairOutcome outcome = RepairDatabase(walk);
  EXPECT_EQ(outcome.cache, S_OK);
  EXPECT_EQ(outcome.paths.removed, 1);
  EXPECT_EQ(outcome.uris.removed, 1);
  // The damaged object says nothing about whether it exists: its link stays, counted.
  EXPECT_EQ(outcome.paths.unchecked, 1);
  EXPECT_EQ(outcome.uris.unchecked, 0);
  EXPECT_TRUE(Listed(ArkID_UNCToObjMap, alive));
  EXPECT_FALSE(Listed(ArkID_UNCToObjMap, dead));
  EXPECT_TRUE(Listed(ArkID_UNCToObjMap, damaged));
  EXPECT_TRUE(Listed(ArkID_URIToObjMap, alive));
  EXPECT_FALSE(Listed(ArkID_URIToObjMap, dead));

  EXPECT_THAT(Names(ArkID_NamedObjects, alive), ElementsAre("alive.txt"));
  EXPECT_THAT(Names(ArkID_NamedObjects, twice), ElementsAre("twice.txt"));
  // Each object once: the one in two categories is not written twice.
  const std::set<GUID, GuidLess> reachable = ObjectsUnder(Category(ArkID_CategoryTree));
  EXPECT_TRUE(reachable.count(twice));
  EXPECT_EQ(outcome.namesWritten + outcome.objectsGone + outcome.objectsUnchecked,
            static_cast<int>(reachable.size()));
  EXPECT_EQ(outcome.objectsGone, 1);       // dead, still listed in My New Clips
  EXPECT_EQ(outcome.objectsUnchecked, 1);  // damaged
  EXPECT_EQ(outcome.namesFailed, 0);
  EXPECT_EQ(outcome.Unchecked(), 2);

  // What was repaired is stored before the repair ends: a crash right after it keeps it.
  EXPECT_EQ(outcome.stored, S_OK);
  ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
  EXPECT_FALSE(Listed(ArkID_UNCToObjMap, dead));
  EXPECT_THAT(Names(ArkID_NamedObjects, alive), ElementsAre("alive.txt"));
}

TEST_F(RepairTest, ACategoryUnderTwoParentsIsWalkedOnce) {
  const GUID shared = NewCategory(ArkID_MyNewClips, "shared");
  ASSERT_EQ(Category(ArkID_Favorites)->AddSubcat(shared), S_OK);
  const GUID inside = NewObject("inside.txt", {shared});
  int met = 0;
  CategoryWalk walk;
  walk.onCategory = [&](ICategory* category) {
    GUID id = GUID_NULL;
    category->GetID(&id);
    if (id == shared) ++met;
    return true;
  };
  int objects = 0;
  walk.onObject = [&](const GUID& id) { objects += id == inside; };
  walk.Walk(Category(ArkID_CategoryTree));
  EXPECT_EQ(met, 1);
  EXPECT_EQ(objects, 1);
  EXPECT_EQ(walk.failures, 0);
}

}  // namespace
}  // namespace dbtoolstest
