// The texts of the administration that the shared code and the wizards both show, by their
// string-table numbers.
#pragma once

// 2: the retry list of a population.
inline constexpr char kStrRegistrationFailed[] =
    "The program files listed below couldn't register with the database.  Please try again, after "
    "restarting the computer if necessary.";
// 6: a component library that cannot be loaded (its path, the system's text).
inline constexpr char kStrLibraryNotLoaded[] =
    "The library \"%s\" could not be loaded;  the system returned the error \"%s\".";
// 13: population ended by a folder error (the error's text).
inline constexpr char kStrPopulationDirectoryError[] =
    "Populating the database failed with a directory error (%s).";

// 1: the retry list of a removal.
inline constexpr char kStrRemovalFailed[] =
    "The system did not allow the files listed below to be removed.  If a Tamsel program is still "
    "open, close it and Retry;  if not, restart the computer first.";
// 8: the title of the database parent's folder browser ("Category database").
inline constexpr char kStrChooseDatabaseParent[] =
    "A folder, \"%s\", will be created within the folder you select.  It will contain your object "
    "information.";
// 11: a restoration's database folder that cannot be made (the folder, the system's text).
inline constexpr char kStrDatabaseFolderNotMade[] =
    "The database directory (%s) could not be created (the error returned was \"%s\").";
// 17: population's retry list cancelled in the creation wizard.
inline constexpr char kStrCreationCancelled[] = "The database creation has been cancelled.";
// 22: an unexpected failure ("database creation", "backing up the database").
inline constexpr char kStrUndescribedError[] = "An undescribed error was caught while %s.";
// 23: the title of the backup parent's folder browser.
inline constexpr char kStrChooseBackupParent[] =
    "Choose a folder to hold the backup.  The database folder will be copied there.";
// 30: the title of the backup's folder browser in the restoration.
inline constexpr char kStrChooseBackup[] =
    "Below, choose the backup copy that you wish to restore to the database:";
// 31: a backup of another format version.
inline constexpr char kStrBackupVersionUnreadable[] =
    "The version (format) indicated in the backup is unreadable by this software;  perhaps it was "
    "made by a newer version.  The Restore operation cannot be completed.";
// 35, 36, 45, 46: why the folder browsers refuse a folder.
inline constexpr char kStrIsDatabaseFolder[] = "This directory is the database directory itself.";
inline constexpr char kStrNotABackup[] = "This directory is not a database backup.";
inline constexpr char kStrNotWritable[] = "This directory cannot be written to.";
inline constexpr char kStrNoSpace[] = "This disk has no space available.";
// 41: a file the restoration could not copy (the file, the system's text).
inline constexpr char kStrRestoreCopyFailed[] =
    "Copying the file \"%s\" into the database failed;  the system returned the error \"%s.\"  "
    "Feel free to try restoring again.";
// 42, 43: a backup's description that cannot be read or opened.
inline constexpr char kStrBackupPropsUnrecognizable[] =
    "The properties of the chosen backup folder were unrecognizable.\nPlease choose another backup "
    "folder.";
inline constexpr char kStrBackupPropsUnopenable[] =
    "The properties of the chosen backup folder can't be opened.\nPlease choose another backup "
    "folder.";
// 44: a database or clippings folder that creation cannot make (the system's text).
inline constexpr char kStrCreationFolderFailed[] =
    "Creating the database folder failed;  the system returned the error \n\"%s\" Please try "
    "again, perhaps with a different chosen folder.";
// 47: the title of the clippings parent's folder browser.
inline constexpr char kStrChooseClippingsParent[] =
    "Choose a folder to store the Web Clippings folder in.";
// 48: a chosen backup folder that has gone.
inline constexpr char kStrBackupFolderMissing[] =
    "The backup folder chosen doesn't exist;  please choose another.";

// The administration's own texts for what its wizards refuse or could not do.
inline constexpr char kStrBackupFailed[] =
    "The database could not be backed up:  %s.  No backup was made;  feel free to try again.";
inline constexpr char kStrBackupNameInvalid[] =
    "The backup's name must be one folder name, without \"/\";  please choose another name.";
inline constexpr char kStrBackupNameTaken[] =
    "A folder named \"%s\" exists already in the parent folder;  please choose another name.";
inline constexpr char kStrBackupParentMissing[] =
    "The parent folder \"%s\" doesn't exist;  please choose another.";
inline constexpr char kStrFoldersNest[] =
    "A backup cannot lie within the database folder, nor the database within the backup;  please "
    "choose another folder.";
inline constexpr char kStrRestoreFailed[] =
    "The database could not be restored:  %s.  The database was left as it was;  feel free to try "
    "again.";
inline constexpr char kStrNotADatabaseFolder[] =
    "The folder \"%s\" does not look like a category database (%s);  nothing in it was changed.";
inline constexpr char kStrDatabaseFolderTaken[] =
    "The folder \"%s\" exists already and is not empty;  please choose another folder for the "
    "database.";
inline constexpr char kStrRemoveFailed[] =
    "The database could not be removed:  %s.  Nothing was changed.";
