// The picker tree's reactions to the server's events on its root, without a window: categories
// added under every occurrence of their parent, forgotten (moving the selection), renamed,
// objects added and removed, property changes, and a failed attach to the root's events.
#include "client/StockIds.h"
#include "picker/tests/tree_fixture.h"
#include "store/interfaces/CoreKinds.h"

namespace pickertest {
namespace {

// The category tree shared by these tests holds one id at two places, so an event naming that id
// has to reach two items. Tests change the fake data after Load() and then call the event handler
// by hand, so the tree learns of a change only through the event.
class TreeEventsTest : public TreeTest {
 protected:
  // A and B under the root, with Shared under both.
  void SetUp() override {
    // The base creates the data that Cat() writes into, so it has to run first.
    TreeTest::SetUp();
    a = Cat(kRoot, "A");
    b = Cat(kRoot, "B");
    shared = Cat(a, "Shared");
    // The same id is listed a second time rather than a second category made, which gives one
    // record and two tree items.
    data->categories[b].subcats.push_back(shared);
  }
  GUID a, b, shared;
};

TEST_F(TreeEventsTest, ACategoryAddedUnderAParentShownTwiceAppearsUnderBothOnce) {
  Load();
  Heard();
  const GUID child = Cat(shared, "Child");
  // The core keeps the listener's address from Load(), so assigning a fresh one in place clears
  // the counts and stays connected.
  listener = CountingListener();
  core->OnCategoryAdd(shared, child);
  // The repeated event must find Child already under both parents and neither insert nor fire
  // again.
  core->OnCategoryAdd(shared, child);
  EXPECT_EQ(Outline(), "A\n  Shared\n    Child\nB\n  Shared\n    Child\n");
  // One insertion per occurrence; nothing else was rebuilt or asked again.
  EXPECT_EQ(listener.inserts, 2);
  EXPECT_EQ(listener.resets, 0);
  EXPECT_EQ(Heard(),
            (std::vector<std::string>{"category updated Shared", "category updated Shared"}));
}

TEST_F(TreeEventsTest, AnEventTouchesOnlyTheItemsOfTheIdsItNames) {
  // With 200 more siblings, an event that refreshed the whole branch would push the change count
  // far above three.
  for (int i = 0; i < 200; ++i) Cat(a, "Filler " + std::to_string(i));
  Load();
  const int categoriesAsked = data->categoriesAsked;
  listener = CountingListener();
  core->OnNameChange(shared, "Renamed");
  core->OnPropChange(b, PropID_Name);
  EXPECT_EQ(listener.changes, 2 + 1);  // both occurrences of Shared, then B
  EXPECT_EQ(listener.resets + listener.inserts + listener.removes, 0);
  // The rename brings its new name along and asks for nothing; the property change brings only a
  // property id, so B's record is read again.
  EXPECT_EQ(data->categoriesAsked, categoriesAsked + 1);  // B's fresh record
}

TEST_F(TreeEventsTest, ARenameChangesEveryOccurrenceAndSortsItsSiblingsAgain) {
  Cat(a, "M");
  Cat(b, "Z");
  Load();
  // M and Z stand on either side of the new name, so Shared lands after M under A but before Z
  // under B.
  core->OnNameChange(shared, "N-shared");
  EXPECT_EQ(Outline(), "A\n  M\n  N-shared\nB\n  N-shared\n  Z\n");
  core->OnNameChange(shared, "Zz");
  EXPECT_EQ(Outline(), "A\n  M\n  Zz\nB\n  Z\n  Zz\n");
  // The root isn't shown as an item here, so its new name is read through InfoOf(nullptr), which
  // answers for the root.
  core->OnNameChange(kRoot, "The root");
  EXPECT_EQ(core->InfoOf(nullptr).name, "The root");
}

TEST_F(TreeEventsTest, ForgettingTheCurrentItemMovesTheSelectionToItsParent) {
  Load();
  ASSERT_TRUE(core->SelectCategory(shared, false));
  ArkNode* underA = core->Current();
  // Shared has two items; the expectations below hold only if the one under A was selected.
  ASSERT_EQ(underA->parent->info.name, "A");
  Heard();
  // Only the link from A is forgotten, so the item under B stays. The selection's action fires
  // before the parent's update.
  core->OnCategoryForget(a, shared);
  EXPECT_EQ(Outline(), "A\nB\n  Shared\n");
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(listener.caret, core->Current());
  EXPECT_EQ(Heard(), (std::vector<std::string>{"selected A", "category updated A"}));
  // At the top level there is no parent: nothing stays selected and the root's id is sent.
  ASSERT_TRUE(core->SelectCategory(b, false));
  core->OnCategoryForget(kRoot, b);
  EXPECT_EQ(core->Current(), nullptr);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"selected Root", "category updated Root"}));
}

TEST_F(TreeEventsTest, ForgettingOneOfSeveralSelectedItemsKeepsTheOthers) {
  Load();
  ASSERT_TRUE(core->OnLeftButtonDown(TreeHit{Node("A"), TreeHitPart::kLabel}, false, false));
  // Node("Shared") would return the first occurrence, the one under A, so the item under B is
  // looked up through its parent.
  ArkNode* sharedUnderB = core->Items().ChildWithId(Node("B"), shared);
  ASSERT_TRUE(core->OnLeftButtonDown(TreeHit{sharedUnderB, TreeHitPart::kLabel}, true, false));
  EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"Shared", "A"}));
  // The current item goes, but A is still selected and becomes current; the parent B isn't
  // selected in its place.
  core->OnCategoryForget(b, shared);
  EXPECT_EQ(SelectedNames(), std::vector<std::string>{"A"});
  EXPECT_EQ(core->Current(), Node("A"));
}

TEST_F(TreeEventsTest, ObjectEventsChangeNothingWhileObjectsAreHidden) {
  const GUID clip = Obj(shared, "Clip");
  for (bool objects : {false, true}) {
    Load(false, objects);
    // The data lists Clip throughout, so what changes in the outline comes from the events alone.
    core->OnObjectDel(shared, clip);
    EXPECT_EQ(Outline(), "A\n  Shared\nB\n  Shared\n") << objects;
    core->OnObjectAdd(shared, clip);
    EXPECT_EQ(Outline(), objects ? "A\n  Shared\n    Clip\nB\n  Shared\n    Clip\n"
                                 : "A\n  Shared\nB\n  Shared\n")
        << objects;
  }
}

TEST_F(TreeEventsTest, OnlyTheFourItemPropertiesRefreshAnItem) {
  const GUID clip = Obj(a, "Clip");
  Load(false, true);
  data->objects[clip].name = "Clip renamed";
  data->objects[clip].type = kTypeImageFile;
  // A property id of no interest to the tree leaves the old name and image, although the record
  // has already changed.
  core->OnPropChange(clip, MakeGuid("{0A1B2C3D-0000-4000-8000-000000000000}"));
  EXPECT_EQ(Node("Clip")->normalImage, 4);
  // A change of name rereads the whole record, so the new type's image arrives too, going from 4
  // to 5.
  core->OnPropChange(clip, PropID_Name);
  ASSERT_NE(Node("Clip renamed"), nullptr);
  EXPECT_EQ(Node("Clip renamed")->normalImage, 5);
  data->categories[a].hasRights = true;
  data->categories[a].rights = SuggestedRights{OwnerID_Stock, 0x10};
  core->OnPropChange(a, PropID_AccessRights);
  EXPECT_TRUE(Node("A")->info.rightsKnown);
  EXPECT_EQ(Node("A")->info.rights.ownerID, OwnerID_Stock);
}

TEST_F(TreeEventsTest, AFailedAttachIsShownAndTriedAgain) {
  // Two failures use up the attach in Load() and the first timer tick; the second tick succeeds
  // and disarms the timer.
  data->attachFailures = 2;
  Load();
  EXPECT_FALSE(core->IsLive());
  EXPECT_FALSE(listener.live);
  EXPECT_EQ(timers.armed[kTimerReconnect], kReconnectMs);
  core->OnTimer(kTimerReconnect);
  EXPECT_FALSE(core->IsLive());
  EXPECT_TRUE(timers.IsArmed(kTimerReconnect));
  core->OnTimer(kTimerReconnect);
  EXPECT_TRUE(core->IsLive());
  EXPECT_TRUE(listener.live);
  EXPECT_FALSE(timers.IsArmed(kTimerReconnect));
  EXPECT_EQ(Outline(), "A\n  Shared\nB\n  Shared\n");
}

TEST_F(TreeEventsTest, ADropTargetIsExpandedWhenTheDroppedCategoryArrives) {
  Load();
  ArkNode* target = Node("B");
  // The target is set before the event, because the arrival of a child under it is what triggers
  // the expansion.
  core->SetExpandOnArrival(target);
  const GUID dropped = Cat(b, "Dropped");
  core->OnCategoryAdd(b, dropped);
  EXPECT_EQ(listener.expanded, target);
}

}  // namespace
}  // namespace pickertest
