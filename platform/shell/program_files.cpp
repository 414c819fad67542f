/*
 * Judges a path by running one test twice: on the path as given and, when that says no, on what
 * realpath makes of it. The test goes from cheap to costly, from the name through stat to the
 * content, and the first yes ends it.
 */
#include "platform/shell/program_files.h"

#include <sys/stat.h>

#include <QMimeDatabase>
#include <QMimeType>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

namespace {

// The types an opener may run rather than show; their subclasses count too.
constexpr std::array<const char*, 33> kProgramTypes = {
    "application/x-desktop",
    "application/x-executable",
    "application/x-pie-executable",
    "application/x-sharedlib",
    "application/x-core",
    "application/x-object",
    "application/x-shellscript",
    "application/x-csh",
    "application/x-perl",
    "application/x-ruby",
    "application/x-php",
    "text/x-python",
    "text/x-python3",
    "text/x-tcl",
    "application/x-awk",
    "application/javascript",
    "application/x-ms-dos-executable",
    "application/x-msdownload",
    "application/vnd.microsoft.portable-executable",
    "application/x-msi",
    "application/x-ms-shortcut",
    "application/x-msdos-program",
    "text/x-msdos-batch",
    "application/x-java-archive",
    "application/java-archive",
    "application/x-java-jnlp-file",
    "application/x-appimage",
    "application/vnd.appimage",
    "application/vnd.flatpak.ref",
    "application/vnd.flatpak.repo",
    "application/vnd.debian.binary-package",
    "application/x-rpm",
    "application/x-executable-script",
};

bool IsProgramType(const QMimeType& type) {
  if (!type.isValid()) return false;
  for (const char* program : kProgramTypes)
    if (type.inherits(QString::fromLatin1(program))) return true;
  return false;
}

bool NamesDesktopEntry(std::string_view path) {
  constexpr std::string_view kSuffix = ".desktop";
  if (path.size() < kSuffix.size()) return false;
  // The size check above keeps this subtraction from wrapping. "a.DESKTOP" gives the tail
  // ".DESKTOP", which matches once lowered.
  const std::string_view tail = path.substr(path.size() - kSuffix.size());
  for (size_t i = 0; i < kSuffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != kSuffix[i]) return false;
  return true;
}

// One name: by its name, and for a regular file by its content and its execute bits.
bool IsProgramAt(const std::string& path) {
  if (NamesDesktopEntry(path)) return true;
  const QMimeDatabase types;
  const QString name = QString::fromStdString(path);
  if (IsProgramType(types.mimeTypeForFile(name, QMimeDatabase::MatchExtension))) return true;
  struct stat info {};
  // A missing file or a dangling link ends here, so only its name has counted.
  if (stat(path.c_str(), &info) != 0) return false;
  // Folders must leave before the next two tests: they are no regular files, and their search
  // permission uses the same bits as execute permission.
  if (S_ISDIR(info.st_mode)) return false;
  if (!S_ISREG(info.st_mode)) return true;
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return true;
  // The content alone can expose a script named notes.txt; the default match also weighs the name,
  // and either answer is enough.
  return IsProgramType(types.mimeTypeForFile(name, QMimeDatabase::MatchContent)) ||
         IsProgramType(types.mimeTypeForFile(name, QMimeDatabase::MatchDefault));
}

}  // namespace

bool IsProgramFile(const std::string& path) {
  if (IsProgramAt(path)) return true;
  char resolved[PATH_MAX];
  // The target's own name may be what tells: "notes" linking to "x.desktop" shows the suffix only
  // once resolved. When realpath fails, the first answer stands.
  return realpath(path.c_str(), resolved) && IsProgramAt(resolved);
}
