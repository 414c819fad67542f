// ObjectFiles: every file access of the storage manager. An object file is read whole; a commit
// point writes the byte ranges of it that changed, in place, after the journal holds them (so a
// crash in the middle is repaired from the journal), and deletes files. Writes are flushed to disk
// when the journal is emptied (Sync). New files are made mode 0600. Tests make writes fail through
// SetWriteFaultHook (platform/base/files.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "store/Vault/Journal.h"

namespace ObjectFiles {

// "<folder>/<braced GUID>.lin", with a single separator between folder and name.
std::string PathOf(const std::string& folder, const GUID& objectId);
// "<folder>/store.journal".
std::string JournalPathOf(const std::string& folder);

// The whole file into *bytes: S_OK; STG_E_FILENOTFOUND when there is no file;
// STG_E_DOCFILETOOLARGE for 4 GiB or more; E_FAIL with the system's reason in *why otherwise.
HRESULT Read(const std::string& path, std::string* bytes, std::string* why);
// The same for the file `name` of the folder open as folderFd (AT_FDCWD: name is a path).
HRESULT ReadAt(int folderFd, const char* name, std::string* bytes, std::string* why);
bool Exists(const std::string& path);

// Writes all of bytes into the open file at offset `at`; false with errno set when it cannot (EIO
// when the system writes nothing).
bool WriteAt(int fd, std::string_view bytes, uint64_t at);
// Makes the file `length` bytes long (creating it) and writes the runs into it. S_OK;
// STG_E_ACCESSDENIED when the folder or file may not be written; E_FAIL otherwise; *why tells the
// system's reason. A failure may leave the file partly written.
HRESULT Write(const std::string& path, uint32_t length, const std::vector<JournalRun>& runs,
              std::string* why);
// Deletes the file; S_OK also when there is none.
HRESULT Remove(const std::string& path, std::string* why);
// Flushes what was written to the file to disk; S_OK also when there is no file.
HRESULT Sync(const std::string& path, std::string* why);
// Flushes the folder holding path (the names of files made and deleted in it).
bool SyncFolderOf(const std::string& path);
// Flushes everything written to the file system that holds the folder (files, names, the
// folder); S_OK, or the failure with *why.
HRESULT SyncFileSystemOf(const std::string& folder, std::string* why);

// The system's text for errno value err, and the code a write that failed with it answers.
std::string ReasonOf(int err);
HRESULT WriteFailure(int err);

// Deletes the temporary files that interrupted whole-file writes of object files (of earlier
// versions of the store) left in the folder ("<braced GUID>.lin" followed by the temporary-file
// marker, holding what an object file holds: IsStoreFile, Common/files/DatabaseContent.h); returns
// how many went.
int RemoveStrayTemporaries(const std::string& folder);

}  // namespace ObjectFiles
