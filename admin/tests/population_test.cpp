// Population against the real server with the probe libraries: the phases in order, the flag
// set while the libraries register and cleared at the end, libraries that ask to be called
// again or fail and the retry list, a cancelled retry list, a library the manifest does not list,
// which is never loaded, and a recorded folder of the user's, which is not populated. What the
// population did is stored before it ends: a kill of the server then keeps it, and a kill while it
// runs leaves the flag.
#include "Common/COM/ServerGone.h"
#include "Common/ClientExceptions.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/tests/population_fixture.h"

namespace admintest {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

std::string Probe(const std::string& name) {
  return tamsel::testing::Canonical(PROBE_FOLDER) + "/probe_" + name + ".so";
}

class ProbePopulationTest : public PopulationTest {
 protected:
  void SetUp() override {
    PopulationTest::SetUp();
    SetInstallValue("Test programs", PROBE_FOLDER);
  }
};

TEST_F(ProbePopulationTest, PhasesRegisterInOrderUnderTheFlag) {
  tamsel::testing::RecordingPopulationWindow window;
  Populate(window);
  // Phase 0x4, then 0x10 (the 0x110 library among them), 0x100 (it again), 0x1000; each call
  // made while the flag was there.
  EXPECT_EQ(Env("PROBE_CALLS"), "b4+flag,c10+flag,d110+flag,d110+flag,a1000+flag");
  EXPECT_THAT(window.states,
              ElementsAre(PopulationWindow::kPopulating, PopulationWindow::kPopulated));
  EXPECT_THAT(window.notes,
              ElementsAre("\"" + Probe("gnoregister") + "\" doesn't support PellinRegister"));
  EXPECT_TRUE(window.retryLists.empty());
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  EXPECT_THAT(Env("PROBE_LOADED"), Not(HasSubstr("unlisted")));
  // Masks 0 and 1 register nothing; 0 is reported.
  EXPECT_THAT(LogText(), HasSubstr("Failed \"phaseAtNext != 0\"."));
  EXPECT_THAT(Env("PROBE_CALLS"), Not(HasSubstr("e0")));
  EXPECT_THAT(Env("PROBE_CALLS"), Not(HasSubstr("f1")));
  // What the libraries did, they did in the server's database, and it is stored: a server
  // started after a crash finds it.
  ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
  EXPECT_THAT(RootNames(), IsSupersetOf({"b4 1", "c10 1", "d110 1", "d110 2", "a1000 1"}));
}

// The population's window: kills the server before the library of phase 0x1000 registers.
class ServerKillingWindow : public tamsel::testing::RecordingPopulationWindow {
 public:
  void ShowItem(const FileList& list, POSITION position, const std::string& text) override {
    RecordingPopulationWindow::ShowItem(list, position, text);
    if (list.GetAt(position).path == Probe("a1000"))
      killed = tamsel::testing::KillPublishedServer(CLSID_Curator);
  }
  bool killed = false;
};

// Regression: the server killed while the libraries registered took what they had done along,
// the next libraries registered with a new server, and population ended well, without the flag.
TEST_F(ProbePopulationTest, AServerKilledWhileLibrariesRegisterLeavesTheFlag) {
  ServerKillingWindow window;
  try {
    Populate(window);
    ADD_FAILURE() << "populated";
  } catch (const PopulationNotStoredError& e) {
    EXPECT_TRUE(IsServerGone(e.Code())) << e.Text();
  }
  EXPECT_TRUE(window.killed);
  EXPECT_TRUE(IsCreateIncomplete(Database()));
  EXPECT_THAT(window.states, ElementsAre(PopulationWindow::kPopulating));

  // The next population completes the database.
  tamsel::testing::RecordingPopulationWindow again;
  Populate(again);
  EXPECT_THAT(again.states,
              ElementsAre(PopulationWindow::kPopulating, PopulationWindow::kPopulated));
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  ASSERT_TRUE(tamsel::testing::KillPublishedServer(CLSID_Curator));
  EXPECT_THAT(RootNames(), IsSupersetOf({"b4 2", "c10 2", "d110 3", "d110 4", "a1000 2"}));
}

TEST_F(ProbePopulationTest, TheRetryListHoldsWhatAskedToBeCalledAgainOrFailed) {
  setenv("PROBE_ANSWERS_c10", "1", 1);
  setenv("PROBE_ANSWERS_d110", "-2147467259,-2147467259", 1);  // E_FAIL in both phases
  tamsel::testing::RecordingPopulationWindow window;
  Populate(window);
  ASSERT_EQ(window.retryLists.size(), 1u);
  EXPECT_THAT(window.retryLists[0], ElementsAre(Probe("c10") + " (returned 0x00000001)",
                                                Probe("d110") + " (returned 0x80004005)",
                                                Probe("d110") + " (returned 0x80004005)"));
  EXPECT_THAT(window.notes,
              Contains("Populating with \"" + Probe("c10") + "\" threw TryAgainException"));
  // Retry calls only those, in the same order.
  EXPECT_EQ(Env("PROBE_CALLS"),
            "b4+flag,c10+flag,d110+flag,d110+flag,a1000+flag,c10+flag,d110+flag,d110+flag");
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  EXPECT_THAT(window.states, ElementsAre(2, 3));
}

TEST_F(ProbePopulationTest, ACancelledRetryListLeavesTheFlag) {
  setenv("PROBE_ANSWERS_b4", "1,1,1", 1);
  tamsel::testing::RecordingPopulationWindow window;
  window.retry = [](const FileList&) { return false; };
  EXPECT_THROW(Populate(window), CancelledException);
  EXPECT_TRUE(IsCreateIncomplete(Database()));
  EXPECT_THAT(window.states, ElementsAre(2));
  EXPECT_THAT(window.retryLists, ElementsAre(ElementsAre(Probe("b4") + " (returned 0x00000001)")));
}

// A record naming a folder of the user's: population is refused before it writes its flag there,
// and nothing registers.
TEST_F(ProbePopulationTest, AFolderThatHoldsNoDatabaseIsNotPopulated) {
  ASSERT_TRUE(WriteFileAtomically(Database() + "/letter.txt", "Dear Sir,"));
  tamsel::testing::RecordingPopulationWindow window;
  try {
    Populate(window);
    ADD_FAILURE() << "populated";
  } catch (const NoDatabaseInFolderError& e) {
    EXPECT_EQ(e.Folder(), Database());
  }
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  EXPECT_TRUE(window.states.empty());
  EXPECT_EQ(Env("PROBE_CALLS"), "");
}

TEST_F(PopulationTest, WithoutProgramsNothingRegistersAndPopulationEnds) {
  SetInstallValue("Manual docs", home() + "/no docs here");
  tamsel::testing::RecordingPopulationWindow window;
  Populate(window);
  EXPECT_TRUE(window.items.empty());
  EXPECT_THAT(window.states, ElementsAre(2, 3));
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  EXPECT_THAT(LogText(), HasSubstr("couldn't find any \"programs\" entries in AppInstall."));
  // A documents folder without StockWebProps.xml is passed over.
  EXPECT_THAT(LogText(), HasSubstr("cannot read the props file " + home() +
                                   "/no docs here/StockWebProps.xml"));
}

}  // namespace
}  // namespace admintest
