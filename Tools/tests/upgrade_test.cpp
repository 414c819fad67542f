// The upgrade program against the real server: a database of the earlier layout (made through the
// server, with stand-ins of the retired handler classes) brought to "2.0" with each step's effect
// checked, the same tree after a second run, string 130 for a current database, an unreachable
// server told and nothing stamped, and a step that could not finish keeping the old version.
#include <sstream>

#include "Common/COM/guid.h"
#include "Tools/StoreMigrator/UpgradeDlg.h"
#include "Tools/StoreMigrator/UpgradeSteps.h"
#include "Tools/tests/database_fixture.h"
#include "Tools/tests/panel_fixture.h"
#include "admin/shared/InstallRecord.h"
#include "admin/shared/StockWebInstall.h"
#include "client/PelItemFace.h"
#include "client/Stringer.h"
#include "envelopes/interfaces/Envelopes.h"
#include "platform/base/files.h"
#include "scheduler/interfaces/Scheduler.h"
#include "store/interfaces/TypedHandlers.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"
#include "userarks/interfaces/UIArks.h"

namespace dbtoolstest {
namespace {

using ::testing::ElementsAre;

const GUID kIntroWeb = MakeGuid("{5A6B7C8D-1111-2222-3333-444455556666}");
constexpr char kPressStart[] =
    "Press the Start Upgrade button to convert your database for use by Tamsel 2.0";
constexpr char kAlreadyCurrent[] =
    "Your database already conforms to the latest version of Tamsel. Upgrading is not required, "
    "though no damage will result if you happen to continue.";
constexpr char kUpdated[] = "Your database has been updated. Thank you for using Tamsel.";

std::string Text(const GUID& id) { return GuidToString(id); }

class UpgradeTest : public DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());  // before the runtime starts its loop
    DatabaseTest::SetUp();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RETIRED_HANDLERS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    // The documents folder with one stock web.
    ASSERT_TRUE(WriteFileAtomically(Docs() + "/intro.htm", "<p>intro</p>"));
    ASSERT_TRUE(WriteFileAtomically(
        Docs() + "/StockWebProps.xml",
        "<?xml version=\"1.0\"?>\n<docs-properties>\n\t<webbed-object><object-id>" +
            Text(kIntroWeb) +
            "</object-id><web-uri>intro.htm</web-uri></webbed-object>\n</docs-properties>\n"));
  }
  std::string Docs() const { return home() + "/docs"; }

  // The database as the earlier release left it: "Removed Items" and "Saved Searches" under the
  // category of the earlier layout, which carries the user-categories handler and has a schedule;
  // retired handlers on several categories, one of them under two parents; names the index has
  // wrong, twice, or not at all; an entry of an object that is gone; a version below 2.
  void MakeEarlierLayout() {
    ASSERT_NE(NewCategory(ArkID_Root, "User Interface", ArkID_EarlierLayout), GUID_NULL);
    Face<ICategory> earlier = Category(ArkID_EarlierLayout);
    ASSERT_EQ(earlier->AddHandler(CLSID_UiArkHandler), S_OK);
    ASSERT_EQ(earlier->AddSubcat(ArkID_RemovedItems), S_OK);
    ASSERT_EQ(Category(ArkID_CategoryTree)->ForgetSubcat(ArkID_RemovedItems), S_OK);
    // Population makes "Saved Searches" in the tree; the earlier release kept it in its category.
    ASSERT_EQ(earlier->AddSubcat(ArkID_SavedSearches), S_OK);
    ASSERT_EQ(Category(ArkID_CategoryTree)->ForgetSubcat(ArkID_SavedSearches), S_OK);
    ASSERT_EQ(Category(ArkID_RemovedItems)->AddObject(ArkID_EarlierLayout), S_OK);

    shared_ = NewCategory(ArkID_MyNewClips, "Shared");
    ASSERT_EQ(Category(ArkID_Favorites)->AddSubcat(shared_), S_OK);
    for (const GUID& holder : {ArkID_Root, ArkID_CategoryTree, ArkID_MyNewClips, shared_})
      for (const CLSID& retired : kRetiredHandlers)
        ASSERT_EQ(Category(holder)->AddHandler(retired), S_OK);

    Face<IHandlerSchedule> scheduler = Scheduler();
    ASSERT_NE(scheduler.p, nullptr);
    CriteriaRecord run{0, MakeGuid("{11111111-2222-3333-4444-555555555555}"), 0, 0, GUID_NULL, -1,
                       0};
    GUID schedule = ScheduleID_EarlierLayout;
    ASSERT_EQ(scheduler->Schedule(TargetSpec{ArkID_EarlierLayout, IID_UIArks},
                                  CriteriaList{1, 1, &run}, &schedule),
              S_OK);

    gone_ = NewObject("gone.txt", {ArkID_MyNewClips});
    renamed_ = NewObject("renamed.txt", {ArkID_MyNewClips});
    Map(ArkID_NamedObjects, "former name", renamed_);
    doubled_ = NewObject("doubled.txt", {shared_});
    {
      StringToGuidMapFace names(ArkID_NamedObjects);
      names.Map()->UnmapAll(doubled_);
      names.Map()->Map("older alias", doubled_);
      names.Map()->Map("doubled.txt", doubled_);
      ASSERT_EQ(names.Commit(), S_OK);
    }
    unindexed_ = NewObject("unindexed.txt", {ArkID_Favorites});
    {
      StringToGuidMapFace names(ArkID_NamedObjects);
      names.Map()->UnmapAll(unindexed_);
      ASSERT_EQ(names.Commit(), S_OK);
    }
    Map(ArkID_UNCToObjMap, "/elsewhere/renamed.txt", renamed_);
    ASSERT_TRUE(Stringer(ArkID_Version).Write(PropID_Version, "1.0"));
    StopServer();
    DeleteStoredObject(gone_);
  }

  static Face<IHandlerSchedule> Scheduler() {
    Face<ICategory> category = Category(ArkID_Scheduler);
    Face<IUnknown> found;
    Face<IHandlerSchedule> scheduler;
    if (!category.IsEmpty() &&
        SUCCEEDED(category->QueryHandler(IID_OF(IHandlerSchedule), 0, &found.p)) && found.p &&
        SUCCEEDED(found->QueryInterface(IID_OF(IHandlerSchedule),
                                        reinterpret_cast<void**>(&scheduler.p))))
      return scheduler;
    scheduler.p = nullptr;
    return scheduler;
  }
  static std::string Version() { return Stringer(ArkID_Version).Read(PropID_Version); }
  static bool Holds(const GUID& parent, const GUID& child) {
    Face<ICategory> category = Category(parent);
    Face<ICategoryEnum> subcats;
    return !category.IsEmpty() && SUCCEEDED(category->ListSubcats(&subcats.p)) && subcats.p &&
           subcats->HasObject(child) == S_OK;
  }
  static bool HoldsObject(const GUID& parent, const GUID& object) {
    Face<ICategory> category = Category(parent);
    Face<IObjectEnum> objects;
    return !category.IsEmpty() && SUCCEEDED(category->ListDecreed(&objects.p)) && objects.p &&
           objects->HasObject(object) == S_OK;
  }
  static std::vector<GUID> Sorted(IObjectEnum* list) {
    std::vector<GUID> ids;
    GUID next;
    while (list && list->GetNext(&next) == S_OK) ids.push_back(next);
    std::sort(ids.begin(), ids.end(), GuidLess());
    return ids;
  }
  // How many categories below the root carry a retired handler.
  static int RetiredHandlersLeft() {
    int left = 0;
    CategoryWalk walk;
    walk.withObjects = false;
    walk.onCategory = [&](ICategory* category) {
      Face<IObjectEnum> handlers;
      if (SUCCEEDED(category->ListHandlers(&handlers.p)) && handlers.p)
        for (const GUID& handler : Sorted(handlers))
          for (const CLSID& retired : kRetiredHandlers) left += handler == retired;
      return true;
    };
    walk.Walk(Root());
    return left;
  }
  // Everything the upgrade touches, as text: each category below the root with its name,
  // handlers, subcategories and objects; the entries of the indexes it tidies; the version.
  static std::string Dump() {
    std::ostringstream out;
    CategoryWalk walk;
    walk.withObjects = false;
    walk.onCategory = [&](ICategory* category) {
      GUID id = GUID_NULL;
      category->GetID(&id);
      out << Text(id) << " " << NameOf(category) << "\n  handlers";
      Face<IObjectEnum> handlers;
      if (SUCCEEDED(category->ListHandlers(&handlers.p)))
        for (const GUID& handler : Sorted(handlers)) out << " " << Text(handler);
      out << "\n  objects";
      Face<IObjectEnum> objects;
      if (SUCCEEDED(category->ListDecreed(&objects.p)))
        for (const GUID& object : Sorted(objects)) out << " " << Text(object);
      out << "\n  subcats";
      Face<ICategoryEnum> subcats;
      std::vector<GUID> children;
      if (SUCCEEDED(category->ListSubcats(&subcats.p)))
        while (subcats->HasMore() == S_OK) {
          Face<ICategory> child;
          if (subcats->GetNext(&child.p) != S_OK || !child.p) break;
          GUID childId = GUID_NULL;
          child->GetID(&childId);
          children.push_back(childId);
        }
      std::sort(children.begin(), children.end(), GuidLess());
      for (const GUID& child : children) out << " " << Text(child);
      out << "\n";
      return true;
    };
    walk.Walk(Root());
    for (const GUID& index : {ArkID_NamedObjects, ArkID_UNCToObjMap, ArkID_URIToObjMap,
                              ArkID_WebsWrapped, ArkID_ClippingTable, ArkID_URIs}) {
      std::vector<IndexEntry> entries = Entries(index);
      std::sort(entries.begin(), entries.end(),
                [](const IndexEntry& a, const IndexEntry& b) { return GuidLess()(a.id, b.id); });
      out << "index " << Text(index) << "\n";
      for (const IndexEntry& entry : entries) {
        out << "  " << Text(entry.id);
        for (const std::string& name : entry.names) out << " [" << name << "]";
        out << "\n";
      }
    }
    out << "version " << Version() << "\n";
    return out.str();
  }
  static GUID AnchoredWeb(const GUID& anchor) {
    PelItemFace item{guid(anchor)};
    FaceQI<IGuidHandler> guids;
    GUID web = GUID_NULL;
    if (!item.IsEmpty() && item.AggregateHandler(guid(ArkID_Guid), -1, guids))
      guids->GuidFromProp(PropID_StockWebEntry, &web);
    return web;
  }

  // Opens the upgrade dialog; `act` runs on it once it shows, and it is closed afterwards.
  // What it said at first and at the end.
  struct Said {
    std::string first;
    std::string last;
    std::string button;
  };
  static Said RunDialog(bool start) {
    Said said;
    UpgradeDlg dialog;
    tamsel::testing::DialogAnswer answer("Tamsel Update", [&](Dialog& shown) {
      said.first = GetDlgItemText(shown.Handle(), IDC_UPGRADE_MESSAGE);
      if (start) {
        Click(shown, IDC_START_UPGRADE);
        EXPECT_FALSE(IsWindowEnabled(shown.GetDlgItem(IDC_START_UPGRADE)));
        EXPECT_TRUE(tamsel::testing::RunUntil([&] { return dialog.Done(); }, 120000));
        EXPECT_EQ(SendMessage(shown.GetDlgItem(IDC_UPGRADE_PROGRESS), PBM_GETPOS, 0, 0), 30);
      }
      said.last = GetDlgItemText(shown.Handle(), IDC_UPGRADE_MESSAGE);
      said.button = GetDlgItemText(shown.Handle(), IDC_START_UPGRADE);
      Click(shown, IDC_START_UPGRADE);  // "Close" ends it; before the start it starts
      if (!start) shown.EndDialog(IDCANCEL);
    });
    dialog.DoModal(nullptr);
    EXPECT_TRUE(answer.Answered());
    return said;
  }

  GUID shared_ = GUID_NULL;
  GUID gone_ = GUID_NULL;
  GUID renamed_ = GUID_NULL;
  GUID doubled_ = GUID_NULL;
  GUID unindexed_ = GUID_NULL;
};

TEST_F(UpgradeTest, BringsTheEarlierLayoutToTheCurrentOneStepByStep) {
  MakeEarlierLayout();
  ASSERT_TRUE(NeedsUpgrade());
  ASSERT_FALSE(Holds(ArkID_CategoryTree, ArkID_RemovedItems));
  ASSERT_EQ(RetiredHandlersLeft(), 12);
  ASSERT_EQ(AnchoredWeb(kIntroWeb), GUID_NULL);
  ASSERT_TRUE(Listed(ArkID_NamedObjects, gone_));

  const Said said = RunDialog(true);
  EXPECT_EQ(said.first, kPressStart);
  EXPECT_EQ(said.last, kUpdated);
  EXPECT_EQ(said.button, "Close");

  // 1: URIs carries an index.
  EXPECT_TRUE(StringToGuidMapFace(ArkID_URIs).IsBound());
  // 2, 3, 5, 6: the earlier layout's categories moved, its category gone from the root and from
  // Removed Items, its schedule dropped.
  EXPECT_TRUE(Holds(ArkID_CategoryTree, ArkID_RemovedItems));
  EXPECT_TRUE(Holds(ArkID_CategoryTree, ArkID_SavedSearches));
  EXPECT_FALSE(Holds(ArkID_Root, ArkID_EarlierLayout));
  EXPECT_FALSE(HoldsObject(ArkID_RemovedItems, ArkID_EarlierLayout));
  Face<IPelScheduler> runs;
  ASSERT_EQ(Scheduler()->QueryInterface(IID_OF(IPelScheduler), reinterpret_cast<void**>(&runs.p)),
            S_OK);
  EXPECT_EQ(runs->RunNow(ScheduleID_EarlierLayout, 0), PEL_E_NOSUCHSCHEDULE);
  // 8: the stock tree is complete.
  for (const GUID& stock :
       {ArkID_User, ArkID_VisibleObjects, ArkID_Favorites, ArkID_MyNewClips, ArkID_BitBucket})
    EXPECT_FALSE(Category(stock).IsEmpty()) << Text(stock);
  // 9: the names tidied and the unnamed indexed.
  EXPECT_FALSE(Listed(ArkID_NamedObjects, gone_));
  EXPECT_THAT(Names(ArkID_NamedObjects, renamed_), ElementsAre("renamed.txt"));
  EXPECT_THAT(Names(ArkID_NamedObjects, doubled_), ElementsAre("doubled.txt"));
  EXPECT_THAT(Names(ArkID_NamedObjects, unindexed_), ElementsAre("unindexed.txt"));
  // 10 to 12: no category carries a retired handler, the one under two parents included.
  EXPECT_EQ(RetiredHandlersLeft(), 0);
  // 13: the cache knows the moved categories.
  {
    Face<IUIArks> cache;
    ASSERT_EQ(Category(ArkID_CategoryTree)
                  ->QueryInterface(IID_OF(IUIArks), reinterpret_cast<void**>(&cache.p)),
              S_OK);
    EXPECT_EQ(cache->HasCategory(ArkID_RemovedItems), S_OK);
  }
  // 14: the stock web is installed.
  EXPECT_NE(AnchoredWeb(kIntroWeb), GUID_NULL);
  // 15: the version.
  EXPECT_EQ(Version(), "2.0");
  EXPECT_FALSE(NeedsUpgrade());
  // 16 to 20: one name for each entry.
  EXPECT_THAT(Names(ArkID_UNCToObjMap, renamed_), ElementsAre("/elsewhere/renamed.txt"));

  // A second run finds nothing to do and leaves the tree as the first left it.
  StopServer();
  const std::string first = Dump();
  DatabaseUpgrade again;
  again.RunAll();
  EXPECT_TRUE(again.Succeeded());
  StopServer();
  EXPECT_EQ(Dump(), first);
}

TEST_F(UpgradeTest, ACurrentDatabaseSaysUpgradingIsNotRequiredAndStaysAsItWas) {
  EXPECT_FALSE(NeedsUpgrade());
  // The stock web and the URIs index are made by a first run; the tree is then current.
  DatabaseUpgrade first;
  first.RunAll();
  ASSERT_TRUE(first.Succeeded());
  StopServer();
  const std::string before = Dump();
  const Said said = RunDialog(true);
  EXPECT_EQ(said.first, kAlreadyCurrent);
  EXPECT_EQ(said.last, kUpdated);
  StopServer();
  EXPECT_EQ(Dump(), before);
}

TEST_F(UpgradeTest, ADatabaseWithoutAVersionGetsTheCategoryAndTheVersion) {
  ASSERT_EQ(Root()->ForgetSubcat(ArkID_Version), S_OK);
  StopServer();
  ASSERT_TRUE(Category(ArkID_Version).IsEmpty());
  const Said said = RunDialog(true);
  EXPECT_EQ(said.first, kPressStart);
  EXPECT_EQ(said.last, kUpdated);
  // Said once it was stored: a crash right after it keeps it.
  ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
  EXPECT_TRUE(Holds(ArkID_Root, ArkID_Version));
  EXPECT_EQ(NameOf(Category(ArkID_Version)), "Version");
  EXPECT_EQ(Version(), "2.0");
}

TEST_F(UpgradeTest, WithoutAServerItSaysSoAndStampsNothing) {
  MakeEarlierLayout();
  StopServer();
  std::string failure;
  ASSERT_TRUE(tamsel::setup::RegisterServerProgram(home() + "/no-server-here", &failure));
  const Said said = RunDialog(true);
  EXPECT_EQ(said.first, kPressStart);
  EXPECT_EQ(said.last,
            "The database server could not be reached, so your database was not updated. Run "
            "Tamsel Update again once the server can be started.");
  ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
  EXPECT_EQ(Version(), "1.0");
  EXPECT_TRUE(Holds(ArkID_EarlierLayout, ArkID_RemovedItems));
}

// Regression: the server killed before the last step took the steps before it along, and the
// last step, run on a new server, stamped the version all the same. The version is stamped only
// once the server held from the first step has stored them.
TEST_F(UpgradeTest, AServerKilledDuringTheUpgradeKeepsTheOldVersion) {
  MakeEarlierLayout();
  StopServer();
  DatabaseUpgrade upgrade;
  for (int step = 0; step < DatabaseUpgrade::kStepCount; ++step) {
    if (step == DatabaseUpgrade::kStepCount - 1) {
      ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
    }
    upgrade.RunStep(step);
  }
  EXPECT_FALSE(upgrade.Succeeded());
  EXPECT_EQ(Version(), "1.0");
  EXPECT_TRUE(NeedsUpgrade());
  // Run again, it finishes, stored.
  DatabaseUpgrade again;
  again.RunAll();
  EXPECT_TRUE(again.Succeeded());
  ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
  EXPECT_EQ(Version(), "2.0");
  EXPECT_TRUE(Holds(ArkID_CategoryTree, ArkID_RemovedItems));
}

// An object of "Named Objects" that cannot be checked keeps its entry, and the upgrade that could
// not tidy it does not stamp the version: the server goes on offering it.
TEST_F(UpgradeTest, AStepThatCannotFinishKeepsTheOldVersion) {
  MakeEarlierLayout();
  DamageStoredObject(renamed_);
  const Said said = RunDialog(true);
  EXPECT_EQ(said.last,
            "The upgrade did not finish: some of its steps failed, and your database keeps its "
            "old version. Run Tamsel Update again to finish it.");
  EXPECT_EQ(Version(), "1.0");
  EXPECT_TRUE(NeedsUpgrade());
  EXPECT_TRUE(Listed(ArkID_NamedObjects, renamed_));
  // The rest was done.
  EXPECT_TRUE(Holds(ArkID_CategoryTree, ArkID_RemovedItems));
  EXPECT_EQ(RetiredHandlersLeft(), 0);
}

TEST_F(UpgradeTest, ClosingBeforeTheStartChangesNothing) {
  MakeEarlierLayout();
  const Said said = RunDialog(false);
  EXPECT_EQ(said.first, kPressStart);
  EXPECT_EQ(Version(), "1.0");
}

}  // namespace
}  // namespace dbtoolstest
