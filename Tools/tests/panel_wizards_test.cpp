// The management dialog's actions with the administration component and the real server: each
// button runs the steward's wizard, answered as a user answers it, and the dialog shows what the
// action left. From no database: Create, Back up, Destroy, Restore; and the dialog opened right
// after the setup program made the database.
#include <sys/stat.h>

#include <QApplication>
#include <filesystem>
#include <regex>

#include "Tools/tests/database_fixture.h"
#include "Tools/tests/panel_fixture.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/ui/BackupDlg.h"
#include "admin/ui/RestoreDlg.h"
#include "client/Stringer.h"
#include "testsupport/component_library.h"
#include "testsupport/ui_test.h"
#include "testsupport/wizard_driver.h"

namespace dbtoolstest {
namespace {

using tamsel::testing::kBackupWizard;
using tamsel::testing::kCreationWizard;
using tamsel::testing::kRemovalWizard;
using tamsel::testing::kRestorationWizard;

using tamsel::testing::TextOf;
using tamsel::testing::WizardDriver;

class PanelWizardsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());  // before the runtime starts its loop
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(tamsel::testing::CallEntryPoint(tamsel::testing::Canonical(RECORDING_POPUPS_PATH),
                                              "DllRegisterServer"),
              S_OK);
    setenv("RECORDED_POPUPS", (home() + "/popups").c_str(), 1);
    applet_.Start();
    // No database: no record and no folder.
    StopServer();
    DeletePrimaryDBRecord(true);
    tamsel::testing::RemoveTree(Folder());
  }
  void TearDown() override {
    applet_.library.Exit();
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    tamsel::testing::RunPending();
    unsetenv("RECORDED_POPUPS");
    DatabaseTest::TearDown();
  }

  // Presses the button while the driver answers the wizard it opens; what the dialog shows then.
  static DialogView Press(Dialog& dialog, int button, WizardDriver& driver) {
    driver.Start();
    Click(dialog, button);
    EXPECT_TRUE(driver.Done()) << button << ": the wizard ended before the driver's last step";
    EXPECT_FALSE(driver.TimedOut()) << button;
    return ReadDialog(dialog);
  }

  std::string Popups() const { return ReadWholeFile(home() + "/popups").value_or(""); }

  AppletUser applet_;
};

// The database files of the folder, counted here.
std::string LinFiles(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.is_regular_file() && entry.path().extension() == ".lin";
  return std::to_string(count);
}

void ExpectNoDatabase(const DialogView& view) {
  EXPECT_EQ(view.text.at(IDC_BUILD), "&Create...");
  EXPECT_EQ(view.text.at(IDC_BUILD_TEXT), "Builds the database from scratch.");
  EXPECT_FALSE(view.visible.at(IDC_WARNING));
  EXPECT_EQ(view.text.at(IDC_RECORD_STATE), "doesn't exist");
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "doesn't exist");
  for (int id : {IDC_GUID, IDC_LOCATION, IDC_SPACE_USED, IDC_FILE_COUNT})
    EXPECT_EQ(view.text.at(id), "--") << id;
  for (int id : {IDC_BACKUP, IDC_REPAIR}) EXPECT_FALSE(view.enabled.at(id)) << id;
  EXPECT_TRUE(view.enabled.at(IDC_RESTORE));
}

// The record's GUID and path, and the files of its folder.
void ExpectReadyDatabase(const DialogView& view) {
  ASSERT_TRUE(PrimaryDBRegExists());
  const std::string folder = PrimaryDBPath().Text();
  EXPECT_EQ(view.text.at(IDC_BUILD), "&Destroy...");
  EXPECT_EQ(view.text.at(IDC_BUILD_TEXT), "Destroys the database completely.");
  EXPECT_TRUE(view.visible.at(IDC_WARNING));
  EXPECT_EQ(view.text.at(IDC_RECORD_STATE), "exists");
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "exists");
  EXPECT_EQ(view.text.at(IDC_GUID), PrimaryDBGuid().AsString());
  EXPECT_EQ(view.text.at(IDC_LOCATION), folder);
  EXPECT_EQ(view.text.at(IDC_FILE_COUNT), LinFiles(folder));
  EXPECT_NE(view.text.at(IDC_FILE_COUNT), "0");
  EXPECT_TRUE(std::regex_match(view.text.at(IDC_SPACE_USED), std::regex("[0-9,]+\\.[0-9](KB|MB)")))
      << view.text.at(IDC_SPACE_USED);
  for (int id : {IDC_BACKUP, IDC_REPAIR, IDC_RESTORE}) EXPECT_TRUE(view.enabled.at(id)) << id;
}

TEST_F(PanelWizardsTest, EachButtonRunsItsWizardAndTheDialogShowsWhatItLeft) {
  const std::string backup = DocumentsFolder() + "/panel backup";
  std::string chosenBackup;
  applet_.Open([&](Dialog& dialog) {
    const DialogView initial = ReadDialog(dialog);
    ExpectNoDatabase(initial);
    EXPECT_EQ(initial.text.at(IDC_BACKUP_DATE), "<none recorded>");
    EXPECT_EQ(initial.text.at(IDC_BACKUP_FOLDER), "<none recorded>");

    // Create: the new database, populated; still no backup.
    WizardDriver create(kCreationWizard);
    create.Finish().Close();
    const DialogView created = Press(dialog, IDC_BUILD, create);
    {
      SCOPED_TRACE("created");
      ExpectReadyDatabase(created);
    }
    EXPECT_EQ(created.text.at(IDC_BACKUP_DATE), "<none recorded>");
    const std::string id = created.text.at(IDC_GUID);

    // Back up: the backup's date and folder.
    WizardDriver backUp(kBackupWizard);
    backUp
        .Then([](HWND, HWND page) {
          SetDlgItemText(page, BackupDlg::kNameId, "panel backup");
          return true;
        })
        .Finish()
        .Close();
    const DialogView backedUp = Press(dialog, IDC_BACKUP, backUp);
    struct stat props {};
    ASSERT_EQ(stat((backup + "/BackupProps.xml").c_str(), &props), 0);
    EXPECT_EQ(backedUp.text.at(IDC_BACKUP_DATE), Stringer::FormatTime(props.st_mtime, "%x %X"));
    EXPECT_EQ(backedUp.text.at(IDC_BACKUP_FOLDER), backup);
    EXPECT_EQ(backedUp.text.at(IDC_GUID), id);

    // Destroy: no database; the last backup stays on record.
    WizardDriver destroy(kRemovalWizard);
    destroy.Finish().Close();
    const DialogView destroyed = Press(dialog, IDC_BUILD, destroy);
    {
      SCOPED_TRACE("destroyed");
      ExpectNoDatabase(destroyed);
    }
    EXPECT_EQ(destroyed.text.at(IDC_BACKUP_FOLDER), backup);

    // Restore, from the last backup: the backup's database, with its id and its files.
    WizardDriver restore(kRestorationWizard);
    restore
        .Then([&](HWND, HWND page) {
          chosenBackup = TextOf(GetDlgItem(page, RestoreDlg::kBackupId));
          return true;
        })
        .Finish()
        .Close();
    const DialogView restored = Press(dialog, IDC_RESTORE, restore);
    {
      SCOPED_TRACE("restored");
      ExpectReadyDatabase(restored);
    }
    EXPECT_EQ(restored.text.at(IDC_GUID), id);
    EXPECT_EQ(restored.text.at(IDC_FILE_COUNT), backedUp.text.at(IDC_FILE_COUNT));
    EXPECT_EQ(restored.text.at(IDC_BACKUP_FOLDER), backup);
  });
  EXPECT_EQ(chosenBackup, backup);
  EXPECT_TRUE(Boxes().empty()) << Boxes()[0].text;
  EXPECT_EQ(Popups(), "");
}

// Regression: opened right after tamsel-setup said the database was initialized, the dialog showed
// no file and no space used: nothing of the population was on disk yet.
TEST_F(PanelWizardsTest, RightAfterSetupTheDialogShowsTheFilesOfTheNewDatabase) {
  {
    tamsel::testing::ChildProcess setup(TAMSEL_SETUP_PATH, {}, /*withErrors=*/true);
    setup.CloseInput();
    ASSERT_EQ(setup.WaitExitCode(60000), 0);
  }
  ExpectReadyDatabase(applet_.Open());
}

}  // namespace
}  // namespace dbtoolstest
