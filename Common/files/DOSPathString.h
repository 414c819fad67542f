// DOSPathString: a path held as text, with the folder operations the components share. Paths
// are this system's: "/" separates components. Failures throw the folder errors of
// Common/files/FileErrors.h with the path concerned.
//
// Copies and removals never follow symbolic links: a link inside a tree is removed as a link and
// is not copied.
#pragma once

#include <string>
#include <utility>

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
