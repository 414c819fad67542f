// The repair dialog reached from the management dialog, with the real server: it repairs only
// when no program holds a session (and stops the server first), shows its states, and leaves
// "Done" as the only way on; with a session open elsewhere it shows the in-use notice and changes
// nothing.
#include <memory>

#include "Tools/tests/database_fixture.h"
#include "Tools/tests/panel_fixture.h"
#include "platform/base/files.h"
#include "testsupport/component_library.h"

namespace dbtoolstest {
namespace {

using tamsel::testing::ChildProcess;
using ::testing::HasSubstr;

class PanelRepairTest : public DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());  // before the runtime starts its loop
    DatabaseTest::SetUp();
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    setenv("RECORDED_POPUPS", (home() + "/popups").c_str(), 1);
    applet_.Start();
  }
  void TearDown() override {
    holder_.reset();
    applet_.library.Exit();
    unsetenv("RECORDED_POPUPS");
    DatabaseTest::TearDown();
  }
  // Opens the repair dialog from the management dialog; `act` runs on it when it shows.
  // Whether it showed.
  bool OpenRepair(const std::function<void(Dialog&)>& act) {
    bool shown = false;
    applet_.Open([&](Dialog& management) {
      tamsel::testing::DialogAnswer answer(kRepairCaption, [&](Dialog& repair) {
        shown = true;
        act(repair);
      });
      Click(management, IDC_REPAIR);
    });
    return shown;
  }
  std::string Popups() const { return ReadWholeFile(home() + "/popups").value_or(""); }

  AppletUser applet_;
  std::unique_ptr<ChildProcess> holder_;
};

TEST_F(PanelRepairTest, RepairsWithGoAheadAndThenOffersOnlyDone) {
  const GUID alive = NewObject("alive.txt", {ArkID_MyNewClips});
  const GUID dead = NewObject("dead.txt", {ArkID_MyNewClips});
  Map(ArkID_NamedObjects, "an old name", alive);
  StopServer();
  DeleteStoredObject(dead);

  DialogView before, after;
  ASSERT_TRUE(OpenRepair([&](Dialog& repair) {
    before = ReadDialog(repair);
    Click(repair, IDC_GO_AHEAD);
    after = ReadDialog(repair);
    Click(repair, IDOK);
    EXPECT_TRUE(repair.Ended());
  }));
  EXPECT_EQ(before.text.at(IDC_REPAIR_STATUS), "Press \"Go ahead\" to start the repair process.");
  EXPECT_TRUE(before.enabled.at(IDC_GO_AHEAD));
  EXPECT_FALSE(before.enabled.at(IDOK));
  EXPECT_EQ(after.text.at(IDC_REPAIR_STATUS), "Finished all repairs.");
  EXPECT_FALSE(after.enabled.at(IDC_GO_AHEAD));
  EXPECT_TRUE(after.enabled.at(IDOK));

  EXPECT_TRUE(Listed(ArkID_UNCToObjMap, alive));
  EXPECT_FALSE(Listed(ArkID_UNCToObjMap, dead));
  EXPECT_THAT(Names(ArkID_NamedObjects, alive), ::testing::ElementsAre("alive.txt"));
  EXPECT_TRUE(Popups().empty());
}

TEST_F(PanelRepairTest, EntriesThatCannotBeCheckedAreKeptAndCounted) {
  const GUID damaged = NewObject("damaged.txt", {ArkID_MyNewClips});
  StopServer();
  DamageStoredObject(damaged);
  DialogView after;
  ASSERT_TRUE(OpenRepair([&](Dialog& repair) {
    Click(repair, IDC_GO_AHEAD);
    after = ReadDialog(repair);
    Click(repair, IDOK);
  }));
  EXPECT_EQ(after.text.at(IDC_REPAIR_STATUS),
            "Finished all repairs.  2 entries could not be checked and were kept; run the repair "
            "again later.");
  EXPECT_TRUE(Listed(ArkID_UNCToObjMap, damaged));
}

TEST_F(PanelRepairTest, WithASessionOpenElsewhereItTellsAndChangesNothing) {
  const GUID dead = NewObject("dead.txt", {ArkID_MyNewClips});
  StopServer();
  DeleteStoredObject(dead);
  holder_ = std::make_unique<ChildProcess>(SESSION_HOLDER_PATH,
                                           std::vector<std::string>{"Tamsel Browser"});
  ASSERT_EQ(holder_->ReadLine(60000).value_or("nothing"), "open");

  EXPECT_FALSE(OpenRepair([](Dialog& repair) { Click(repair, IDC_GO_AHEAD); }));
  EXPECT_THAT(Popups(), HasSubstr("Unable to repair the database.\n0x10\n"));
  EXPECT_THAT(Popups(), HasSubstr("<li>Tamsel Browser</li>"));
  EXPECT_THAT(Popups(), HasSubstr("You will not be able to repair the database without closing "
                                  "this application."));
  EXPECT_TRUE(Listed(ArkID_UNCToObjMap, dead));
}

}  // namespace
}  // namespace dbtoolstest
