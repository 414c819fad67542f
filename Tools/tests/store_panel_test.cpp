// The applet and its management dialog without a server: the control panel's answers, the states
// of the dialog for no database, a record without its folder and a ready database with its files
// and last backup, the white band, and the actions' messages when the administration component
// cannot be had, each followed by a refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QWidget>
#include <filesystem>
#include <fstream>

#include "Common/ClientExceptions.h"
#include "Common/PrimaryDB.h"
#include "Common/RegistryKey.h"
#include "Common/tests/report_fixture.h"
#include "Tools/tests/panel_fixture.h"
#include "client/Stringer.h"
#include "platform/com/com.h"
#include "platform/ui/resources.h"
#include "testsupport/curator_server.h"
#include "testsupport/users_folder.h"

namespace dbtoolstest {
namespace {

using ::testing::HasSubstr;

constexpr char kRecordGuid[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

class StorePanelTest : public ToolUiTest {
 protected:
  void SetUp() override {
    ToolUiTest::SetUp();
    applet_.Start();
  }
  void TearDown() override {
    applet_.library.Exit();
    ToolUiTest::TearDown();
  }
  std::string Folder() const { return home() + "/database"; }
  void WriteFile(const std::string& path, size_t bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
  }

  AppletUser applet_;
};

TEST_F(StorePanelTest, AnswersTheControlPanel) {
  EXPECT_EQ(applet_.info.idIcon, 5000);
  EXPECT_EQ(applet_.info.idName, 1);
  EXPECT_EQ(applet_.info.idInfo, 2);
  EXPECT_EQ(applet_.info.lData, 0);
  HMODULE module = applet_.library.Module();
  EXPECT_EQ(LoadStringText(module, 1), "Orvale database");
  EXPECT_EQ(LoadStringText(module, 2), "Provides user control of the Orvale category database.");
  HICON icon = LoadIcon(module, 5000);
  EXPECT_NE(icon, nullptr);
  DestroyIcon(icon);
  LONG answer = -1;
  applet_.library.Inquire(0, &answer);
  EXPECT_EQ(answer, 0);
}

TEST_F(StorePanelTest, WithoutADatabaseItOffersCreation) {
  const DialogView view = applet_.Open();
  EXPECT_EQ(view.text.at(IDC_BUILD), "&Create...");
  EXPECT_EQ(view.text.at(IDC_BUILD_TEXT), "Builds the database from scratch.");
  EXPECT_FALSE(view.visible.at(IDC_WARNING));
  EXPECT_FALSE(view.visible.at(IDC_WARNING_FRAME));
  EXPECT_EQ(view.text.at(IDC_RECORD_STATE), "doesn't exist");
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "doesn't exist");
  for (int id : {IDC_GUID, IDC_LOCATION, IDC_SPACE_USED, IDC_FILE_COUNT})
    EXPECT_EQ(view.text.at(id), "--") << id;
  EXPECT_EQ(view.text.at(IDC_BACKUP_DATE), "<none recorded>");
  EXPECT_EQ(view.text.at(IDC_BACKUP_FOLDER), "<none recorded>");
  for (int id : {IDC_BACKUP, IDC_BACKUP_TEXT, IDC_REPAIR, IDC_REPAIR_TEXT})
    EXPECT_FALSE(view.enabled.at(id)) << id;
  EXPECT_TRUE(view.enabled.at(IDC_RESTORE));
  EXPECT_TRUE(view.enabled.at(IDC_BUILD));
}

TEST_F(StorePanelTest, ARecordWithoutItsFolderOffersDestruction) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder(), false));
  const DialogView view = applet_.Open();
  EXPECT_EQ(view.text.at(IDC_BUILD), "&Destroy...");
  EXPECT_EQ(view.text.at(IDC_BUILD_TEXT), "Destroys the database completely.");
  EXPECT_TRUE(view.visible.at(IDC_WARNING));
  EXPECT_TRUE(view.visible.at(IDC_WARNING_FRAME));
  EXPECT_EQ(view.text.at(IDC_WARNING),
            "WARNING: this will destroy all customizations and user data!");
  EXPECT_EQ(view.text.at(IDC_RECORD_STATE), "exists");
  EXPECT_EQ(view.text.at(IDC_GUID), kRecordGuid);
  EXPECT_EQ(view.text.at(IDC_LOCATION), Folder());
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "doesn't exist");
  EXPECT_EQ(view.text.at(IDC_SPACE_USED), "--");
  EXPECT_EQ(view.text.at(IDC_FILE_COUNT), "--");
  for (int id : {IDC_BACKUP, IDC_REPAIR}) EXPECT_FALSE(view.enabled.at(id)) << id;
}

// The GUID field wrapped the GUID at a hyphen and showed only its first line.
TEST_F(StorePanelTest, TheGuidFieldShowsTheWholeGuid) {
  for (const char* id : {kRecordGuid, "{DDDDDDDD-DDDD-DDDD-DDDD-DDDDDDDDDDDD}"}) {
    SCOPED_TRACE(id);
    GUID guid{};
    ASSERT_TRUE(ParseGuid(id, guid));
    WritePrimaryDBRecord(guid, "The category database of the current user.", Folder());
    QString shown;
    qreal textWidth = 0;
    int room = 0, lines = 0;
    applet_.Open([&](Dialog& dialog) {
      auto* edit =
          qobject_cast<QPlainTextEdit*>(Window::FromHandle(dialog.GetDlgItem(IDC_GUID))->Widget());
      ASSERT_NE(edit, nullptr);
      shown = edit->toPlainText();
      textWidth = QFontMetricsF(edit->font()).horizontalAdvance(shown);
      room = edit->viewport()->width() - 2 * static_cast<int>(edit->document()->documentMargin());
      lines = edit->document()->firstBlock().layout()->lineCount();
    });
    EXPECT_EQ(shown.toStdString(), id);
    EXPECT_LE(textWidth, room);
    EXPECT_EQ(lines, 1);
  }
}

// The location lost its leading "/" (the field showed the path's end), and the last backup's
// folder wrapped at its first blank with the rest out of sight.
TEST_F(StorePanelTest, ThePathFieldsShowTheirWholePaths) {
  // Paths of a length a user has, whatever the length of the test's own folder: the record's
  // folder need not exist, and the backup lies in a folder of the system's temporary folder.
  const std::string folder =
      "/srv/Documents and settings/My databases/The category database of the current user";
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(folder, false));
  std::string top = std::filesystem::temp_directory_path() / "panel-XXXXXX";
  ASSERT_NE(mkdtemp(top.data()), nullptr);
  const std::string backup = top + "/Backups of my categories/Backup of Monday before the upgrade";
  WriteFile(backup + "/BackupProps.xml", 10);
  RegistryKey stores;
  stores.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores", KEY_ALL_ACCESS);
  stores.SetString("Last backup", backup);

  struct Shown {
    std::string text;
    QRect first, last, room;
  };
  std::map<int, Shown> shown;
  applet_.Open([&](Dialog& dialog) {
    for (int id : {IDC_LOCATION, IDC_BACKUP_FOLDER}) {
      auto* edit =
          qobject_cast<QPlainTextEdit*>(Window::FromHandle(dialog.GetDlgItem(id))->Widget());
      ASSERT_NE(edit, nullptr);
      QTextCursor cursor(edit->document());
      Shown& field = shown[id];
      field.text = edit->toPlainText().toStdString();
      field.first = edit->cursorRect(cursor);
      cursor.movePosition(QTextCursor::End);
      field.last = edit->cursorRect(cursor);
      field.room = edit->viewport()->rect();
    }
  });
  for (const auto& [id, path] : {std::pair{IDC_LOCATION, folder}, {IDC_BACKUP_FOLDER, backup}}) {
    SCOPED_TRACE(path);
    const Shown& field = shown[id];
    EXPECT_EQ(field.text, path);
    // The first character and the last are both in sight: the whole path is.
    EXPECT_TRUE(field.room.contains(field.first)) << "the start is out of sight";
    EXPECT_TRUE(field.room.contains(field.last)) << "the end is out of sight";
  }
  std::filesystem::remove_all(top);
}

TEST_F(StorePanelTest, AReadyDatabaseShowsItsFilesAndItsLastBackup) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  for (unsigned object : {1, 2, 3})
    ASSERT_NE(tamsel::testing::WriteObjectFileStandIn(Folder(), object, 512), "");
  WriteFile(Folder() + "/journal", 7000);
  WriteFile(Folder() + "/old/{4}.lin", 512);
  const std::string backup = home() + "/backups/Monday";
  WriteFile(backup + "/BackupProps.xml", 10);
  struct stat status {};
  ASSERT_EQ(stat((backup + "/BackupProps.xml").c_str(), &status), 0);
  RegistryKey stores;
  stores.Create(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores", KEY_ALL_ACCESS);
  stores.SetString("Last backup", backup);

  DialogView view = applet_.Open();
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "exists");
  EXPECT_EQ(view.text.at(IDC_FILE_COUNT), "3");
  EXPECT_EQ(view.text.at(IDC_SPACE_USED), "1.5KB");
  EXPECT_EQ(view.text.at(IDC_BACKUP_DATE), Stringer::FormatTime(status.st_mtime, "%x %X"));
  EXPECT_EQ(view.text.at(IDC_BACKUP_FOLDER), backup);
  for (int id : {IDC_BACKUP, IDC_BACKUP_TEXT, IDC_REPAIR, IDC_REPAIR_TEXT, IDC_RESTORE})
    EXPECT_TRUE(view.enabled.at(id)) << id;

  // A recorded backup whose folder holds no BackupProps.xml counts as none.
  std::filesystem::remove(backup + "/BackupProps.xml");
  view = applet_.Open();
  EXPECT_EQ(view.text.at(IDC_BACKUP_DATE), "<none recorded>");
  EXPECT_EQ(view.text.at(IDC_BACKUP_FOLDER), "<none recorded>");
}

// A record naming a folder of the user's (one of the user's texts named as the store's journal):
// the folder line says it holds no database, nothing is counted, nothing but restoration and
// destruction (whose wizards refuse the folder) is offered, and the user is told in a box naming
// the folder, once the window shows.
TEST_F(StorePanelTest, ARecordNamingAFolderOfTheUsersIsTold) {
  ASSERT_TRUE(tamsel::testing::MakeFolderOfTheUsers(Folder()));
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder(), false));
  Boxes().clear();
  const DialogView view = applet_.Open([&](Dialog&) {
    // The box comes from the window's loop, once it shows.
    QElapsedTimer waited;
    waited.start();
    while (Boxes().empty() && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  });
  EXPECT_EQ(view.text.at(IDC_FOLDER_STATE), "holds no category database");
  EXPECT_EQ(view.text.at(IDC_LOCATION), Folder());
  EXPECT_EQ(view.text.at(IDC_FILE_COUNT), "--");
  EXPECT_EQ(view.text.at(IDC_SPACE_USED), "--");
  for (int id : {IDC_BACKUP, IDC_REPAIR}) EXPECT_FALSE(view.enabled.at(id)) << id;
  EXPECT_EQ(view.text.at(IDC_BUILD), "&Destroy...");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, NoDatabaseInFolderText(Folder()));
  EXPECT_EQ(Boxes()[0].caption, "Orvale database");
  EXPECT_EQ(Boxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_TRUE(tamsel::testing::FolderOfTheUsersIsUntouched(Folder()));
}

TEST_F(StorePanelTest, TheHeaderLiesOnAWhiteBand) {
  QImage shot;
  applet_.Open([&](Dialog& dialog) { shot = dialog.Widget()->grab().toImage(); });
  ASSERT_FALSE(shot.isNull());
  const int right = shot.width() - 2;
  EXPECT_EQ(shot.pixelColor(right, 2), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(right, 60), QColor(Qt::white));
  EXPECT_NE(shot.pixelColor(right, 70), QColor(Qt::white));  // the dialog's own colour below
  // The header picture was drawn on the band: its database is blue.
  int blue = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < shot.width() / 2; ++x) {
      const QColor pixel = shot.pixelColor(x, y);
      blue += pixel.blue() > 150 && pixel.red() < 120;
    }
  EXPECT_GT(blue, 500);
}

// Without the administration component each action says so (message 15 with the runtime's
// code), and the dialog shows what the registry holds afterwards.
TEST_F(StorePanelTest, ActionsWithoutTheAdministrationComponentSaySoAndRefresh) {
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  const std::string expected =
      "Unable to create a database-administration object (it's probably unregistered or "
      "incorrectly registered, the error was 0x80040154).";
  for (int button : {IDC_BACKUP, IDC_RESTORE, IDC_BUILD}) {
    Boxes().clear();
    // While the box shows, the record goes: the refresh after the action finds none.
    OnBox() = [&](const commontest::ShownBox&) {
      RegistryKey stores;
      stores.Open(HKEY_CURRENT_USER, "Software\\Orvale\\Curator\\ObjectStores", KEY_ALL_ACCESS);
      stores.DeleteKeyTree("Primary");
    };
    const DialogView view = applet_.Open([&](Dialog& dialog) { Click(dialog, button); });
    OnBox() = nullptr;
    ASSERT_EQ(Boxes().size(), 1u) << button;
    EXPECT_EQ(Boxes()[0].text, expected);
    EXPECT_EQ(Boxes()[0].caption, "Orvale database");
    EXPECT_EQ(Boxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONEXCLAMATION));
    EXPECT_EQ(view.text.at(IDC_RECORD_STATE), "doesn't exist") << button;
    ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Folder()));
  }
}

}  // namespace
}  // namespace dbtoolstest
