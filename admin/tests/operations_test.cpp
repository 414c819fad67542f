// Backup, restoration, purge and destruction of a real database, in the test's process, with the
// real server: what each leaves of the database, its record and the backup, what each refuses,
// and what a failure in the middle leaves.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/COM/guid.h"
#include "Common/DatabaseLock.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/AdminExceptions.h"
#include "admin/shared/AdminStrings.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/shared/DatabaseFolders.h"
#include "admin/shared/DatabaseHold.h"
#include "admin/shared/DatabaseRemoval.h"
#include "admin/shared/DatabaseRestore.h"
#include "admin/shared/FolderChecks.h"
#include "admin/shared/FolderMoves.h"
#include "admin/shared/WizardLock.h"
#include "admin/tests/database_fixture.h"
#include "admin/tests/recording_operation_window.h"
#include "platform/base/userdirs.h"
#include "testsupport/component_library.h"

namespace admintest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class OperationsTest : public DatabaseTest {
 protected:
  // Messages go to the recording popup manager: no windows in this process.
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    RecordPopups();
  }

  std::string Backups() const { return home() + "/backups"; }
  std::string NewDatabase() const { return home() + "/data/Category database"; }

  // A backup named `name` in Backups(), made in this process.
  std::string BackUp(const std::string& name) {
    CreateDirectories(Backups());
    RecordingOperationWindow window;
    BackUpDatabase(Backups(), name, window);
    EXPECT_THAT(window.states, ElementsAre(kBackupCopying, kBackupDone));
    return Backups() + "/" + name;
  }

  RestoreRequest RequestFor(const std::string& backup) {
    RestoreRequest request;
    request.backupFolder = backup;
    EXPECT_EQ(CheckChosenBackup(backup, &request.backupId), "");
    request.newDatabaseFolder = NewDatabase();
    request.clippingsFolder = home() + "/documents/ArkClippings";
    return request;
  }

  // Nothing the operations mark is left beside the database folder.
  void ExpectNoLeftovers(const std::string& database) {
    for (const std::string& sibling : MarkedSiblings(database))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }

  static std::string RecordValue(const char* name) {
    return PrimaryDBRegExists() && OpenPrimaryDBKey(KEY_READ).HasValue(name)
               ? OpenPrimaryDBKey(KEY_READ).GetString(name)
               : std::string();
  }
};

TEST_F(OperationsTest, BackupDestroyAndRestoreGiveTheSameTreeWithTheBackupsId) {
  AddCategories("Kept ", 3);
  StopServer();
  const std::vector<std::string> tree = Tree();
  ASSERT_THAT(tree, ::testing::Contains(HasSubstr("Kept 2")));
  const std::string id = RecordValue("GUID");

  const std::string backup = BackUp("first backup");
  EXPECT_EQ(LastBackupPath(), backup);
  FolderPicture copied = PictureOf(backup);
  ASSERT_EQ(copied.count(kBackupPropsFile), 1u);
  const std::string props = copied[kBackupPropsFile].bytes;
  copied.erase(kBackupPropsFile);
  EXPECT_TRUE(SamePicture(copied, PictureOf(Database())));
  EXPECT_EQ(props, BackupPropsText("Primary", "The category database of the current user.",
                                   guid(id), Database()));
  EXPECT_FALSE(Exists(BackupCopyFolder(Backups(), "first backup")));
  EXPECT_EQ(TreeOfBackup(backup), tree);

  RecordingOperationWindow destroying;
  DestroyDatabase(false, destroying);
  EXPECT_THAT(destroying.states, ElementsAre(kPurgeRemoving, kPurgeDone));
  EXPECT_FALSE(PrimaryDBRegExists());
  EXPECT_FALSE(Exists(Database()));
  ExpectNoLeftovers(Database());
  EXPECT_EQ(LastBackupPath(), backup);  // the box was not checked

  RecordingOperationWindow restoring;
  RestoreDatabase(RequestFor(backup), restoring);
  EXPECT_THAT(restoring.states, ElementsAre(kRestoreCopying, kRestoreDone));
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), NewDatabase());
  EXPECT_FALSE(Exists(NewDatabase() + "/" + kBackupPropsFile));
  EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), copied));
  EXPECT_EQ(WebClippingsPath(), home() + "/documents/ArkClippings");
  ExpectNoLeftovers(NewDatabase());
  EXPECT_EQ(Tree(), tree);
  EXPECT_EQ(PictureOf(backup).size(), copied.size() + 1);  // the backup is never changed
}

// Over a database, the restoration swaps in a checked copy and removes the old files; the record
// stays as it was. Where the file system cannot exchange two folders, two renames do it.
TEST_F(OperationsTest, RestoringOverADatabaseReplacesItsFilesAndKeepsTheRecord) {
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchanged" : "two renames");
    SetFolderExchangeForTesting(exchange);
    const std::vector<std::string> before = Tree();
    const std::string backup = BackUp(exchange ? "exchanged" : "renamed");
    AddCategories(exchange ? "Later " : "Later still ", 2);
    StopServer();
    ASSERT_NE(Tree(), before);
    const std::string id = RecordValue("GUID"), desc = RecordValue("Desc");

    RecordingOperationWindow window;
    RestoreDatabase(RequestFor(backup), window);
    EXPECT_THAT(window.states, ElementsAre(kRestoreCopying, kRestoreRemoving, kRestoreDone));
    EXPECT_TRUE(window.messages.empty()) << window.messages.front();
    EXPECT_EQ(RecordValue("GUID"), id);
    EXPECT_EQ(RecordValue("Desc"), desc);
    EXPECT_EQ(RecordValue("Path"), Database());
    EXPECT_FALSE(Exists(Database() + "/" + kBackupPropsFile));
    ExpectNoLeftovers(Database());
    EXPECT_EQ(Tree(), before);
  }
  SetFolderExchangeForTesting(true);
}

TEST_F(OperationsTest, PurgeRemovesTheFolderAndKeepsTheRecord) {
  const std::string id = RecordValue("GUID");
  ASSERT_TRUE(PrimaryDBExists());  // found, and kept until the registry changes
  RecordingOperationWindow window;
  PurgeDatabase(window);
  EXPECT_FALSE(PrimaryDBExists());  // the record was written again
  EXPECT_THAT(window.states, ElementsAre(kPurgeRemoving, kPurgeDone));
  EXPECT_FALSE(Exists(Database()));
  ExpectNoLeftovers(Database());
  EXPECT_EQ(RecordValue("GUID"), id);
  EXPECT_EQ(RecordValue("Path"), Database());
  EXPECT_FALSE(PrimaryDBPathExists());
  // Purging again finds nothing and keeps the record.
  RecordingOperationWindow again;
  PurgeDatabase(again);
  EXPECT_EQ(RecordValue("Path"), Database());
}

TEST_F(OperationsTest, DestroyingWithTheBoxCheckedRemovesTheWholeCuratorKey) {
  BackUp("a backup");
  ASSERT_TRUE(WebClippingsRegExists());
  RecordingOperationWindow window;
  DestroyDatabase(true, window);
  RegistryKey user;
  user.Open(HKEY_CURRENT_USER, nullptr, KEY_READ);
  EXPECT_FALSE(user.KeyPathExists("Software\\Orvale\\Curator"));
  EXPECT_FALSE(Exists(Database()));
  // The clippings folder and the backup stay.
  EXPECT_TRUE(Exists(Backups() + "/a backup/" + kBackupPropsFile));
  // A folder deleted by hand: the destruction finds nothing and removes the record.
  ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Database(), false));
  RecordingOperationWindow byHand;
  DestroyDatabase(false, byHand);
  EXPECT_FALSE(PrimaryDBRegExists());
}

// A session open elsewhere: each operation names it in the notice, and nothing changes.
TEST_F(OperationsTest, ASessionOpenElsewhereIsNamedAndNothingChanges) {
  const std::vector<std::string> tree = Tree();
  tamsel::testing::ChildProcess holder(SESSION_HOLDER_PATH, {"Clip Holder"});
  ASSERT_EQ(holder.ReadLine(), "open");
  CreateDirectories(Backups());
  struct Case {
    const char* caption;
    std::function<void(OperationWindow&)> run;
  } cases[] = {
      {"Unable to back up the database.",
       [&](OperationWindow& w) { BackUpDatabase(Backups(), "in use", w); }},
      {"Unable to destroy the database.", [&](OperationWindow& w) { PurgeDatabase(w); }},
      {"Unable to destroy the database.", [&](OperationWindow& w) { DestroyDatabase(true, w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    tamsel::testing::RemoveTree(Popups());
    RecordingOperationWindow window;
    EXPECT_THROW(c.run(window), CancelException);
    const std::string shown = Shown();
    EXPECT_THAT(shown, ::testing::StartsWith(std::string(c.caption) + "\n0x10\n"));
    EXPECT_THAT(shown, HasSubstr("<li>Clip Holder</li>"));
    EXPECT_TRUE(window.states.empty());
  }
  holder.CloseInput();
  EXPECT_TRUE(holder.Wait());
  EXPECT_TRUE(PrimaryDBRegExists());
  EXPECT_FALSE(Exists(Backups() + "/in use"));
  StopServer();
  EXPECT_EQ(Tree(), tree);
}

// The store does not boot while the administration holds the database lock, and does once it
// lets go; the administration does not get it while a store holds it.
TEST_F(OperationsTest, TheStoreAndTheAdministrationShareTheDatabaseLock) {
  {
    std::unique_ptr<FileLock> hold = HoldDatabase(true, 0);
    ASSERT_TRUE(hold);
    EXPECT_TRUE(Tree().empty());
  }
  Face<ICurator> server = Server();
  ASSERT_FALSE(server.IsEmpty());
  Face<ICategory> root;
  ASSERT_EQ(server->GetRootCategory(&root.p), S_OK);
  EXPECT_FALSE(HoldDatabase(true, 0));
  root.Release();
  server.Release();
  StopServer();
  EXPECT_TRUE(HoldDatabase(true, 0));
  EXPECT_FALSE(Tree().empty());
}

TEST_F(OperationsTest, OneWizardPerUserAtATime) {
  WizardLock first;
  EXPECT_TRUE(first.Held());
  WizardLock second;
  EXPECT_FALSE(second.Held());
}

// A backup that cannot copy every file, or of a folder that does not hold what a database holds,
// fails: no folder under its name, no hidden copy, no "Last backup", and a message about the
// backup.
TEST_F(OperationsTest, ABackupMissingAFileFailsAndLeavesNothing) {
  StopServer();
  const FolderPicture database = PictureOf(Database());
  const std::string victim = Database() + "/" + database.rbegin()->first;
  const std::string notADatabase =
      "The folder \"" + Database() + "\" does not look like a category database (it holds ";
  struct Case {
    const char* what;
    std::function<void(RecordingOperationWindow&)> arrange;
    std::string message;
  } cases[] = {
      {"a file gone while the backup runs",
       [&](RecordingOperationWindow& w) {
         w.onItem = [&](const std::string& item) {
           if (w.items.size() == 3) unlink(victim.c_str());
           (void)item;
         };
       },
       "The database could not be backed up:  copying the file"},
      {"a FIFO in the database folder",
       [&](RecordingOperationWindow&) { mkfifo((Database() + "/pipe").c_str(), 0600); },
       notADatabase + "\"pipe\""},
      {"a FIFO in a private folder of the database",
       [&](RecordingOperationWindow&) {
         const std::string inner = Database() + "/X{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";
         CreateDirectories(inner);
         mkfifo((inner + "/pipe").c_str(), 0600);
       },
       notADatabase + "\"X{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}/pipe\""},
      {"a description in the database folder",
       [&](RecordingOperationWindow&) {
         WriteFileAtomically(Database() + "/" + kBackupPropsFile, "<database-backup/>");
       },
       notADatabase + "\"" + kBackupPropsFile + "\""},
  };
  CreateDirectories(Backups());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePicture(Database(), database);
    RecordingOperationWindow window;
    c.arrange(window);
    EXPECT_THROW(BackUpDatabase(Backups(), "failed", window), OperationFailed);
    EXPECT_FALSE(Exists(Backups() + "/failed"));
    EXPECT_FALSE(Exists(BackupCopyFolder(Backups(), "failed")));
    EXPECT_FALSE(LastBackupExists());
    EXPECT_FALSE(ObjectStoresKey().HasValue("Backup being made"));
    ASSERT_EQ(window.messages.size(), 1u);
    EXPECT_THAT(window.messages[0], ::testing::StartsWith(c.message));
    EXPECT_THAT(window.messages[0], ::testing::Not(HasSubstr("restoring")));
  }
}

TEST_F(OperationsTest, ABackupNameMustBeOneNewFolderOutsideTheDatabase) {
  CreateDirectories(Backups() + "/taken");
  WriteFileAtomically(Backups() + "/taken/mine.txt", "kept");
  struct Case {
    std::string parent, name, message;
  } cases[] = {
      {Backups(), "", kStrBackupNameInvalid},
      {Backups(), ".", kStrBackupNameInvalid},
      {Backups(), "..", kStrBackupNameInvalid},
      {Backups(), "a/b", kStrBackupNameInvalid},
      {Backups(), "taken",
       "A folder named \"taken\" exists already in the parent folder;  please choose another "
       "name."},
      {home() + "/nowhere", "x",
       "The parent folder \"" + home() + "/nowhere\" doesn't exist;  please choose another."},
      {Database(), "inside", kStrFoldersNest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parent + " / " + c.name);
    EXPECT_EQ(WhyNotABackupTarget(c.parent, c.name), c.message);
    RecordingOperationWindow window;
    EXPECT_THROW(BackUpDatabase(c.parent, c.name, window), OperationFailed);
    EXPECT_THAT(window.messages, ElementsAre(c.message));
    EXPECT_TRUE(window.states.empty());
  }
  EXPECT_FALSE(LastBackupExists());
  EXPECT_EQ(PictureOf(Backups() + "/taken").size(), 1u);
  EXPECT_FALSE(Exists(Database() + "/inside"));
}

// Nothing of the database goes before a complete, checked copy is in place: a backup that
// vanishes while it is copied, or a Cancel, leave it as it was.
TEST_F(OperationsTest, ARestorationThatCannotCompleteLeavesTheDatabaseWhole) {
  const std::string backup = BackUp("to restore");
  const FolderPicture backupPicture = PictureOf(backup);
  AddCategories("After ", 1);
  StopServer();
  const FolderPicture database = PictureOf(Database());
  const std::string id = RecordValue("GUID");
  const std::string victim = backup + "/" + backupPicture.rbegin()->first;
  struct Case {
    const char* what;
    std::function<void(RecordingOperationWindow&)> arrange;
    bool cancelled;
    std::string message;
  } cases[] = {
      {"a backup file gone while it is copied",
       [&](RecordingOperationWindow& w) {
         w.onItem = [&](const std::string&) {
           if (w.items.size() == 4) unlink(victim.c_str());
         };
       },
       false, "Copying the file"},
      {"Cancel while the copy is made", [](RecordingOperationWindow& w) { w.cancelAfterItems = 5; },
       true, ""},
      {"the backup gone before the work started",
       [&](RecordingOperationWindow&) { tamsel::testing::RemoveTree(backup); }, false,
       kStrBackupFolderMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePicture(backup, backupPicture);
    RestoreRequest request = RequestFor(backup);
    RecordingOperationWindow window;
    c.arrange(window);
    if (c.cancelled) {
      EXPECT_THROW(RestoreDatabase(request, window), CancelException);
      EXPECT_TRUE(window.messages.empty());
    } else {
      EXPECT_THROW(RestoreDatabase(request, window), OperationFailed);
      ASSERT_EQ(window.messages.size(), 1u);
      EXPECT_THAT(window.messages[0], ::testing::StartsWith(c.message));
    }
    EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
    EXPECT_EQ(RecordValue("GUID"), id);
    ExpectNoLeftovers(Database());
  }
}

// What the restoration refuses to take for a backup, and the message it shows.
TEST_F(OperationsTest, ABackupIsTakenOnlyWithADescriptionOfVersionOneAndARealId) {
  const std::string backup = BackUp("model");
  const FolderPicture model = PictureOf(backup);
  const std::string id = RecordValue("GUID");
  auto withProps = [&](const std::string& name, const std::string& props,
                       const char* file = kBackupPropsFile) {
    const std::string folder = Backups() + "/" + name;
    FolderPicture picture = model;
    picture.erase(kBackupPropsFile);
    picture[file] = {props};
    WritePicture(folder, picture);
    return folder;
  };
  auto propsWith = [&](const std::string& version, const std::string& backupId) {
    std::string text = "<database-backup>\n";
    if (!version.empty()) text += "\t<props-version>" + version + "</props-version>\n";
    return text + "\t<database-ID>" + backupId + "</database-ID>\n</database-backup>\n";
  };
  const std::string other = "{11111111-2222-3333-4444-555555555555}";
  struct Case {
    std::string folder, message, id;
  } cases[] = {
      {backup, "", id},
      {withProps("version 2", propsWith("2", id)), kStrBackupVersionUnreadable, ""},
      {withProps("no version", propsWith("", id)), kStrBackupVersionUnreadable, ""},
      {withProps("null id", propsWith("1", "{00000000-0000-0000-0000-000000000000}")),
       kStrBackupPropsUnrecognizable, ""},
      {withProps("no id", propsWith("1", "my database")), kStrBackupPropsUnrecognizable, ""},
      {withProps("not xml", "database-backup"), kStrBackupPropsUnrecognizable, ""},
      {withProps("older", "Version 1\r\nPrimary\r\nOld one\r\n" + other + "\r\n",
                 kRegistryPartFile),
       "", other},
      {withProps("older in lower case", "version 1\nPrimary\nOld one\n" + other + "\n",
                 kRegistryPartFile),
       kStrBackupPropsUnrecognizable, ""},
      {Database(), kStrIsDatabaseFolder, ""},
      {home() + "/nothing here", kStrBackupFolderMissing, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    GUID found = GUID_NULL;
    EXPECT_EQ(CheckChosenBackup(c.folder, &found), c.message);
    if (!c.id.empty()) {
      EXPECT_EQ(guid(found).AsString(), c.id);
    }
  }
  // Both descriptions: the older one is read.
  const std::string both = withProps("both", model.at(kBackupPropsFile).bytes);
  WriteFileAtomically(both + "/" + kRegistryPartFile, "Version 1\nPrimary\n\n" + other + "\n");
  GUID found = GUID_NULL;
  EXPECT_EQ(CheckChosenBackup(both, &found), "");
  EXPECT_EQ(guid(found).AsString(), other);
  // Anything but the store's files and a description: no backup.
  WriteFileAtomically(backup + "/notes.txt", "mine");
  EXPECT_EQ(CheckChosenBackup(backup, &found), kStrNotABackup);
  CreateDirectories(Database() + "/inner");
  EXPECT_EQ(CheckChosenBackup(Database() + "/inner", &found), kStrFoldersNest);
}

// Purge, destruction and restoration touch only a folder that looks like a database; the record
// stays when they refuse.
TEST_F(OperationsTest, OnlyAFolderThatLooksLikeADatabaseIsRemovedOrReplaced) {
  StopServer();
  const std::string backup = BackUp("a backup");
  const std::string link = home() + "/link to the database";
  ASSERT_EQ(symlink(Database().c_str(), link.c_str()), 0);
  const std::string mixed = home() + "/mixed";
  CreateDirectories(mixed);
  WriteFileAtomically(mixed + "/notes.txt", "mine");
  const std::string id = RecordValue("GUID");
  const RestoreRequest request = RequestFor(backup);
  // The home and the root hold the backup too: the restoration refuses them for that first.
  for (const std::string& folder :
       {link, mixed, DataFolder(), DocumentsFolder(), home(), std::string("/")}) {
    SCOPED_TRACE(folder);
    WritePrimaryDBRecord(guid(id), "The category database of the current user.", folder);
    const bool holdsTheTest = folder == home() || folder == "/";
    const FolderPicture before = holdsTheTest ? FolderPicture() : PictureOf(folder);
    const std::function<void(OperationWindow&)> operations[] = {
        [](OperationWindow& w) { PurgeDatabase(w); },
        [](OperationWindow& w) { DestroyDatabase(true, w); },
        [&](OperationWindow& w) { RestoreDatabase(request, w); },
        [&](OperationWindow& w) { BackUpDatabase(Backups(), "of no database", w); },
    };
    for (const auto& operation : operations) {
      RecordingOperationWindow window;
      EXPECT_THROW(operation(window), OperationFailed);
      ASSERT_EQ(window.messages.size(), 1u);
      if (!holdsTheTest || window.messages[0] != kStrFoldersNest) {
        EXPECT_THAT(window.messages[0], HasSubstr("does not look like a category database"));
      }
      EXPECT_EQ(RecordValue("Path"), folder);
      EXPECT_EQ(RecordValue("GUID"), id);
    }
    if (!holdsTheTest) {
      EXPECT_TRUE(SamePicture(PictureOf(folder), before));
    }
  }
  EXPECT_FALSE(Exists(Backups() + "/of no database"));
  EXPECT_TRUE(Exists(Database() + "/store.journal"));
}

// The wizards' check when they open: a recorded folder that does not look like a database is
// refused with a message before any server is started on it, and nothing is written into it.
TEST_F(OperationsTest, AFolderThatIsNoDatabaseIsRefusedBeforeAServerStartsOnIt) {
  StopServer();
  const std::string id = RecordValue("GUID");
  const std::string mine = home() + "/my folder";
  CreateDirectories(mine);
  WriteFileAtomically(mine + "/notes.txt", "mine");
  CreateDirectories(DocumentsFolder());
  for (const std::string& folder : {mine, DocumentsFolder()}) {
    SCOPED_TRACE(folder);
    WritePrimaryDBRecord(guid(id), "The category database of the current user.", folder);
    const FolderPicture before = PictureOf(folder);
    for (const std::string action :
         {"back up the database", "restore the database", "destroy the database"}) {
      SCOPED_TRACE(action);
      tamsel::testing::RemoveTree(Popups());
      EXPECT_FALSE(StopServerUnlessInUse(action));
      EXPECT_THAT(Shown(), ::testing::StartsWith("Unable to " + action + ".\n0x30\n"));
      EXPECT_THAT(Shown(), HasSubstr("does not look like a category database"));
      EXPECT_TRUE(SamePicture(PictureOf(folder), before));
    }
  }
  // The database itself is taken.
  WritePrimaryDBRecord(guid(id), "The category database of the current user.", Database());
  EXPECT_TRUE(StopServerUnlessInUse("back up the database"));
}

// The private folders of web envelopes are part of the database: a database that holds them is
// backed up, restored over and into, purged and destroyed with them. Anything else in it, or a
// link or special file inside them, makes a folder no database.
TEST_F(OperationsTest, ADatabaseWithPrivateFoldersBacksUpRestoresAndIsRemoved) {
  const std::vector<std::string> tree = Tree();
  ASSERT_FALSE(tree.empty());
  const std::string clip = Database() + "/X{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}";
  CreateDirectories(clip + "/images");
  WriteFileAtomically(clip + "/index.htm", "<p>A clipped page</p>");
  WriteFileAtomically(clip + "/images/photo.png", "png");
  CreateDirectories(Database() + "/X{11111111-2222-3333-4444-555555555555}");
  const FolderPicture database = PictureOf(Database());

  const std::string backup = BackUp("with private folders");
  FolderPicture copied = PictureOf(backup);
  copied.erase(kBackupPropsFile);
  EXPECT_TRUE(SamePicture(copied, database));
  GUID id = GUID_NULL;
  EXPECT_EQ(CheckChosenBackup(backup, &id), "");

  RecordingOperationWindow over;
  RestoreDatabase(RequestFor(backup), over);
  EXPECT_THAT(over.states, ElementsAre(kRestoreCopying, kRestoreRemoving, kRestoreDone));
  EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
  ExpectNoLeftovers(Database());

  RecordingOperationWindow purging;
  PurgeDatabase(purging);
  EXPECT_TRUE(purging.messages.empty()) << purging.messages.front();
  EXPECT_FALSE(Exists(Database()));
  ExpectNoLeftovers(Database());

  RecordingOperationWindow into;
  RestoreDatabase(RequestFor(backup), into);
  EXPECT_THAT(into.states, ElementsAre(kRestoreCopying, kRestoreDone));
  EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
  EXPECT_EQ(Tree(), tree);

  RecordingOperationWindow destroying;
  DestroyDatabase(false, destroying);
  EXPECT_TRUE(destroying.messages.empty()) << destroying.messages.front();
  EXPECT_FALSE(Exists(Database()));
  EXPECT_FALSE(PrimaryDBRegExists());

  // What the rule refuses.
  const std::string folder = home() + "/rule";
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool taken;
  } cases[] = {
      {"private folders with files and folders", [] {}, true},
      {"a private folder's name as a file",
       [&] { WriteFileAtomically(folder + "/X{21111111-2222-3333-4444-555555555555}", ""); },
       false},
      {"another letter before the GUID",
       [&] { CreateDirectories(folder + "/Y{21111111-2222-3333-4444-555555555555}"); }, false},
      {"a folder of another name", [&] { CreateDirectories(folder + "/images"); }, false},
      {"a link in a private folder",
       [&] { symlink("/", (folder + "/X{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}/up").c_str()); },
       false},
      {"a link as a private folder",
       [&] {
         symlink(home().c_str(), (folder + "/X{21111111-2222-3333-4444-555555555555}").c_str());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePicture(folder, database);
    c.arrange();
    EXPECT_EQ(WhyNotADatabaseFolder(folder).empty(), c.taken) << WhyNotADatabaseFolder(folder);
  }
}

// An operation never removes a folder it did not make: a folder under one of the names its work
// uses is refused with a message and kept whole, and the database stays as it was.
TEST_F(OperationsTest, AFolderInTheWayOfTheWorkIsRefusedAndKeptWhole) {
  const std::string backup = BackUp("to restore");
  StopServer();
  const FolderPicture database = PictureOf(Database());
  const std::string id = RecordValue("GUID");
  auto inTheWay = [&](const std::string& folder) {
    WritePicture(folder, {{"mine.txt", {"the user's"}}, {"inner/", {}}});
  };
  const FolderPicture theUsers = {{"mine.txt", {"the user's"}}, {"inner/", {}}};
  struct Case {
    std::string folder;
    std::function<void(OperationWindow&)> run;
  };
  std::vector<Case> cases;
  for (const std::string& sibling : MarkedSiblings(Database()))
    cases.push_back({sibling, [&](OperationWindow& w) { RestoreDatabase(RequestFor(backup), w); }});
  cases.push_back({MarkedSibling(Database(), SiblingMark::kRemoving),
                   [](OperationWindow& w) { PurgeDatabase(w); }});
  cases.push_back({MarkedSibling(Database(), SiblingMark::kRemoving),
                   [](OperationWindow& w) { DestroyDatabase(false, w); }});
  cases.push_back({BackupCopyFolder(Backups(), "another"),
                   [&](OperationWindow& w) { BackUpDatabase(Backups(), "another", w); }});
  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchanged" : "two renames");
    SetFolderExchangeForTesting(exchange);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.folder);
      inTheWay(c.folder);
      RecordingOperationWindow window;
      EXPECT_THROW(c.run(window), OperationFailed);
      ASSERT_EQ(window.messages.size(), 1u);
      EXPECT_THAT(window.messages[0], HasSubstr("\"" + c.folder + "\" is in the way"));
      EXPECT_EQ(PictureOf(c.folder), theUsers);
      EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
      EXPECT_EQ(RecordValue("GUID"), id);
      tamsel::testing::RemoveTree(c.folder);
    }
  }
  SetFolderExchangeForTesting(true);
  // Into no database: the copy's name beside the new folder.
  RecordingOperationWindow destroying;
  DestroyDatabase(false, destroying);
  const std::string copy = MarkedSibling(NewDatabase(), SiblingMark::kRestoreCopy);
  inTheWay(copy);
  RecordingOperationWindow window;
  EXPECT_THROW(RestoreDatabase(RequestFor(backup), window), OperationFailed);
  EXPECT_EQ(PictureOf(copy), theUsers);
  EXPECT_FALSE(Exists(NewDatabase()));
  EXPECT_FALSE(PrimaryDBRegExists());
}

// A crash between the two renames of a restoration: the record's readers put the restored copy
// in place before they count the database as missing; the next operation removes the rest.
TEST_F(OperationsTest, ASwapCutShortIsFinishedAndLeftoversGoAtTheNextOperation) {
  StopServer();
  const FolderPicture database = PictureOf(Database());
  const std::string replaced = MarkedSibling(Database(), SiblingMark::kReplaced);
  const std::string ready = MarkedSibling(Database(), SiblingMark::kRestoreReady);
  ASSERT_EQ(rename(Database().c_str(), replaced.c_str()), 0);
  WritePicture(ready, database);
  ASSERT_TRUE(PrimaryDBPathExists());
  EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
  EXPECT_FALSE(Exists(ready));
  EXPECT_TRUE(Exists(replaced));
  // A leftover that holds something the store did not make is left alone.
  const std::string removing = MarkedSibling(Database(), SiblingMark::kRemoving);
  CreateDirectories(removing);
  WriteFileAtomically(removing + "/notes.txt", "mine");
  BackUp("after the crash");
  EXPECT_FALSE(Exists(replaced));
  EXPECT_TRUE(Exists(removing + "/notes.txt"));
}

// The files a pass cannot delete are offered again; Retry deletes them, Cancel ends the removal.
TEST_F(OperationsTest, FilesThatCannotBeDeletedAreOfferedForARetry) {
  const std::string folder = home() + "/to remove";
  const std::string stuck = folder + "/inner/stuck";
  CreateDirectories(folder + "/inner");
  WriteFileAtomically(folder + "/loose", "a");
  WriteFileAtomically(stuck, "b");
  // Root deletes anything in a folder it cannot write: the file is made immutable instead.
  const bool root = geteuid() == 0;
  auto hold = [&](bool held) {
    if (!root) return chmod((folder + "/inner").c_str(), held ? 0500 : 0700) == 0;
    const int fd = open(stuck.c_str(), O_RDONLY);
    int flags = 0;
    const bool done =
        fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
        ioctl(fd, FS_IOC_SETFLAGS,
              &(flags = held ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
    if (fd >= 0) close(fd);
    return done;
  };
  if (!hold(true)) GTEST_SKIP() << "the file system cannot keep a file from being deleted";
  RecordingOperationWindow cancelling;
  EXPECT_THROW(RemoveFolderWithRetries(folder, cancelling, 2), CancelException);
  EXPECT_THAT(cancelling.retryLists, ElementsAre(ElementsAre(stuck)));
  EXPECT_THAT(cancelling.retryMessages, ElementsAre(kStrRemovalFailed));
  EXPECT_FALSE(Exists(folder + "/loose"));
  EXPECT_TRUE(Exists(stuck));

  RecordingOperationWindow retrying;
  retrying.retry = [&](const FileList&) { return hold(false); };
  RemoveFolderWithRetries(folder, retrying, 2);
  EXPECT_EQ(retrying.retryLists.size(), 1u);
  EXPECT_FALSE(Exists(folder));
  hold(false);
}

}  // namespace
}  // namespace admintest
