/*
 * Fills a list with files of the thread's current folder and works its entries off one by one.
 * AddFolder switches the current folder and calls the subclass's AddPatterns; AddFiles then asks
 * Matches for the names and hands each full path to the subclass's AddFile. ProcessAndAdvance
 * later takes the entries out again.
 */
#include "admin/shared/FileList.h"

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "Common/ReportMacros.h"
#include "Common/files/Directory.h"
#include "admin/shared/AdminExceptions.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The names in the current folder that match, sorted by name or by inode number. DirectoryError
// when it cannot be read.
std::vector<std::string> Matches(const std::string& pattern, bool byInode) {
  // fnmatch would demand a dot for "*.*" and miss a name such as "README", so it is widened to
  // "*".
  const std::string wildcard = pattern == "*.*" ? "*" : pattern;
  std::vector<std::pair<ino_t, std::string>> found;
  const std::string folder = Directory::Current();
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) throw DirectoryError(folder);
  for (;;) {
    // readdir returns null both at the end and on failure; only an errno cleared beforehand tells
    // them apart.
    errno = 0;
    dirent* entry = readdir(dir.get());
    if (!entry) {
      if (errno != 0) throw DirectoryError(folder);
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(wildcard.c_str(), name.c_str(), 0) == 0)
      found.emplace_back(byInode ? entry->d_ino : 0, name);
  }
  // Pairs compare by inode first, then by name; without byInode each inode is 0, so the name
  // decides.
  std::sort(found.begin(), found.end());
  std::vector<std::string> names;
  names.reserve(found.size());
  for (auto& [inode, name] : found) names.push_back(std::move(name));
  return names;
}

}  // namespace

void FileList::AddFolder(const std::string& folder) {
  Directory::PushCurrent(folder);
  try {
    AddPatterns();
  } catch (...) {
    Directory::PopCurrent();
    throw;
  }
  Directory::PopCurrent();
}

void FileList::AddFiles(const std::string& pattern) {
  const std::string folder = Directory::Current();
  // The names are collected before the first AddFile, so whatever AddFile does to the folder
  // cannot disturb the reading.
  for (const std::string& name : Matches(pattern, InodeOrder())) {
    try {
      AddFile(folder == "/" ? "/" + name : folder + "/" + name);
    } catch (const LibEntryError&) {
      REPORT_FAILURE("FileList::AddFiles:  \"%s\" doesn't support PelRegisterInfo.", name.c_str());
    } catch (const FileError& e) {
      REPORT_FAILURE("FileList::AddFiles:  \"%s\" failed with \"%s\".", name.c_str(),
                     e.Describe().c_str());
    } catch (const CException& e) {
      REPORT_EXCEPTION(e);
    } catch (...) {
      REPORT_CAUGHT("FileList::AddFiles:  caught undescribed exception while adding \"%s\".",
                    name.c_str());
    }
  }
}

void FileList::ProcessAndAdvance(POSITION& position) {
  // GetNext moves position on, so the old one is kept for the removal. When ProcessEntry throws,
  // position already names the next entry.
  const POSITION at = position;
  Ptr<FileEntry> entry = entries_.GetNext(position);
  ProcessEntry(*entry);
  entries_.RemoveAt(at);
}
