// The roads to the creation wizard without a database. The browser's start: Create leads to the
// frame with the new database's tree, Cancel to the notice that a database is needed, and the
// start ends. The page server's offer, made from the loop after a page was served.
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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
  // The notice, closed once it shows.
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
  {
    TundraApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.Frame(), nullptr);
    app.ExitInstance();
  }
  EXPECT_TRUE(wizard.Done());
  EXPECT_TRUE(noticed);
  EXPECT_FALSE(PrimaryDBRegExists());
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
