// FileList: the items an administration operation works through one at a time (libraries to
// register, files to copy or remove). Entries are counted (Ptr) and leave the list as they are
// processed; an entry whose processing throws stays for the next pass. Subclasses say which files
// a folder gives, what processing one entry means, and what is done before and after a pass.
#pragma once

#include <atomic>
#include <string>

#include "Common/Position.h"
#include "Common/Ptr.h"
#include "Common/ValList.h"
#include "platform/base/types.h"

class FileEntry {
 public:
  explicit FileEntry(std::string path) : path(std::move(path)) {}
  virtual ~FileEntry() = default;

  std::string path;
  std::atomic<LONG> refCount{0};
};

class FileList {
 public:
  FileList() = default;
  virtual ~FileList() = default;
  FileList(const FileList&) = delete;
  FileList& operator=(const FileList&) = delete;

  // Makes the folder the thread's current folder (Directory::PushCurrent), AddPatterns, and
  // returns to the previous one. DirectoryMissingError when the folder is not there.
  void AddFolder(const std::string& folder);
  // AddFile for every entry of the current folder whose name matches the wildcard pattern, in
  // the order of their names (or of their inodes, InodeOrder), with its full path. A failing
  // AddFile is reported ("FileList::AddFiles: ..." with the file's name) and the search goes on.
  // DirectoryError when the folder cannot be read.
  void AddFiles(const std::string& pattern);
  void Append(Ptr<FileEntry> entry) { entries_.AddTail(entry); }

  // Takes the entry at position, advances position to the next one and processes the entry;
  // only when ProcessEntry returns is the entry removed from the list.
  void ProcessAndAdvance(POSITION& position);
  void RemoveAt(POSITION position) { entries_.RemoveAt(position); }

  int Count() const { return entries_.GetCount(); }
  POSITION GetHeadPosition() const { return entries_.GetHeadPosition(); }
  // The entry at the position; the position moves on (NULL after the last).
  FileEntry& GetNext(POSITION& position) const { return *entries_.GetNext(position); }
  FileEntry& GetAt(POSITION position) const { return *entries_.GetAt(position); }

  // The text that stands for the entry in lists shown to the user and in reports; its path.
  virtual std::string EntryText(const FileEntry& entry) const { return entry.path; }
  // Calls AddFiles for each pattern of the list.
  virtual void AddPatterns() = 0;
  // Decides whether a file found by AddFiles becomes entries, and adds them; may throw.
  virtual void AddFile(const std::string& path) = 0;
  // Does the work of one entry; throws on failure.
  virtual void ProcessEntry(FileEntry& entry) = 0;
  // Called once before a pass, and once after it (also when it stopped early); End's answer is
  // the pass's.
  virtual void Begin() {}
  virtual BOOL End() { return TRUE; }

 protected:
  // Whether AddFiles goes through a folder in the order of its files' inodes, which lists that
  // copy or remove thousands of files take for the disk's sake; by name otherwise.
  virtual bool InodeOrder() const { return false; }

  mutable ValList<Ptr<FileEntry>> entries_;
};
