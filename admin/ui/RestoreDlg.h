// RestoreDlg: the restoration wizard ("Category Database Restoration"). The user chooses the backup
// to restore and, when there is no database, the parents of the database and clippings folders;
// the wizard shows the copy, the removal of the database it replaces (DatabaseRestore.h) and, at
// the end, Close. Cancel stays enabled while the copy is made. Opening it stops the server, or,
// while a client holds a session, names the programs to close and ends the wizard.
#pragma once

#include <string>

#include "Common/COM/Face.h"
#include "admin/ui/OperationDlg.h"
#include "platform/base/guid.h"

class RestoreDlg final : public OperationDlg {
 public:
  // Its states: a database exists (1, 5), none (6), removing (2), copying (3, 7), done (4, 8).
  static constexpr int kDatabaseExists = 5;
  static constexpr int kNoDatabase = 6;

  static constexpr int kIntroId = 230;
  static constexpr int kFirstHeadingId = 8017;
  static constexpr int kFirstLineId = 8018;
  static constexpr int kDatabaseParentId = 227;
  static constexpr int kChangeDatabaseId = 8001;
  static constexpr int kClippingsLineId = 8028;
  static constexpr int kClippingsParentId = 231;
  static constexpr int kChangeClippingsId = 8027;
  static constexpr int kRemovedItemId = 8006;
  static constexpr int kRemovalProgressId = 8009;
  static constexpr int kSecondHeadingId = 8010;
  static constexpr int kSecondLineId = 8011;
  static constexpr int kBackupId = 228;
  static constexpr int kChooseBackupId = 8003;
  static constexpr int kCopiedItemId = 8016;
  static constexpr int kCopyProgressId = 8013;

  // The backup starts as "Last backup" when it is recorded; the database's parent as the
  // application-data folder, the clippings' as in DatabaseFolders.h.
  RestoreDlg();

  // The new database's folder (its parent and "Category database", with nothing between) and the
  // clippings folder.
  std::string GetNewDatabaseFolder() const;
  std::string GetClippingsFolder() const;

  std::string backupFolder;
  GUID backupId{};
  std::string databaseParent;
  std::string clippingsParent;

 protected:
  void OnCreated() override;
  void UpdateTexts() override;
  int ProgressBarId() const override;
  int ItemTextId() const override;
  BOOL OnCmdMsg(UINT id, int code) override;

 private:
  void ChooseBackup();
  // The database folder the restoration acts on; *recorded tells whether the record names it
  // (else it is the new database's folder).
  std::string DatabaseFolder(bool* recorded) const;

  Face<IMarkupKnob> intro_, firstHeading_, firstLine_, secondHeading_, secondLine_;
};
