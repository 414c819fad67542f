/*
 * Keeps a current folder per thread in a thread_local string and resolves relative paths against
 * it. The string is filled from getcwd on first use and afterwards changes only through
 * SetCurrent, which PushCurrent and PopCurrent also go through. A folder is therefore checked
 * again when it is returned to.
 */
#include "Common/files/Directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>

#include "Common/ClientExceptions.h"
#include "Common/files/FileErrors.h"
#include "platform/base/syserror.h"

namespace {

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

thread_local std::optional<std::string> currentFolder;

}  // namespace

std::string Directory::PathForFile(std::string_view name) const {
  if (!IsPlainFileName(name)) throw PathManipulationError();
  std::string full = path;
  if (full.empty() || full.back() != '/') full += '/';
  full += name;
  // PATH_MAX counts the terminating NUL, so a path of exactly that many characters is already too
  // long.
  if (full.size() >= PATH_MAX) throw PathManipulationError();
  return full;
}

std::string Directory::Current() {
  if (!currentFolder) {
    char buffer[PATH_MAX];
    currentFolder = getcwd(buffer, sizeof buffer) ? buffer : "/";
  }
  return *currentFolder;
}

std::string Directory::Resolve(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  std::string current = Current();
  if (path.empty()) return current;
  // The root already ends in a slash: "/" and "a" give "/a", while "/x" and "a" give "/x/a".
  if (current.back() != '/') current += '/';
  return current + path;
}

void Directory::SetCurrent(const std::string& path) {
  const std::string full = Resolve(path);
  struct stat st {};
  if (lstat(full.c_str(), &st) != 0)
    throw DirectoryMissingError(path, static_cast<DWORD>(ErrorFromErrno(errno)));
  if (!S_ISDIR(st.st_mode))
    throw DirectoryMissingError(path, static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  currentFolder = full;
}

void Directory::PushCurrent(const std::string& path) {
  Stack<Directory, 10>& stack = CurrentStack();
  // Pushed first, while Current() still names the old folder; the handler below restores the
  // stack's depth if the change fails.
  stack.Push(Directory(Current()));
  try {
    SetCurrent(path);
  } catch (...) {
    stack.Pop();
    throw;
  }
}

void Directory::PopCurrent() { SetCurrent(CurrentStack().Pop().path); }

Stack<Directory, 10>& Directory::CurrentStack() {
  thread_local Stack<Directory, 10> stack;
  return stack;
}
