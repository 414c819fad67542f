/*
 * Collects what lies below a folder, deletes it entry by entry, and clears the remaining folders
 * when the pass ends.
 */
#include "admin/shared/PurgeList.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Common/ReportMacros.h"
#include "Common/files/DOSPathString.h"
#include "Common/files/Directory.h"
#include "Common/files/FileErrors.h"

void PurgeList::AddPatterns() {
  // Set only once, so a later call while nested folders are walked cannot replace the top folder.
  if (root_.empty()) root_ = Directory::Current();
  AddFiles("*.*");
}

void PurgeList::AddFile(const std::string& path) {
  struct stat st {};
  // lstat sees a link to a folder as a link, so it becomes an entry and is not walked.
  if (lstat(path.c_str(), &st) != 0) throw FileError();
  if (S_ISDIR(st.st_mode)) {
    AddFolder(path);
    return;
  }
  Append(Ptr<FileEntry>(new FileEntry(path)));
}

void PurgeList::ProcessEntry(FileEntry& entry) {
  if (unlink(entry.path.c_str()) != 0) throw FileDelError();
}

BOOL PurgeList::End() {
  if (root_.empty()) return TRUE;
  try {
    DOSPathString(root_).DeleteTree();
  } catch (const DirectoryRemoveError& e) {
    REPORT_FAILURE("Failed to remove the database directory.  The system's error follows.");
    REPORT_EXCEPTION(e);
  }
  return TRUE;
}
