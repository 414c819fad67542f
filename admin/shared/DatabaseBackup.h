// Backing up the database: the whole database folder (its journal included) copied into a hidden
// sibling of the backup folder in the chosen parent (".<name>~backup-copy", recorded until it is
// named or removed), flushed, read back against the database, its description BackupProps.xml
// written last and flushed, and only then renamed to the chosen name, which must not exist. So a
// folder under a backup's name is always a complete backup; a crash leaves at most the hidden
// copy, which the next operation removes. The database lock is held throughout, so no server
// changes the files meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "admin/shared/OperationWindow.h"

// The backup wizard's states that a backup moves through.
inline constexpr int kBackupCopying = 2;
inline constexpr int kBackupDone = 3;

// The name proposed for a backup made at `seconds` (since 1970): "Category database backed up "
// and the seconds' low 32 bits in lower-case hexadecimal without leading zeros.
std::string ProposedBackupName(uint32_t seconds);
// The hidden copy a backup named `name` in `parent` is made in.
std::string BackupCopyFolder(const std::string& parent, const std::string& name);

// Why the backup cannot be made as `name` in `parent`, as the message to show; empty when it can:
// the name must be one folder name, the parent a folder there that may be written, nothing of
// that name there, and neither the backup within the database folder nor the database within it.
std::string WhyNotABackupTarget(const std::string& parent, const std::string& name);

// Backs the database the record names up into parent/name and records it as "Last backup". The
// window goes through kBackupCopying and kBackupDone. Throws CancelException (the database in
// use, after the notice), OperationRefused (a target WhyNotABackupTarget refuses, after its
// message), OperationFailed (after its message: nothing under the name, no "Last backup"),
// RegKeyError (no record).
void BackUpDatabase(const std::string& parent, const std::string& name, OperationWindow& window);
