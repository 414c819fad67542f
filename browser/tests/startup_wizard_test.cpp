// The roads to the creation wizard without a database. The browser's start: Create leads to the
// frame with the new database's tree, Cancel to the notice that a database is needed, and the
// start ends; a record naming a folder of the user's is told and leads to that notice too. The
// page server's offer, made from the loop after a page was served.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <map>

#include "Common/PrimaryDB.h"
#include "Tools/setup/InstallationSettings.h"
#include "browser/Tamsel/MainFrame.h"
#include "browser/Tamsel/TundraApp.h"
#include "browser/TreePane/BrowserDialogs.h"
#include "client/StockIds.h"
#include "pageserver/SchemePages/ProtocolSession.h"
#include "pageserver/tests/server_fixture.h"
#include "platform/ui/ui_application.h"
#include "platform/web/view/web_engine.h"
#include "testsupport/ui_test.h"
#include "testsupport/users_folder.h"
#include "testsupport/wizard_driver.h"

namespace browsertest {
namespace {

using tamsel::testing::kCreationWizard;

using tamsel::testing::RunUntil;
using tamsel::testing::WizardDriver;

class StartupWizardTest : public pageservertest::PageServerTest {
 protected:
  void SetUp() override {
    std::string failure;
    ASSERT_TRUE(tamsel::testing::RegisterCuratorServer(&failure)) << failure;
    PrepareWebEngine();
    ASSERT_TRUE(EnsureUiApplication());
    PageServerTest::SetUp();
    ASSERT_TRUE(tamsel::setup::WriteProgramsFolder(tamsel::testing::LibraryDir(), &failure))
        << failure;
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    tamsel::testing::RunPending();
    PageServerTest::TearDown();
  }

  // Starts the browser, which is to end without a frame; whether it showed the notice that a
  // database is needed (closed once it shows).
  static bool EndsWithTheDatabaseNeededNotice() {
    bool noticed = false;
    QTimer notice;
    QObject::connect(&notice, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      Window* window = modal ? Window::FromWidget(modal) : nullptr;
      if (!window || !dynamic_cast<DatabaseNeededDialog*>(window)) return;
      noticed = true;
      notice.stop();
      tamsel::testing::Click(GetDlgItem(window->Handle(), IDCANCEL));
    });
    notice.start(20);
    TundraApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.Frame(), nullptr);
    app.ExitInstance();
    return noticed;
  }
};

TEST_F(StartupWizardTest, CreateLeadsToTheTreeOfTheNewDatabase) {
  WizardDriver wizard(kCreationWizard);
  wizard.Finish().Close();
  wizard.Start();
  TundraApp app;
  ASSERT_TRUE(app.InitInstance());
  EXPECT_TRUE(wizard.Done());
  ASSERT_NE(app.Frame(), nullptr);
  EXPECT_TRUE(PrimaryDBExists());
  EXPECT_TRUE(
      RunUntil([&] { return app.Frame()->Tree().SelectInPicker(ArkID_MyNewClips, FALSE); }, 30000));
  app.ExitInstance();
}

TEST_F(StartupWizardTest, CancelLeadsToTheDatabaseNeededNotice) {
  WizardDriver wizard(kCreationWizard);
  wizard.Cancel();
  wizard.Start();
  EXPECT_TRUE(EndsWithTheDatabaseNeededNotice());
  EXPECT_TRUE(wizard.Done());
  EXPECT_FALSE(PrimaryDBRegExists());
}

// A record naming a folder of the user's (files, but none of a database's, a text of the user's
// named as the store's journal among them): the browser says so, naming the folder, and ends
// (without the notice that promises a creation window). No server is started on the folder, and
// nothing in it is written or changed.
TEST_F(StartupWizardTest, AFolderOfTheUsersThatTheRecordNamesIsToldAndTheBrowserEnds) {
  const std::map<std::string, std::string> folders[] = {
      {{"letter.txt", "Dear Sir,"}},
      {{"notes.txt", tamsel::testing::kUsersNotesText},
       {"store.journal", tamsel::testing::kUsersJournalText}},
  };
  for (const auto& files : folders) {
    SCOPED_TRACE(files.rbegin()->first);
    const std::string documents = home() + "/documents " + files.rbegin()->first;
    ASSERT_TRUE(CreateDirectories(documents));
    std::filesystem::permissions(documents, std::filesystem::perms(0755));
    for (const auto& [name, content] : files)
      ASSERT_TRUE(WriteFileAtomically(documents + "/" + name, content));
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(documents, false));
    Boxes().clear();
    EXPECT_FALSE(EndsWithTheDatabaseNeededNotice());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Tamsel");
    EXPECT_NE(Boxes()[0].text.find("\"" + documents + "\""), std::string::npos) << Boxes()[0].text;
    EXPECT_NE(Boxes()[0].text.find("holds no category database"), std::string::npos);
    EXPECT_EQ(tamsel::testing::PublishedServerPid(CLSID_CuratorSessionSet), 0);
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(documents))
      found[entry.path().filename().string()] = ReadWholeFile(entry.path().string()).value_or("?");
    EXPECT_EQ(found, files);
    EXPECT_EQ(std::filesystem::status(documents).permissions(), std::filesystem::perms(0755));
  }
}

TEST_F(StartupWizardTest, ThePageServersOfferLeadsToASession) {
  WizardDriver wizard(kCreationWizard);
  wizard.Finish().Close();
  wizard.Start();
  EXPECT_EQ(OpenProtocolSession(), kServeNoDatabase);
  EXPECT_TRUE(DatabaseCreationPending());
  EXPECT_TRUE(RunUntil([] { return !DatabaseCreationPending(); }, 60000));
  EXPECT_TRUE(wizard.Done());
  EXPECT_EQ(CurrentSessionState(), kSessionOpen);
  EXPECT_EQ(OpenProtocolSession(), kServePages);
  EXPECT_TRUE(ReleaseProtocolSession());
}

}  // namespace
}  // namespace browsertest
