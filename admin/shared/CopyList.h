// CopyList: the files and folders below a source folder, each an entry holding its path relative
// to the source (a folder's entry comes before those of its contents), processed by making the
// same path below the destination: a folder is made, a file is copied into a new file (one that is
// there is never overwritten). A database holds nothing else: a link or special file found while
// listing is a listing failure, as is a folder that cannot be read. The backup copies the database
// folder with it; the restoration copies a backup with RestoreList, which leaves the backup's
// description out.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Common/files/FileErrors.h"
#include "admin/shared/FileList.h"

class CopyList : public FileList {
 public:
  CopyList(const std::string& sourceRoot, const std::string& destinationRoot);

  // Lists everything below the source root. The first failure, after the whole folder was
  // looked at: DirectoryError with the path of a folder that cannot be read, or of a link or
  // special file (ERROR_NOT_SUPPORTED).
  void AddTree();
  // The entries' relative paths, in list order.
  std::vector<std::string> RelativePaths() const;
  const std::string& SourceRoot() const { return source_; }
  const std::string& DestinationRoot() const { return destination_; }

  void AddPatterns() override { AddFiles("*.*"); }
  void AddFile(const std::string& path) override;
  // FileCopyError when the file cannot be copied whole (one already there included).
  void ProcessEntry(FileEntry& entry) override;
  // Makes the destination root when it is not there (DirectoryCreateError).
  void Begin() override;

 protected:
  bool InodeOrder() const override { return true; }
  // Whether an entry of the source is left out (relative path); none by default.
  virtual bool LeavesOut(const std::string& relativePath) const {
    (void)relativePath;
    return false;
  }

 private:
  std::string source_;
  std::string destination_;
  std::optional<DirectoryError> listingFailure_;
};

// The restoration's list: a backup folder copied into the database's new folder, without the
// backup's description (BackupProps.xml, RegistryPart.txt at its top).
class RestoreList final : public CopyList {
 public:
  using CopyList::CopyList;

 protected:
  bool LeavesOut(const std::string& relativePath) const override;
};

// ReadBackList: the entries of a copy list, processed once the copy was flushed: each copied file
// is read back from the medium and compared with its source, each folder looked for.
class ReadBackList final : public FileList {
 public:
  // The copy list's entries, taken before it is processed.
  explicit ReadBackList(const CopyList& copies);
  ~ReadBackList() override;

  void AddPatterns() override {}
  void AddFile(const std::string& path) override { (void)path; }
  // FileError: ERROR_INVALID_DATA when the copy differs from its source, else the system's code.
  // The copies of the entries that follow are asked for from the medium meanwhile, so that their
  // reads overlap.
  void ProcessEntry(FileEntry& entry) override;

 private:
  static constexpr size_t kReadAhead = 64;
  // Opens the copies of the entries from `from` on (up to kReadAhead of them), drops what of them
  // is cached and asks the medium for them.
  void ReadAhead(size_t from);

  std::string source_;
  std::string destination_;
  std::vector<const FileEntry*> order_;
  std::unordered_map<const FileEntry*, size_t> index_;
  std::map<size_t, int> opened_;  // copies asked for, by index
  size_t readAheadTo_ = 0;
};

// Copies the regular file `from` into the new file `to` (mode 0600; one already there is never
// replaced). FileCopyError with the system's code.
void CopyOneFile(const std::string& from, const std::string& to);
