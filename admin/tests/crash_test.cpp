// A crash at any moment of a backup, restoration, purge or destruction: the helper that runs the
// operation is killed (SIGKILL) at random moments spread over its run, and after each kill the
// database path holds the whole old or the whole new database (none after a purge or
// destruction), which the real server opens and lists; the record agrees with it, and a database
// restored where there was none has its clippings folder recorded; a folder under a backup's name
// is a complete backup. The next operation removes what the crash left. The
// helper is also killed at chosen steps: before each registry write, before each folder move.
#include <signal.h>
#include <unistd.h>

#include <QUrl>
#include <algorithm>
#include <random>

#include "Common/COM/guid.h"
#include "Common/files/DatabaseSiblings.h"
#include "admin/shared/DatabaseBackup.h"
#include "admin/tests/database_fixture.h"
#include "platform/web/browser/clipping_pages.h"

namespace admintest {
namespace {

constexpr int kKills = 8;

class CrashTest : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    if (HasFatalFailure()) return;
    AddCategories("Clip folder ", 40);
    StopServer();
    CreateDirectories(Backups());
    std::random_device device;
    seed_ = device();
    random_.seed(seed_);
  }

  std::string Backups() const { return home() + "/backups"; }
  std::string NewDatabase() const { return home() + "/data/Category database"; }

  // Runs the helper, killed after it printed `lines` lines and a pause of up to 3 ms; false when
  // it ended by itself first.
  static bool RunKilled(const std::vector<std::string>& args, int lines, int pauseMicros) {
    tamsel::testing::ChildProcess helper(OPERATION_HELPER_PATH, args);
    for (int i = 0; i < lines; ++i)
      if (!helper.ReadLine()) break;
    usleep(static_cast<useconds_t>(pauseMicros));
    const bool ran = kill(helper.pid(), SIGKILL) == 0 && !helper.Wait(0);
    helper.Wait();
    return ran;
  }

  // The lines an uninterrupted run prints.
  static int LinesOf(const std::vector<std::string>& args) {
    const ProgramRun run = RunHelper(args);
    EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines.back(), "done");
    return static_cast<int>(run.lines.size());
  }

  // Kill points: the i-th of kKills lies at a random line of the i-th part of the run, with a
  // random pause after it.
  std::pair<int, int> KillPoint(int i, int lines) {
    std::uniform_int_distribution<int> line(i * lines / kKills, (i + 1) * lines / kKills);
    std::uniform_int_distribution<int> pause(0, 3000);
    return {line(random_), pause(random_)};
  }

  // The record's GUID; empty without a record (or one a crash cut short before its GUID).
  static std::string RecordGuid() {
    if (!PrimaryDBRegExists()) return std::string();
    RegistryKey record = OpenPrimaryDBKey(KEY_READ);
    return record.HasValue("GUID") ? record.GetString("GUID") : std::string();
  }

  // Where a restoration into no database puts the clippings folder.
  std::string NewClippings() const { return home() + "/clips/ArkClippings"; }

  // A backup "restored" of the database, and what a restoration of it into no database must give;
  // the database and its record are then gone.
  struct RestorationIntoNoDatabase {
    std::string backup;
    FolderPicture restored;  // the backup without its description
    std::vector<std::string> tree;
    std::string id;
    std::vector<std::string> args;  // the helper's restoration
  };
  RestorationIntoNoDatabase BackUpAndDestroy() {
    RestorationIntoNoDatabase r;
    EXPECT_EQ(RunHelper({"backup", Backups(), "restored"}).exitCode, 0);
    r.backup = Backups() + "/restored";
    r.restored = PictureOf(r.backup);
    r.restored.erase(kBackupPropsFile);
    r.tree = Tree();
    r.id = RecordGuid();
    r.args = {"restore", r.backup, NewDatabase(), NewClippings()};
    DestroyNew();
    tamsel::testing::RemoveTree(Database());
    return r;
  }
  // No record (nor clippings folder recorded), and nothing where a restoration puts the database
  // and the clippings.
  void DestroyNew() {
    DeletePrimaryDBRecord(true);
    tamsel::testing::RemoveTree(NewDatabase());
    tamsel::testing::RemoveTree(home() + "/clips");
  }

  // The restored database runs with its clippings folder: recorded, there, and a page in it is
  // known as a clipping by the web view, which confines it.
  void ExpectClippingsRecorded() {
    ASSERT_TRUE(WebClippingsRegExists());
    EXPECT_EQ(WebClippingsPath(), NewClippings());
    EXPECT_TRUE(std::filesystem::is_directory(NewClippings()));
    const std::string page = NewClippings() + "/A clipping/index.htm";
    CreateDirectories(NewClippings() + "/A clipping");
    ASSERT_TRUE(WriteFileAtomically(page, "<p>clipped</p>"));
    EXPECT_TRUE(IsClippingPage(QUrl::fromLocalFile(QString::fromStdString(page))));
  }

  uint32_t seed_ = 0;
  std::mt19937 random_;
};

TEST_F(CrashTest, BackupLeavesNoFolderUnderItsNameButAWholeBackup) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  const std::vector<std::string> tree = Tree();
  const FolderPicture database = PictureOf(Database());
  const std::string id = RecordGuid();
  const int lines = LinesOf({"backup", Backups(), "measured"});
  int whole = 0;
  for (int i = 0; i < kKills; ++i) {
    const std::string name = "killed " + std::to_string(i);
    const std::string target = Backups() + "/" + name;
    const std::string lastBefore = LastBackupPath();
    const auto [line, pause] = KillPoint(i, lines);
    SCOPED_TRACE("killed after line " + std::to_string(line) + " and " + std::to_string(pause) +
                 " us");
    RunKilled({"backup", Backups(), name}, line, pause);
    EXPECT_TRUE(SamePicture(PictureOf(Database()), database));
    EXPECT_EQ(RecordGuid(), id);
    if (Exists(target)) {
      FolderPicture backup = PictureOf(target);
      EXPECT_EQ(backup[kBackupPropsFile].bytes,
                BackupPropsText("Primary", "The category database of the current user.", guid(id),
                                Database()));
      backup.erase(kBackupPropsFile);
      EXPECT_TRUE(SamePicture(backup, database));
      EXPECT_EQ(TreeOfBackup(target), tree);
      EXPECT_TRUE(LastBackupPath() == lastBefore || LastBackupPath() == target);
      ++whole;
    } else {
      EXPECT_EQ(LastBackupPath(), lastBefore);
    }
  }
  // The next backup removes the hidden copy a crash left.
  EXPECT_EQ(LinesOf({"backup", Backups(), "after the kills"}), lines);
  for (const auto& entry : std::filesystem::directory_iterator(Backups()))
    EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
  EXPECT_EQ(Tree(), tree);
  RecordProperty("whole backups", whole);
}

TEST_F(CrashTest, RestorationLeavesTheOldOrTheNewDatabase) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  ASSERT_EQ(RunHelper({"backup", Backups(), "restored"}).exitCode, 0);
  const std::string backup = Backups() + "/restored";
  FolderPicture restored = PictureOf(backup);
  restored.erase(kBackupPropsFile);
  const std::vector<std::string> newTree = Tree();
  AddCategories("Added after the backup ", 5);
  StopServer();
  const FolderPicture old = PictureOf(Database());
  const std::vector<std::string> oldTree = Tree();
  const std::string id = RecordGuid();
  ASSERT_NE(oldTree, newTree);

  for (bool exchange : {true, false}) {
    SCOPED_TRACE(exchange ? "exchanged" : "two renames");
    std::vector<std::string> args = {"restore", backup, NewDatabase()};
    if (!exchange) args.insert(args.begin(), "--no-exchange");
    WritePicture(Database(), old);
    const int lines = LinesOf(args);
    int olds = 0, news = 0;
    for (int i = 0; i < kKills; ++i) {
      WritePicture(Database(), old);
      const auto [line, pause] = KillPoint(i, lines);
      SCOPED_TRACE("killed after line " + std::to_string(line) + " and " + std::to_string(pause) +
                   " us");
      RunKilled(args, line, pause);
      ASSERT_TRUE(PrimaryDBPathExists());  // a swap cut short is finished here
      const FolderPicture now = PictureOf(Database());
      EXPECT_TRUE(now == old || SamePicture(now, restored));
      EXPECT_EQ(RecordGuid(), id);
      EXPECT_EQ(Tree(), now == old ? oldTree : newTree);
      ++(now == old ? olds : news);
    }
    // The kills spread over the run: the first ones came before the swap, the last ones after.
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
    WritePicture(Database(), old);
    EXPECT_EQ(LinesOf(args), lines);
    for (const std::string& sibling : MarkedSiblings(Database()))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }
}

TEST_F(CrashTest, RestorationWithoutADatabaseLeavesNoneOrTheBackupsDatabase) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  const auto [backup, restored, tree, id, args] = BackUpAndDestroy();
  if (HasFailure()) return;
  auto destroy = [&] { DestroyNew(); };
  const int lines = LinesOf(args);
  for (int i = 0; i < kKills; ++i) {
    destroy();
    const auto [line, pause] = KillPoint(i, lines);
    SCOPED_TRACE("killed after line " + std::to_string(line) + " and " + std::to_string(pause) +
                 " us");
    RunKilled(args, line, pause);
    if (PrimaryDBPathExists()) {
      EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), restored));
      EXPECT_EQ(RecordGuid(), id);
      ExpectClippingsRecorded();
      EXPECT_EQ(Tree(), tree);
    } else {
      EXPECT_FALSE(Exists(NewDatabase()));
      EXPECT_TRUE(RecordGuid().empty() || RecordGuid() == id);
    }
  }
}

TEST_F(CrashTest, PurgeAndDestructionLeaveTheWholeDatabaseOrNone) {
  SCOPED_TRACE("seed " + std::to_string(seed_));
  const FolderPicture old = PictureOf(Database());
  const std::vector<std::string> tree = Tree();
  const std::string id = RecordGuid();
  for (const char* verb : {"purge", "destroy"}) {
    SCOPED_TRACE(verb);
    const bool destroy = std::string(verb) == "destroy";
    auto reset = [&] {
      WritePicture(Database(), old);
      ASSERT_TRUE(tamsel::testing::MakeDatabaseRecord(Database(), false));
      WritePrimaryDBRecord(guid(id), "The category database of the current user.", Database());
    };
    reset();
    const int lines = LinesOf({verb});
    for (int i = 0; i < kKills; ++i) {
      reset();
      const auto [line, pause] = KillPoint(i, lines);
      SCOPED_TRACE("killed after line " + std::to_string(line) + " and " + std::to_string(pause) +
                   " us");
      RunKilled({verb}, line, pause);
      if (Exists(Database())) {
        EXPECT_TRUE(SamePicture(PictureOf(Database()), old));
        EXPECT_EQ(RecordGuid(), id);
        EXPECT_EQ(Tree(), tree);
      } else if (!destroy) {
        EXPECT_EQ(RecordGuid(), id);
      } else {
        EXPECT_TRUE(RecordGuid().empty() || RecordGuid() == id);
      }
    }
    reset();
    EXPECT_EQ(LinesOf({verb}), lines);
    for (const std::string& sibling : MarkedSiblings(Database()))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }
}

// A kill at each registry write of a purge or destruction: the record is whole (a purge keeps
// it, Path and all) or, after a destruction, gone; the next start reads it as naming no database,
// and the next operation completes.
TEST_F(CrashTest, AKillAtEachRegistryWriteOfARemovalLeavesARecordThatReads) {
  const FolderPicture old = PictureOf(Database());
  const std::string id = RecordGuid();
  const std::string description = "The category database of the current user.";
  const std::string clippings = WebClippingsPath();
  auto reset = [&] {
    WritePicture(Database(), old);
    WritePrimaryDBRecord(guid(id), description, Database());
    SetWebClippingsPath(clippings);
  };
  const std::vector<std::string> verbs[] = {{"purge"}, {"destroy"}, {"destroy", "all"}};
  for (const std::vector<std::string>& verb : verbs) {
    SCOPED_TRACE(::testing::PrintToString(verb));
    reset();
    std::vector<std::string> counted = {"--steps"};
    counted.insert(counted.end(), verb.begin(), verb.end());
    const ProgramRun whole = RunHelper(counted);
    ASSERT_EQ(whole.exitCode, 0) << ::testing::PrintToString(whole.lines);
    const int writes =
        static_cast<int>(std::count(whole.lines.begin(), whole.lines.end(), "registry write"));
    ASSERT_GT(writes, 0);
    for (int write = 1; write <= writes; ++write) {
      SCOPED_TRACE("killed before registry write " + std::to_string(write));
      reset();
      std::vector<std::string> args = {"--kill-before-registry-write", std::to_string(write)};
      args.insert(args.end(), verb.begin(), verb.end());
      EXPECT_EQ(RunHelper(args).exitCode, -1);
      if (verb[0] == "purge" || PrimaryDBRegExists()) {
        ASSERT_TRUE(PrimaryDBRegExists());
        RegistryKey record = OpenPrimaryDBKey(KEY_READ);
        EXPECT_EQ(record.HasValue("GUID") ? record.GetString("GUID") : "", id);
        EXPECT_EQ(record.HasValue("Desc") ? record.GetString("Desc") : "", description);
        EXPECT_EQ(record.HasValue("Path") ? record.GetString("Path") : "", Database());
        EXPECT_FALSE(PrimaryDBPathExists());
      }
      EXPECT_FALSE(Exists(Database()));
      const ProgramRun next = RunHelper(verb);
      EXPECT_EQ(next.exitCode, 0) << ::testing::PrintToString(next.lines);
      for (const std::string& sibling : MarkedSiblings(Database()))
        EXPECT_FALSE(Exists(sibling)) << sibling;
    }
  }
}

// A restoration into no database killed at each folder move: once its copy was ready (the kill
// before the copy is put in place), the next start finishes it, with the backup's id and the
// clippings folder recorded; before that there is no database, and the next restoration
// completes.
TEST_F(CrashTest, ARestorationIntoNoDatabaseCutShortOnceItsCopyIsReadyIsFinishedAtTheNextStart) {
  const auto [backup, restored, tree, id, args] = BackUpAndDestroy();
  if (HasFailure()) return;
  auto destroy = [&] { DestroyNew(); };
  std::vector<std::string> counted = {"--steps"};
  counted.insert(counted.end(), args.begin(), args.end());
  const ProgramRun whole = RunHelper(counted);
  ASSERT_EQ(whole.exitCode, 0) << ::testing::PrintToString(whole.lines);
  const int moves = static_cast<int>(std::count(whole.lines.begin(), whole.lines.end(), "move"));
  ASSERT_GE(moves, 2);  // the copy made ready, then put in place
  for (int move = 1; move <= moves; ++move) {
    SCOPED_TRACE("killed before move " + std::to_string(move));
    destroy();
    std::vector<std::string> killed = {"--kill-before-move", std::to_string(move)};
    killed.insert(killed.end(), args.begin(), args.end());
    EXPECT_EQ(RunHelper(killed).exitCode, -1);
    const bool ready = Exists(MarkedSibling(NewDatabase(), SiblingMark::kRestoreReady));
    EXPECT_EQ(ready, move == moves);
    // The next start: whoever reads the record.
    EXPECT_EQ(PrimaryDBPathExists(), ready);
    if (ready) {
      EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), restored));
      EXPECT_EQ(RecordGuid(), id);
      ExpectClippingsRecorded();
      EXPECT_EQ(Tree(), tree);
    } else {
      EXPECT_FALSE(Exists(NewDatabase()));
      destroy();
      EXPECT_EQ(RunHelper(args).exitCode, 0);
      EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), restored));
      ExpectClippingsRecorded();
    }
    for (const std::string& sibling : MarkedSiblings(NewDatabase()))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }
}

// A restoration into no database killed at each registry write (all made before its copy is
// begun): the record reads as no database, or as the whole record with the backup's id, and a
// record that names the folder always has the clippings folder recorded beside it; the next
// restoration completes with both.
TEST_F(CrashTest, AKillAtEachRegistryWriteOfARestorationIntoNoDatabaseLeavesARecordThatReads) {
  const auto [backup, restored, tree, id, args] = BackUpAndDestroy();
  if (HasFailure()) return;
  std::vector<std::string> counted = {"--steps"};
  counted.insert(counted.end(), args.begin(), args.end());
  const ProgramRun whole = RunHelper(counted);
  ASSERT_EQ(whole.exitCode, 0) << ::testing::PrintToString(whole.lines);
  const int writes =
      static_cast<int>(std::count(whole.lines.begin(), whole.lines.end(), "registry write"));
  ASSERT_GE(writes, 4);  // the clippings folder's Path, then the record's GUID, Desc and Path
  for (int write = 1; write <= writes; ++write) {
    SCOPED_TRACE("killed before registry write " + std::to_string(write));
    DestroyNew();
    std::vector<std::string> killed = {"--kill-before-registry-write", std::to_string(write)};
    killed.insert(killed.end(), args.begin(), args.end());
    EXPECT_EQ(RunHelper(killed).exitCode, -1);
    // The next start: no ready copy was made, so there is no database.
    EXPECT_FALSE(PrimaryDBPathExists());
    EXPECT_FALSE(Exists(NewDatabase()));
    EXPECT_TRUE(RecordGuid().empty() || RecordGuid() == id);
    if (PrimaryDBPathRegExists()) {
      EXPECT_EQ(PrimaryDBPath().Text(), NewDatabase());
      ExpectClippingsRecorded();
    }
    const ProgramRun next = RunHelper(args);
    EXPECT_EQ(next.exitCode, 0) << ::testing::PrintToString(next.lines);
    EXPECT_TRUE(SamePicture(PictureOf(NewDatabase()), restored));
    EXPECT_EQ(RecordGuid(), id);
    ExpectClippingsRecorded();
    for (const std::string& sibling : MarkedSiblings(NewDatabase()))
      EXPECT_FALSE(Exists(sibling)) << sibling;
  }
}

}  // namespace
}  // namespace admintest
