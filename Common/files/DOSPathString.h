// DOSPathString: a path held as text, with the folder operations the components share. Paths
// are this system's: "/" separates components. Failures throw the folder errors of
// Common/files/FileErrors.h with the path concerned, or the path errors of
// Common/ClientExceptions.h. A relative path is taken relative to the calling thread's current
// folder (Common/files/Directory.h); nothing changes the process's current directory.
//
// Copies and removals never follow symbolic links: a link inside a tree is removed as a link and
// is not copied.
#pragma once

#include <string>
#include <utility>

#include "platform/base/types.h"

class DOSPathString {
 public:
  DOSPathString() = default;
  explicit DOSPathString(std::string path) : path_(std::move(path)) {}
  explicit DOSPathString(const char* path) : path_(path ? path : "") {}

  const std::string& Text() const { return path_; }
  const char* c_str() const { return path_.c_str(); }
  bool IsEmpty() const { return path_.empty(); }

  // Appends a component with one separator between the two (none is added to an empty path);
  // returns this path.
  DOSPathString& Append(const std::string& part);
  // A copy of this path with the component appended.
  DOSPathString Combined(const std::string& part) const;

  // Creates the folder and every missing parent. DirectoryCreateError when one cannot be made, or
  // when the path names something that is not a folder.
  void CreateDirectories() const;
  // Removes the folder with everything in it; nothing when the path does not exist; a link is
  // removed itself. DirectoryRemoveError (with the path of the entry that could not be removed)
  // on the first failure; what was removed before stays removed.
  void RemoveTree() const;
  // True when the folder holds no entry other than "." and "..", and when it does not exist.
  bool IsEmptyFolder() const;
  // "file://" followed by the path, percent-encoded where a URL needs it.
  std::string ToFileUrl() const;
  // Whether the path, with its links resolved, is the folder (resolved too) or lies below it;
  // false when either does not exist.
  bool LiesWithin(const std::string& folder) const;

  // Makes the text usable as one file or folder name: every character that cannot stand in one
  // (\ / : * ? " < > | and control characters) becomes saniChar; the length stays. Trace
  // reports before and after. Returns this path.
  DOSPathString& ValidizeAsName(char saniChar);
  // The relative path from this path to `target`, each side taken as a folder when it names an
  // existing one and as a file otherwise: "../x/y", or "./c/d" below this folder, "." for the
  // folder itself. NoRelativePathError unless both paths are absolute.
  DOSPathString RelativePathTo(const DOSPathString& target) const;
  // The path with "." and ".." components and doubled separators resolved; ".." above the root
  // stays at the root, leading ".." of a relative path stay. No trailing separator but the root's.
  DOSPathString Canonical() const;
  // The first `count` characters; all of them when count is at least the length, none for 0 or
  // less.
  DOSPathString Left(int count) const;

  // Whether the file system holding the path has space free for the calling user. FileError when
  // it cannot be asked.
  bool HasFreeSpace() const;
  // Makes sure the folder exists, making missing parents first; an empty path or one that exists
  // (as anything) is left alone. DirectoryCreateError with the path of the folder that could not
  // be made.
  void EnsureExists() const;
  // Removes the empty folder; TRUE, or DirectoryRemoveError with the path.
  BOOL RemoveDirectory() const;
  // Deletes the folder and everything in it, walking each level as the thread's current folder
  // (the stack of Directory grows by one per level and is back as it was afterwards). 0 when the
  // path does not exist. A failure inside the tree leaves the rest of that level alone and
  // surfaces as DirectoryRemoveError for this folder, which is then not empty.
  BOOL DeleteTree() const;
  // Whether the folder holds an entry that matches the wildcard pattern (fnmatch; "*.*" matches
  // every name) and is not a folder. DirectoryMissingError when the folder is not there.
  bool ContainsFileMatching(const std::string& pattern) const;
  // The calling thread's current folder.
  static DOSPathString CurrentDirectory();

  // Key paths: registry key paths, whose components are separated by '\', with an optional
  // root prefix ending in ':' before the first '\' ("HKEY_LOCAL_MACHINE:Software\Orvale").
  //
  // The index of a ':' that comes before any '\' and not at the start; -1 otherwise.
  static int DriveColonIndex(const std::string& path);
  // The length of the part up to and including the last '\' or ':'; 0 when there is none.
  static int DirectoryLength(const std::string& path);
  // Whether `text` occurs in the path at `index`.
  bool MatchesAt(const std::string& text, int index) const;
  // The path is not empty and begins, after its root prefix, with '\'.
  bool IsRooted() const;
  // The text from `position` to the next '\', moving position past it; at the last component
  // the rest, and position becomes -1. Empty and -1 when position is out of the path.
  std::string NextComponent(int& position) const;
  // The start of the component that ends before `position` (a separator just before position
  // is passed over).
  int PreviousComponentStart(int position) const;
  // Cuts the path before its last '\'; a path without one, or whose last separator is the root
  // prefix's ':', becomes empty.
  void RemoveLastComponent();

  // Copies the files of this folder into the existing folder `destination`, replacing files of
  // the same name; with `recurse`, also every subfolder (created as needed, empty ones too).
  // Links, devices and other special files are not copied. DirectoryCopyError with this folder's
  // path when a file cannot be copied (what was copied stays), when a folder on the destination
  // side cannot be made, and, before anything is copied, when either folder lies inside the
  // other (or both are one).
  void CopyFolderTo(const std::string& destination, bool recurse) const;

 private:
  std::string path_;
};
