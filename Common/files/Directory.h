// Directory: a folder, held as its path; and the calling thread's current folder with the stack
// of folders to return to. The process's own current directory is never changed (the programs
// that walk folders run several threads): each thread has a current folder of its own, which
// starts as the process's current directory, and relative paths handed to the folder operations
// of this library are taken relative to it.
#pragma once

#include <string>
#include <string_view>

#include "Common/COM/CoTaskString.h"
#include "Common/files/Stack.h"

class Directory {
 public:
  Directory() = default;
  explicit Directory(std::string path) : path(std::move(path)) {}

  // A copy of the folder's path.
  CoTaskString GetPath() const { return CoTaskString(path); }
  // The path of the file of that name in the folder. The name must be one file name: not empty,
  // not "." or "..", without '/', NUL or control characters; otherwise, or when the path would
  // be longer than the system allows, throws PathManipulationError.
  std::string PathForFile(std::string_view name) const;

  // The calling thread's current folder (absolute).
  static std::string Current();
  // The path made absolute against the current folder (an absolute path is returned as it is).
  static std::string Resolve(const std::string& path);
  // Makes the folder (resolved) the thread's current folder; DirectoryMissingError with the path
  // when it is no folder (a link to one is refused too).
  static void SetCurrent(const std::string& path);
  // Pushes the current folder onto the thread's stack, then SetCurrent(path); when that throws,
  // the pushed entry is popped again and the exception goes on.
  static void PushCurrent(const std::string& path);
  // Pops the thread's stack and makes the popped folder current again; throws the stack's Empty
  // condition when nothing was pushed.
  static void PopCurrent();
  // The thread's stack of folders to return to.
  static Stack<Directory, 10>& CurrentStack();

  std::string path;
};
