// The administration's wizards on the offscreen platform with the real server, driven as a user
// drives them while the steward's methods run them: creation (Cancel at once leaves nothing; a
// folder in the way keeps the wizard open; a record that cannot be written ends it), backup,
// destruction and restoration (the same tree, the backup's id), restoration over a database and
// after a purge (each naming the folder it acts on), purge (the record stays), destruction with
// the box checked and of a database whose folder is gone, a session open elsewhere, one wizard at
// a time, and a caller without windows. The sheets go to test-output as drawn.
#include <sys/stat.h>

#include <QApplication>
#include <thread>

#include "Common/COM/guid.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/Population.h"
#include "admin/shared/WizardLock.h"
#include "admin/tests/database_fixture.h"
#include "admin/ui/BackupDlg.h"
#include "admin/ui/CreateAndPopDlg.h"
#include "admin/ui/PurgeAndDestroyDlg.h"
#include "admin/ui/RestoreDlg.h"
#include "client/StoreSteward.h"
#include "platform/base/taskmem.h"
#include "platform/ui/control_host.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/ui_application.h"
#include "testsupport/component_library.h"
#include "testsupport/screen_pixels.h"
#include "testsupport/ui_test.h"
#include "testsupport/wizard_driver.h"

namespace admintest {
namespace {

using tamsel::testing::kBackupWizard;
using tamsel::testing::kCreationWizard;
using tamsel::testing::kRemovalWizard;
using tamsel::testing::kRestorationWizard;

using tamsel::testing::Click;
using tamsel::testing::TextOf;
using tamsel::testing::WizardDriver;
using ::testing::HasSubstr;

class WizardsTest : public DatabaseTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureUiApplication());
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    RecordPopups();
  }
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->deleteLater();
    tamsel::testing::RunPending();
    DatabaseTest::TearDown();
  }

  static Face<IStoreSteward> Steward() {
    Face<IStoreSteward> steward;
    EXPECT_EQ(CoCreateInstance(CLSID_SimpleStoreSteward, nullptr, CLSCTX_INPROC_SERVER,
                               IID_OF(IStoreSteward), reinterpret_cast<void**>(&steward.p)),
              S_OK);
    return steward;
  }

  // Runs the method with the driver's steps; its answer.
  static HRESULT Run(WizardDriver& driver, const std::function<HRESULT(IStoreSteward*)>& method) {
    Face<IStoreSteward> steward = Steward();
    driver.Start();
    const HRESULT hr = method(steward.p);
    EXPECT_TRUE(driver.Done()) << "the wizard ended before the driver's last step";
    EXPECT_FALSE(driver.TimedOut());
    return hr;
  }

  // No database: no record and no folder.
  void RemoveDatabase() {
    StopServer();
    DeletePrimaryDBRecord(true);
    tamsel::testing::RemoveTree(Database());
  }

  static std::string RecordValue(const char* name) {
    return PrimaryDBRegExists() && OpenPrimaryDBKey(KEY_READ).HasValue(name)
               ? OpenPrimaryDBKey(KEY_READ).GetString(name)
               : std::string();
  }

  // The HTML of a step text of the page.
  static std::string KnobText(HWND page, int id) {
    auto* dialog = dynamic_cast<Dialog*>(Window::FromHandle(page));
    ControlHost* host = dialog ? dialog->EmbeddedControl(id) : nullptr;
    Face<IMarkupKnob> knob;
    if (!host || FAILED(host->Query(&knob.p)) || !knob.p) return std::string();
    char* html = nullptr;
    if (FAILED(knob->GetContent(&html)) || !html) return std::string();
    std::string text = html;
    CoTaskMemFree(html);
    return text;
  }

  // The sheet as drawn, into the build's test-output folder.
  static void SaveShot(HWND sheet, const std::string& name) {
    tamsel::testing::SaveToTestOutput(Window::FromHandle(sheet)->Widget()->grab().toImage(), name);
  }

  // A step that reads a page's control text into *text and goes on.
  static WizardDriver::Step Read(int id, std::string* text) {
    return [id, text](HWND, HWND page) {
      *text = TextOf(GetDlgItem(page, id));
      return true;
    };
  }
};

TEST_F(WizardsTest, CreationCancelledAtOnceLeavesNothing) {
  RemoveDatabase();
  std::string start, parent;
  WizardDriver driver(kCreationWizard);
  driver
      .Then([&](HWND sheet, HWND page) {
        start = TextOf(GetDlgItem(sheet, IDOK));
        parent = TextOf(GetDlgItem(page, CreateAndPopDlg::kDatabaseParentId));
        return true;
      })
      .Cancel();
  EXPECT_EQ(Run(driver, [](IStoreSteward* s) { return s->CreateWithDlg(); }), S_FALSE);
  EXPECT_EQ(start, "&Create Database");
  EXPECT_EQ(parent, home() + "/data");
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  EXPECT_FALSE(user.KeyPathExists("Software\\Orvale\\Curator"));
  EXPECT_FALSE(Exists(Database()));
}

// Creation makes and populates the database; a folder in the way keeps the wizard open for
// another choice.
TEST_F(WizardsTest, CreationRefusesAFolderInTheWayThenCreatesAndPopulates) {
  const std::vector<std::string> tree = Tree();
  RemoveDatabase();
  CreateDirectories(Database());
  WriteFileAtomically(Database() + "/mine.txt", "kept");
  WizardDriver driver(kCreationWizard);
  driver.Finish()
      .Then([&](HWND sheet, HWND) {
        // Refused, and still open before creation.
        if (Shown().empty()) return false;
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(sheet, IDOK)));
        tamsel::testing::RemoveTree(Database());
        return true;
      })
      .Finish()
      .Close();
  EXPECT_EQ(Run(driver, [](IStoreSteward* s) { return s->CreateWithDlg(); }), S_OK);
  EXPECT_THAT(Shown(), HasSubstr("exists already and is not empty"));
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_FALSE(IsCreateIncomplete(Database()));
  StopServer();
  // The ids of a new database differ; its tree reads the same.
  EXPECT_EQ(Tree().size(), tree.size());
}

// A record that cannot be written ends the creation with string 22 before anything is populated.
TEST_F(WizardsTest, CreationEndsWhenItsRecordCannotBeWritten) {
  RemoveDatabase();
  const std::string hive = home() + "/config/registry";
  WizardDriver driver(kCreationWizard);
  driver.Then([&](HWND sheet, HWND) {
    SetWriteFaultHook([&](const std::string& path) { return path.rfind(hive, 0) == 0; });
    Click(GetDlgItem(sheet, IDOK));
    return true;
  });
  const HRESULT hr = Run(driver, [](IStoreSteward* s) { return s->CreateWithDlg(); });
  SetWriteFaultHook(nullptr);
  EXPECT_EQ(hr, E_UNEXPECTED);
  EXPECT_THAT(Shown(), HasSubstr("An undescribed error was caught while database creation."));
  EXPECT_FALSE(PrimaryDBRegExists());
  EXPECT_TRUE(IsCreateIncomplete(Database()));  // nothing was populated
}

// Population alone runs in the creation wizard from its second state.
TEST_F(WizardsTest, PopulationCompletesADatabaseWhoseCreationWasCutShort) {
  StopServer();
  WriteFileAtomically(Database() + "/CreateIncomplete", "");
  WizardDriver driver(kCreationWizard);
  driver
      .Then([](HWND, HWND page) {
        // The database exists: its folder is not chosen again.
        return !IsWindowEnabled(GetDlgItem(page, CreateAndPopDlg::kChangeDatabaseId));
      })
      .Finish()
      .Close();
  EXPECT_EQ(Run(driver, [](IStoreSteward* s) { return s->PopulateWithDlg(); }), S_OK);
  EXPECT_FALSE(IsCreateIncomplete(Database()));
}

TEST_F(WizardsTest, BackupDestroyAndRestoreGiveTheSameTreeWithTheBackupsId) {
  AddCategories("Wizard ", 2);
  StopServer();
  const std::vector<std::string> tree = Tree();
  const std::string id = RecordValue("GUID");

  std::string proposed;
  WizardDriver backup(kBackupWizard);
  backup.Then(Read(BackupDlg::kNameId, &proposed))
      .Then([](HWND sheet, HWND page) {
        SetDlgItemText(page, BackupDlg::kNameId, "wizard backup");
        SaveShot(sheet, "backup.png");
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(backup, [](IStoreSteward* s) { return s->Backup(); }), S_OK);
  EXPECT_THAT(proposed, ::testing::StartsWith("Category database backed up "));
  const std::string folder = DocumentsFolder() + "/wizard backup";
  EXPECT_EQ(LastBackupPath(), folder);
  EXPECT_EQ(TreeOfBackup(folder), tree);

  WizardDriver destroy(kRemovalWizard);
  destroy.Finish().Close();
  ASSERT_EQ(Run(destroy, [](IStoreSteward* s) { return s->Destroy(); }), S_OK);
  EXPECT_FALSE(PrimaryDBRegExists());
  EXPECT_FALSE(Exists(Database()));

  std::string chosen;
  WizardDriver restore(kRestorationWizard);
  restore.Then(Read(RestoreDlg::kBackupId, &chosen)).Finish().Close();
  ASSERT_EQ(Run(restore, [](IStoreSteward* s) { return s->Restore(); }), S_OK);
  EXPECT_EQ(chosen, folder);  // the last backup, chosen already
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), home() + "/data/Category database");
  EXPECT_EQ(Tree(), tree);
}

TEST_F(WizardsTest, RestorationOverADatabaseGivesTheBackupsTree) {
  const std::vector<std::string> tree = Tree();
  WizardDriver backup(kBackupWizard);
  backup.Finish().Close();
  ASSERT_EQ(Run(backup, [](IStoreSteward* s) { return s->Backup(); }), S_OK);
  EXPECT_EQ(TreeOfBackup(LastBackupPath()), tree);
  AddCategories("Later ", 2);
  StopServer();
  const std::string id = RecordValue("GUID");
  // The warning names the recorded database's own folder, whose files go, not the parent a new
  // database would be made in.
  std::string warning, folder;
  WizardDriver restore(kRestorationWizard);
  restore
      .Then([&](HWND sheet, HWND page) {
        warning = KnobText(page, RestoreDlg::kFirstLineId);
        folder = TextOf(GetDlgItem(page, RestoreDlg::kDatabaseParentId));
        SaveShot(sheet, "restoration_over_a_database.png");
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(restore, [](IStoreSteward* s) { return s->Restore(); }), S_OK);
  EXPECT_THAT(warning, HasSubstr("All files will be removed from its folder:"));
  EXPECT_EQ(folder, Database());
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_EQ(Tree(), tree);
}

// After a purge the record still names the database's folder: the restoration makes it there, and
// its texts name that folder's parent, which no choice changes.
TEST_F(WizardsTest, RestorationAfterAPurgeNamesAndFillsTheRecordedFolder) {
  const std::vector<std::string> tree = Tree();
  WizardDriver backup(kBackupWizard);
  backup.Finish().Close();
  ASSERT_EQ(Run(backup, [](IStoreSteward* s) { return s->Backup(); }), S_OK);
  WizardDriver purge(kRemovalWizard);
  purge.Finish().Close();
  ASSERT_EQ(Run(purge, [](IStoreSteward* s) { return s->Purge(); }), S_OK);
  ASSERT_FALSE(Exists(Database()));
  std::string parent;
  bool mayChange = true;
  WizardDriver restore(kRestorationWizard);
  restore
      .Then([&](HWND sheet, HWND page) {
        parent = TextOf(GetDlgItem(page, RestoreDlg::kDatabaseParentId));
        SaveShot(sheet, "restoration_after_a_purge.png");
        mayChange = IsWindowEnabled(GetDlgItem(page, RestoreDlg::kChangeDatabaseId));
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(restore, [](IStoreSteward* s) { return s->Restore(); }), S_OK);
  EXPECT_EQ(parent, home() + "/data/Orvale");
  EXPECT_FALSE(mayChange);
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_EQ(Tree(), tree);
}

// The purge's texts keep the record, and so does the purge.
TEST_F(WizardsTest, PurgeKeepsTheRecord) {
  std::string line, done;
  WizardDriver purge(kRemovalWizard);
  purge
      .Then([&](HWND sheet, HWND) {
        line = TextOf(GetDlgItem(sheet, IDOK));
        SaveShot(sheet, "purge.png");
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(purge, [](IStoreSteward* s) { return s->Purge(); }), S_OK);
  EXPECT_EQ(line, "&Remove");
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_FALSE(Exists(Database()));
}

TEST_F(WizardsTest, DestructionWithTheBoxCheckedRemovesTheWholeRecord) {
  WizardDriver destroy(kRemovalWizard);
  destroy
      .Then([](HWND, HWND page) {
        CheckDlgButton(page, PurgeAndDestroyDlg::kAlsoOthersId, BST_CHECKED);
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(destroy, [](IStoreSteward* s) { return s->Destroy(); }), S_OK);
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  EXPECT_FALSE(user.KeyPathExists("Software\\Orvale\\Curator"));
  EXPECT_FALSE(Exists(Database()));
}

// A database whose folder was removed by hand: the removal wizard says that only the record is left
// and names the folder it records; destroying it removes the record.
TEST_F(WizardsTest, DestructionOfADatabaseWhoseFolderIsGoneNamesTheRecordedFolder) {
  StopServer();
  tamsel::testing::RemoveTree(Database());
  std::string intro, line, folder;
  WizardDriver destroy(kRemovalWizard);
  destroy
      .Then([&](HWND sheet, HWND page) {
        intro = KnobText(page, PurgeAndDestroyDlg::kIntroId);
        line = KnobText(page, PurgeAndDestroyDlg::kSecondLineId);
        folder = TextOf(GetDlgItem(page, PurgeAndDestroyDlg::kFolderId));
        SaveShot(sheet, "destruction_folder_gone.png");
        return true;
      })
      .Finish()
      .Close();
  ASSERT_EQ(Run(destroy, [](IStoreSteward* s) { return s->Destroy(); }), S_OK);
  EXPECT_THAT(intro, HasSubstr("folder is gone"));
  EXPECT_THAT(line, HasSubstr("names the folder below"));
  EXPECT_EQ(folder, Database());
  EXPECT_FALSE(PrimaryDBRegExists());
}

// A backup that cannot copy every file fails: E_UNEXPECTED after its message, no backup.
// A database folder that holds what no database holds: refused when the wizard opens (no window,
// S_FALSE); become so while the wizard is open, the backup fails.
TEST_F(WizardsTest, AFailedBackupAnswersUnexpected) {
  StopServer();
  const std::string pipe = Database() + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(Steward()->Backup(), S_FALSE);
  EXPECT_THAT(Shown(), HasSubstr("does not look like a category database"));
  ASSERT_EQ(unlink(pipe.c_str()), 0);
  tamsel::testing::RemoveTree(Popups());

  WizardDriver backup(kBackupWizard);
  backup
      .Then([&](HWND, HWND page) {
        SetDlgItemText(page, BackupDlg::kNameId, "failing backup");
        return mkfifo(pipe.c_str(), 0600) == 0;
      })
      .Finish();
  EXPECT_EQ(Run(backup, [](IStoreSteward* s) { return s->Backup(); }), E_UNEXPECTED);
  EXPECT_THAT(Shown(), HasSubstr("does not look like a category database"));
  EXPECT_FALSE(Exists(DocumentsFolder() + "/failing backup"));
  EXPECT_FALSE(LastBackupExists());
}

// A session open elsewhere is named in the notice, and nothing changes.
TEST_F(WizardsTest, ASessionOpenElsewhereIsNamedAndNothingChanges) {
  const std::vector<std::string> tree = Tree();
  tamsel::testing::ChildProcess holder(SESSION_HOLDER_PATH, {"Clip Holder"});
  ASSERT_EQ(holder.ReadLine(), "open");
  Face<IStoreSteward> steward = Steward();
  const std::function<HRESULT()> methods[] = {
      [&] { return steward->Backup(); }, [&] { return steward->Restore(); },
      [&] { return steward->Purge(); }, [&] { return steward->Destroy(); }};
  for (const auto& method : methods) {
    tamsel::testing::RemoveTree(Popups());
    EXPECT_EQ(method(), S_FALSE);
    EXPECT_THAT(Shown(), HasSubstr("<li>Clip Holder</li>"));
  }
  holder.CloseInput();
  EXPECT_TRUE(holder.Wait());
  StopServer();
  EXPECT_TRUE(PrimaryDBRegExists());
  EXPECT_EQ(Tree(), tree);
}

// One wizard per user at a time, and only for a caller with windows.
TEST_F(WizardsTest, ASecondWizardOrACallerWithoutWindowsGetsSFalse) {
  Face<IStoreSteward> steward = Steward();
  {
    WizardLock running;
    ASSERT_TRUE(running.Held());
    EXPECT_EQ(steward->Backup(), S_FALSE);
    EXPECT_EQ(steward->CreateWithDlg(), S_FALSE);
  }
  HRESULT fromThread = S_OK;
  std::thread([&] { fromThread = steward->Purge(); }).join();
  EXPECT_EQ(fromThread, S_FALSE);
  EXPECT_TRUE(Exists(Database()));
}

}  // namespace
}  // namespace admintest
